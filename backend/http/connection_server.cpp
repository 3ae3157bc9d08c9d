#include "backend/http/connection_server.h"

#include "backend/http/request_framer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace Oozeway::Backend {

using Platform::Error;

namespace {

using Clock = std::chrono::steady_clock;

/// How often the loop looks for connections past their deadline.
constexpr std::chrono::milliseconds SWEEP_INTERVAL{100};
/// File descriptors kept free for the database and the rest of the process.
constexpr std::size_t RESERVED_FILES = 256;
constexpr std::size_t MIN_CONNECTIONS = 64;
constexpr std::size_t READ_CHUNK = 16 * 1024;
/// Workers that wait on one epoll set. One set for all of them would have every worker contend for
/// the kernel's lock of that set on each request; a set of its own for each would leave a connection
/// waiting while its one worker runs another's request.
constexpr std::size_t WORKERS_PER_SET = 4;

std::size_t DefaultMaxConnections() {
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) {
        return 10000;
    }
    auto limit = static_cast<std::size_t>(files.rlim_cur);
    return std::max(MIN_CONNECTIONS, limit > RESERVED_FILES ? limit - RESERVED_FILES : 0);
}

void Describe(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

/// One gathered request for the library to read, and the socket to answer on. The library sees the
/// end of the stream after the request's last byte, so it never waits on the socket for more.
class RequestStream final : public httplib::Stream {
public:
    RequestStream(int fd, std::string_view request, std::chrono::milliseconds writeTimeout)
        : fd(fd), request(request), writeTimeout(writeTimeout) {}

    bool is_readable() const override { return offset < request.size(); }
    bool is_writable() const override {
        pollfd p{fd, POLLOUT, 0};
        return poll(&p, 1, static_cast<int>(writeTimeout.count())) > 0 && (p.revents & POLLOUT) != 0;
    }

    ssize_t read(char* ptr, size_t size) override {
        auto n = std::min(size, request.size() - offset);
        std::memcpy(ptr, request.data() + offset, n);
        offset += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        std::size_t sent = 0;
        while (sent < size) {
            auto n = ::send(fd, ptr + sent, size - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && is_writable()) {
                continue;
            } else {
                return sent > 0 ? static_cast<ssize_t>(sent) : -1;
            }
        }
        return static_cast<ssize_t>(sent);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            Describe(address, ip, port);
        }
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            Describe(address, ip, port);
        }
    }
    socket_t socket() const override { return fd; }

private:
    int fd;
    std::string_view request;
    std::size_t offset = 0;
    std::chrono::milliseconds writeTimeout;
};

} // namespace

/// The connections and the threads that serve them. Workers wait on the epoll set of the connections
/// themselves: the one the kernel wakes for a connection reads it and, once a request is whole, runs it
/// at once, so a request costs no hand-over between threads. Each connection is watched one-shot, so
/// only one worker has it at a time; it is watched again when that worker is done with it. The thread in
/// `Serve` accepts, and closes connections past their deadline.
struct ConnectionServer::Loop {
    struct Connection {
        Connection(int socket, const ConnectionLimits& limits)
            : socket(socket), framer(limits.maxHeaderBytes, limits.maxBodyBytes) {}
        const int socket;
        int set = -1; ///< the epoll set it is watched in
        /// Held by the worker that reads or answers the connection, and by whoever closes it.
        std::mutex mutex;
        bool closed = false;
        std::string buffer;
        RequestFramer framer;
        bool continueSent = false;
        std::size_t served = 0;
        Clock::time_point deadline;
    };
    using Shared = std::shared_ptr<Connection>;

    Loop(ConnectionServer& server) : server(server), limits(server.limits) {}

    void Run();
    void Accept(Clock::time_point now);
    /// Worker thread: waits for connections of `set` with something to read until the server stops.
    void Work(int set);
    /// Worker thread, holding the connection's lock: reads what has come and runs every request that is
    /// whole; then watches the connection again, or closes it.
    void Serve(Connection& connection);
    /// Runs one whole request; whether the connection stays open.
    bool Answer(Connection& connection, const RequestFrame& request);
    void Sweep(Clock::time_point now, bool all);
    /// Closes the connection that has waited longest without a request; false when there is none.
    bool EvictIdle();
    /// Closes a connection whose lock the caller holds.
    void Close(Connection& connection);
    Shared Find(int socket);
    void Watch(int epollSet, int fd, std::uint32_t events, int operation);

    ConnectionServer& server;
    const ConnectionLimits& limits;
    std::vector<int> connectionSets; ///< epoll sets of the connections, which the workers wait on
    std::size_t nextSet = 0;         ///< where the next connection goes
    int acceptSet = -1;              ///< epoll set of the listener and the wake-up, for the thread in `Serve`
    std::size_t maxConnections = 0;
    /// May be taken while holding a connection's lock; while it is held, connections' locks are only
    /// tried, never waited for.
    std::mutex connectionsMutex;
    std::unordered_map<int, Shared> connections;
    bool listenerPaused = false;
    std::vector<std::thread> workers;
};

void ConnectionServer::Loop::Watch(int epollSet, int fd, std::uint32_t events, int operation) {
    epoll_event event{};
    event.events = events;
    event.data.fd = fd;
    epoll_ctl(epollSet, operation, fd, &event);
}

ConnectionServer::Loop::Shared ConnectionServer::Loop::Find(int socket) {
    std::lock_guard lock(connectionsMutex);
    auto found = connections.find(socket);
    return found != connections.end() ? found->second : nullptr;
}

void ConnectionServer::Loop::Close(Connection& connection) {
    connection.closed = true;
    {
        std::lock_guard lock(connectionsMutex);
        connections.erase(connection.socket);
    }
    // After the erase: a new connection may get the same number only once this one is closed.
    close(connection.socket);
}

bool ConnectionServer::Loop::EvictIdle() {
    // Under connectionsMutex, so connections' locks are only tried: one that is taken is being served,
    // not idle. The lock of the oldest so far is kept until it is closed.
    Shared oldest;
    std::unique_lock<std::mutex> oldestHeld;
    for (auto& [fd, connection] : connections) {
        std::unique_lock held(connection->mutex, std::try_to_lock);
        if (held && connection->buffer.empty() && (!oldest || connection->deadline < oldest->deadline)) {
            oldest = connection;
            oldestHeld = std::move(held);
        }
    }
    if (!oldest) {
        return false;
    }
    oldest->closed = true;
    connections.erase(oldest->socket);
    close(oldest->socket);
    return true;
}

void ConnectionServer::Loop::Accept(Clock::time_point now) {
    for (;;) {
        int fd = accept4(server.listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        int problem = errno;
        std::lock_guard lock(connectionsMutex);
        if (fd < 0) {
            if (problem == EINTR || problem == ECONNABORTED) {
                continue;
            }
            bool filesFull = problem == EMFILE || problem == ENFILE;
            if (filesFull && EvictIdle()) {
                continue;
            }
            if (filesFull) {
                // Nothing to give up: wait for the next sweep rather than spin on a full table.
                Watch(acceptSet, server.listener, 0, EPOLL_CTL_MOD);
                listenerPaused = true;
            }
            return;
        }
        if (connections.size() >= maxConnections && !EvictIdle()) {
            close(fd);
            continue;
        }
        // Without it, a reply written in two parts waits for the delayed ACK (40 ms per call).
        int yes = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        auto connection = std::make_shared<Connection>(fd, limits);
        connection->deadline = now + limits.idleTimeout;
        connection->set = connectionSets[nextSet++ % connectionSets.size()];
        connections.emplace(fd, connection);
        Watch(connection->set, fd, EPOLLIN | EPOLLONESHOT, EPOLL_CTL_ADD);
    }
}

void ConnectionServer::Loop::Work(int set) {
    for (;;) {
        epoll_event event{};
        if (epoll_wait(set, &event, 1, -1) != 1) {
            continue;
        }
        if (event.data.fd == server.wakeup) {
            return; // the wake-up stays readable, so every worker sees it
        }
        auto connection = Find(event.data.fd);
        if (!connection) {
            continue;
        }
        std::lock_guard held(connection->mutex);
        if (!connection->closed) {
            Serve(*connection);
        }
    }
}

void ConnectionServer::Loop::Serve(Connection& connection) {
    char chunk[READ_CHUNK];
    for (;;) {
        auto n = recv(connection.socket, chunk, sizeof chunk, 0);
        if (n > 0) {
            if (connection.buffer.empty()) {
                // A request's deadline runs from its first byte; later bytes do not extend it.
                connection.deadline = Clock::now() + limits.requestTimeout;
            }
            connection.buffer.append(chunk, static_cast<std::size_t>(n));
            // More than a whole request can hold is for the framer to refuse; the rest waits.
            if (static_cast<std::size_t>(n) < sizeof chunk ||
                connection.buffer.size() > limits.maxHeaderBytes + limits.maxBodyBytes) {
                break;
            }
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            return Close(connection);
        }
    }
    for (;;) {
        auto frame = connection.framer.Update(connection.buffer);
        if (frame.state == RequestFrame::State::Partial) {
            if (frame.expectsContinue && !connection.continueSent) {
                static constexpr std::string_view proceed = "HTTP/1.1 100 Continue\r\n\r\n";
                connection.continueSent = true;
                (void)send(connection.socket, proceed.data(), proceed.size(), MSG_NOSIGNAL);
            }
            break;
        }
        if (!Answer(connection, frame)) {
            return Close(connection);
        }
        connection.deadline =
            Clock::now() + (connection.buffer.empty() ? limits.idleTimeout : limits.requestTimeout);
        if (connection.buffer.empty()) {
            break;
        }
    }
    Watch(connection.set, connection.socket, EPOLLIN | EPOLLONESHOT, EPOLL_CTL_MOD);
}

bool ConnectionServer::Loop::Answer(Connection& connection, const RequestFrame& request) {
    RequestStream stream(connection.socket, std::string_view(connection.buffer).substr(0, request.end),
                         limits.writeTimeout);
    ++connection.served;
    bool closeAfter = request.state == RequestFrame::State::Unframed ||
                      connection.served >= limits.maxRequestsPerConnection || server.stopping;
    bool closedByClient = false;
    bool answeredContinue = connection.continueSent;
    bool written = server.process_request(stream, closeAfter, closedByClient, [&](httplib::Request& parsed) {
        for (const auto& name : request.emptyHeaders) {
            if (!parsed.has_header(name)) {
                parsed.headers.emplace(name, "");
            }
        }
        if (answeredContinue) {
            parsed.headers.erase("Expect");
        }
    });
    connection.buffer.erase(0, request.end);
    connection.framer.Reset();
    connection.continueSent = false;
    return written && !closeAfter && !closedByClient;
}

void ConnectionServer::Loop::Sweep(Clock::time_point now, bool all) {
    std::vector<Shared> late;
    {
        std::lock_guard lock(connectionsMutex);
        if (listenerPaused && !all) {
            listenerPaused = false;
            Watch(acceptSet, server.listener, EPOLLIN, EPOLL_CTL_MOD);
        }
        for (auto& [fd, connection] : connections) {
            late.push_back(connection);
        }
    }
    for (auto& connection : late) {
        // A connection being served is not late; `all` (at stop) waits for its request to be answered.
        std::unique_lock held(connection->mutex, std::defer_lock);
        if (all ? (held.lock(), true) : held.try_lock()) {
            if (!connection->closed && (all || connection->deadline <= now)) {
                Close(*connection);
            }
        }
    }
}

void ConnectionServer::Loop::Run() {
    maxConnections = limits.maxConnections > 0 ? limits.maxConnections : DefaultMaxConnections();
    for (std::size_t i = 0; i < std::max<std::size_t>(1, limits.workers); ++i) {
        int set = connectionSets[i % connectionSets.size()];
        workers.emplace_back([this, set] { Work(set); });
    }
    std::vector<epoll_event> events(16);
    while (!server.stopping) {
        int ready = epoll_wait(acceptSet, events.data(), static_cast<int>(events.size()),
                               static_cast<int>(SWEEP_INTERVAL.count()));
        auto now = Clock::now();
        for (int i = 0; i < ready; ++i) {
            if (events[static_cast<std::size_t>(i)].data.fd == server.listener && !server.stopping) {
                Accept(now);
            }
        }
        Sweep(now, false);
    }
    Watch(acceptSet, server.listener, 0, EPOLL_CTL_DEL);
    // The wake-up, readable from now on, sends every worker home once its request is answered.
    for (int set : connectionSets) {
        Watch(set, server.wakeup, EPOLLIN, EPOLL_CTL_ADD);
    }
    for (auto& worker : workers) {
        worker.join();
    }
    Sweep(Clock::now(), true);
}

ConnectionServer::ConnectionServer(ConnectionLimits limits) : limits(limits) {
    set_payload_max_length(limits.maxBodyBytes);
    // Only for the Keep-Alive header of the replies: the loop closes idle connections itself.
    set_keep_alive_timeout(std::max<time_t>(
        1,
        static_cast<time_t>(std::chrono::duration_cast<std::chrono::seconds>(limits.idleTimeout).count())));
    set_keep_alive_max_count(limits.maxRequestsPerConnection);
}

ConnectionServer::~ConnectionServer() {
    for (int fd : {listener, wakeup}) {
        if (fd >= 0) {
            close(fd);
        }
    }
    if (loop) {
        for (int set : loop->connectionSets) {
            close(set);
        }
        if (loop->acceptSet >= 0) {
            close(loop->acceptSet);
        }
    }
}

Platform::Result<int> ConnectionServer::Bind(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    auto service = std::to_string(port);
    if (int failed = getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &found);
        failed != 0) {
        return Error{fmt::format("Cannot listen on {0}:{1}: {2}", host, port, gai_strerror(failed))};
    }
    int problem = 0;
    for (auto* address = found; address != nullptr && listener < 0; address = address->ai_next) {
        int fd = socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                        address->ai_protocol);
        if (fd < 0) {
            problem = errno;
            continue;
        }
        // Lets a restarted service bind while the last one's connections linger in TIME_WAIT. Unlike
        // SO_REUSEPORT it never lets a second listener share the port.
        int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (bind(fd, address->ai_addr, address->ai_addrlen) != 0 || ::listen(fd, SOMAXCONN) != 0) {
            problem = errno;
            close(fd);
            continue;
        }
        listener = fd;
    }
    freeaddrinfo(found);
    if (listener < 0) {
        if (problem == EADDRINUSE) {
            return Error{fmt::format("Cannot listen on {0}:{1}: the port is in use by another process (is "
                                     "another oozeway-backend running?)",
                                     host, port)};
        }
        return Error{fmt::format("Cannot listen on {0}:{1}: {2}", host, port, std::strerror(problem))};
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    std::string ip;
    int boundPort = 0;
    if (getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &length) == 0) {
        Describe(bound, ip, boundPort);
    }
    loop = std::make_unique<Loop>(*this);
    auto workers = std::max<std::size_t>(1, limits.workers);
    for (std::size_t i = 0; i < (workers + WORKERS_PER_SET - 1) / WORKERS_PER_SET; ++i) {
        int set = epoll_create1(EPOLL_CLOEXEC);
        if (set < 0) {
            return Error{fmt::format("Cannot watch the connections: {0}", std::strerror(errno))};
        }
        loop->connectionSets.push_back(set);
    }
    loop->acceptSet = epoll_create1(EPOLL_CLOEXEC);
    wakeup = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (loop->acceptSet < 0 || wakeup < 0) {
        return Error{fmt::format("Cannot watch the connections: {0}", std::strerror(errno))};
    }
    loop->Watch(loop->acceptSet, listener, EPOLLIN, EPOLL_CTL_ADD);
    loop->Watch(loop->acceptSet, wakeup, EPOLLIN, EPOLL_CTL_ADD);
    return boundPort;
}

void ConnectionServer::Serve() {
    loop->Run();
}

void ConnectionServer::Stop() {
    stopping = true;
    if (wakeup >= 0) {
        std::uint64_t one = 1;
        (void)write(wakeup, &one, sizeof one);
    }
}

} // namespace Oozeway::Backend
