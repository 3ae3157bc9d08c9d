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

/// The loop's state. Everything but `returned` belongs to the thread in `Serve`; a busy connection's
/// buffer and framer belong to the worker running its request until the worker hands it back.
struct ConnectionServer::Loop {
    struct Connection {
        Connection(int socket, const ConnectionLimits& limits)
            : socket(socket), framer(limits.maxHeaderBytes, limits.maxBodyBytes) {}
        int socket;
        std::string buffer;
        RequestFramer framer;
        RequestFrame request; ///< the one a worker runs
        /// With a worker, which alone touches the connection until it stores false.
        std::atomic<bool> busy{false};
        bool continueSent = false;
        std::size_t served = 0;
        Clock::time_point deadline;
    };

    Loop(ConnectionServer& server) : server(server), limits(server.limits) {}

    void Run();
    void Accept(Clock::time_point now);
    void Read(Connection& connection, Clock::time_point now);
    /// Hands the connection's request to a worker once it is whole.
    void Advance(Connection& connection);
    /// Worker thread: runs the request and hands the connection back.
    void Answer(Connection& connection);
    void TakeBack(Clock::time_point now);
    void Sweep(Clock::time_point now);
    /// Closes the connection that has waited longest without a request; false when there is none.
    bool EvictIdle();
    void Close(Connection& connection);
    void Watch(int fd, std::uint32_t events, int operation);

    ConnectionServer& server;
    const ConnectionLimits& limits;
    int epoll = -1;
    std::size_t maxConnections = 0;
    std::unordered_map<int, std::unique_ptr<Connection>> connections;
    std::atomic<std::size_t> busy{0}; ///< connections with a worker
    bool listenerPaused = false;
    bool closedForStop = false;
    std::unique_ptr<httplib::ThreadPool> workers;
    std::mutex returnedMutex;
    std::vector<std::pair<Connection*, bool>> returned; ///< (connection, keep it open)
};

void ConnectionServer::Loop::Watch(int fd, std::uint32_t events, int operation) {
    epoll_event event{};
    event.events = events;
    event.data.fd = fd;
    epoll_ctl(epoll, operation, fd, &event);
}

void ConnectionServer::Loop::Close(Connection& connection) {
    close(connection.socket); // also leaves the epoll set
    connections.erase(connection.socket);
}

bool ConnectionServer::Loop::EvictIdle() {
    Connection* oldest = nullptr;
    for (auto& [fd, connection] : connections) {
        if (!connection->busy && connection->buffer.empty() &&
            (oldest == nullptr || connection->deadline < oldest->deadline)) {
            oldest = connection.get();
        }
    }
    if (oldest != nullptr) {
        Close(*oldest);
    }
    return oldest != nullptr;
}

void ConnectionServer::Loop::Accept(Clock::time_point now) {
    for (;;) {
        int fd = accept4(server.listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            if ((errno == EMFILE || errno == ENFILE) && EvictIdle()) {
                continue;
            }
            if (errno == EMFILE || errno == ENFILE) {
                // Nothing to give up: wait for the next sweep rather than spin on a full table.
                Watch(server.listener, 0, EPOLL_CTL_MOD);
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
        auto& connection = *connections.emplace(fd, std::make_unique<Connection>(fd, limits)).first->second;
        connection.deadline = now + limits.idleTimeout;
        Watch(fd, EPOLLIN, EPOLL_CTL_ADD);
    }
}

void ConnectionServer::Loop::Read(Connection& connection, Clock::time_point now) {
    char chunk[READ_CHUNK];
    for (;;) {
        auto n = recv(connection.socket, chunk, sizeof chunk, 0);
        if (n > 0) {
            if (connection.buffer.empty()) {
                // A request's deadline runs from its first byte; later bytes do not extend it.
                connection.deadline = now + limits.requestTimeout;
            }
            connection.buffer.append(chunk, static_cast<std::size_t>(n));
            if (static_cast<std::size_t>(n) < sizeof chunk) {
                break;
            }
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        }
        Close(connection);
        return;
    }
    Advance(connection);
}

void ConnectionServer::Loop::Advance(Connection& connection) {
    auto frame = connection.framer.Update(connection.buffer);
    if (frame.state == RequestFrame::State::Partial) {
        if (frame.expectsContinue && !connection.continueSent) {
            static constexpr std::string_view proceed = "HTTP/1.1 100 Continue\r\n\r\n";
            connection.continueSent = true;
            (void)send(connection.socket, proceed.data(), proceed.size(), MSG_NOSIGNAL);
        }
        return;
    }
    connection.request = std::move(frame);
    connection.busy = true;
    ++busy;
    Watch(connection.socket, 0, EPOLL_CTL_MOD);
    workers->enqueue([this, &connection] { Answer(connection); });
}

void ConnectionServer::Loop::Answer(Connection& connection) {
    const auto& request = connection.request;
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
    bool keep = written && !closeAfter && !closedByClient;
    if (keep && connection.buffer.empty() && !server.stopping) {
        // The usual case: back to waiting for the next request, without waking the loop. The loop
        // may touch the connection again once `busy` is false, so that comes last but for the count.
        connection.deadline = Clock::now() + limits.idleTimeout;
        Watch(connection.socket, EPOLLIN, EPOLL_CTL_MOD);
        connection.busy.store(false, std::memory_order_release);
        --busy;
        return;
    }
    {
        std::lock_guard lock(returnedMutex);
        returned.emplace_back(&connection, keep);
    }
    std::uint64_t one = 1;
    (void)write(server.wakeup, &one, sizeof one);
}

void ConnectionServer::Loop::TakeBack(Clock::time_point now) {
    std::uint64_t count;
    (void)read(server.wakeup, &count, sizeof count);
    std::vector<std::pair<Connection*, bool>> back;
    {
        std::lock_guard lock(returnedMutex);
        back.swap(returned);
    }
    for (auto [connection, keep] : back) {
        connection->busy = false;
        --busy;
        if (!keep || server.stopping) {
            Close(*connection);
            continue;
        }
        connection->deadline =
            now + (connection->buffer.empty() ? limits.idleTimeout : limits.requestTimeout);
        Watch(connection->socket, EPOLLIN, EPOLL_CTL_MOD);
        if (!connection->buffer.empty()) {
            Advance(*connection);
        }
    }
}

void ConnectionServer::Loop::Sweep(Clock::time_point now) {
    if (listenerPaused) {
        listenerPaused = false;
        Watch(server.listener, EPOLLIN, EPOLL_CTL_MOD);
    }
    std::vector<Connection*> late;
    for (auto& [fd, connection] : connections) {
        if (!connection->busy && connection->deadline <= now) {
            late.push_back(connection.get());
        }
    }
    for (auto* connection : late) {
        Close(*connection);
    }
}

void ConnectionServer::Loop::Run() {
    maxConnections = limits.maxConnections > 0 ? limits.maxConnections : DefaultMaxConnections();
    workers = std::make_unique<httplib::ThreadPool>(std::max<std::size_t>(1, limits.workers));
    std::vector<epoll_event> events(256);
    auto nextSweep = Clock::now() + SWEEP_INTERVAL;
    for (;;) {
        if (server.stopping && !closedForStop) {
            closedForStop = true;
            Watch(server.listener, 0, EPOLL_CTL_DEL);
            std::vector<Connection*> waiting;
            for (auto& [fd, connection] : connections) {
                if (!connection->busy) {
                    waiting.push_back(connection.get());
                }
            }
            for (auto* connection : waiting) {
                Close(*connection);
            }
        }
        if (closedForStop && busy == 0) {
            break;
        }
        int ready = epoll_wait(epoll, events.data(), static_cast<int>(events.size()),
                               static_cast<int>(SWEEP_INTERVAL.count()));
        auto now = Clock::now();
        for (int i = 0; i < ready; ++i) {
            int fd = events[static_cast<std::size_t>(i)].data.fd;
            if (fd == server.listener) {
                Accept(now);
            } else if (fd == server.wakeup) {
                TakeBack(now);
            } else if (auto found = connections.find(fd);
                       found != connections.end() && !found->second->busy) {
                Read(*found->second, now);
            }
        }
        if (now >= nextSweep) {
            Sweep(now);
            nextSweep = now + SWEEP_INTERVAL;
        }
    }
    workers->shutdown();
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
    if (loop && loop->epoll >= 0) {
        close(loop->epoll);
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
    loop->epoll = epoll_create1(EPOLL_CLOEXEC);
    wakeup = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (loop->epoll < 0 || wakeup < 0) {
        return Error{fmt::format("Cannot watch the connections: {0}", std::strerror(errno))};
    }
    loop->Watch(listener, EPOLLIN, EPOLL_CTL_ADD);
    loop->Watch(wakeup, EPOLLIN, EPOLL_CTL_ADD);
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
