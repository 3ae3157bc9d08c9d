/*
 * Speaks HTTP by hand over one blocking loopback socket, so a test decides which bytes go out and
 * when. Replies are cut from `pending`, the buffer that Fill appends to and ReadReply consumes, so
 * bytes of a following reply wait there for the next call. A failed connection leaves `socket` at
 * -1, and sending and receiving then report failure.
 */
#include "tests/backend/support/raw_connection.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Oozeway::Backend::Testing {

int PortOf(const std::string& baseUrl) {
    auto colon = baseUrl.rfind(':');
    return colon == std::string::npos ? 0 : std::stoi(baseUrl.substr(colon + 1));
}

RawConnection::RawConnection(const std::string& baseUrl, std::chrono::milliseconds limit) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return;
    }
    // The limit is split into whole seconds and microseconds: 1500 ms becomes 1 s and 500000 us.
    // It bounds each blocking call, not a whole reply.
    timeval bound{};
    bound.tv_sec = static_cast<time_t>(limit.count() / 1000);
    bound.tv_usec = static_cast<suseconds_t>((limit.count() % 1000) * 1000);
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
    int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(PortOf(baseUrl)));
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return;
    }
    // Assigned only once connected, so Connected() needs no flag and the destructor closes nothing
    // after a failure.
    socket = fd;
}

RawConnection::~RawConnection() {
    if (socket >= 0) {
        close(socket);
    }
}

bool RawConnection::Send(std::string_view bytes) {
    // send may take only part of the bytes, so the rest is offered again. MSG_NOSIGNAL turns a
    // closed peer into an error return instead of a SIGPIPE that would end the test process.
    while (socket >= 0 && !bytes.empty()) {
        auto sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return socket >= 0;
}

bool RawConnection::Fill() {
    char buffer[4096];
    auto received = socket >= 0 ? ::recv(socket, buffer, sizeof buffer, 0) : -1;
    if (received <= 0) {
        return false;
    }
    pending.append(buffer, static_cast<std::size_t>(received));
    return true;
}

std::optional<RawReply> RawConnection::ReadReply() {
    std::size_t headerEnd;
    while ((headerEnd = pending.find("\r\n\r\n")) == std::string::npos) {
        if (!Fill()) {
            return std::nullopt;
        }
    }
    RawReply reply;
    std::string head = pending.substr(0, headerEnd);
    auto lineEnd = head.find("\r\n");
    std::string statusLine = head.substr(0, lineEnd);
    auto space = statusLine.find(' ');
    reply.status = space == std::string::npos ? 0 : std::atoi(statusLine.c_str() + space + 1);
    // `at` stands on the line break before a header, hence the +2. "Content-Length: 5" is stored
    // as "content-length" with value "5"; a repeated name keeps its last value.
    for (std::size_t at = lineEnd; at != std::string::npos && at < head.size();) {
        auto next = head.find("\r\n", at + 2);
        std::string line = head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
        auto colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            auto value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            reply.headers[name] = value;
        }
        at = next;
    }
    std::size_t length = reply.headers.contains("content-length")
                             ? static_cast<std::size_t>(std::stoul(reply.headers["content-length"]))
                             : 0;
    // The 4 is the blank-line separator: with headerEnd 40 and length 5, 49 bytes must be there.
    while (pending.size() < headerEnd + 4 + length) {
        if (!Fill()) {
            return std::nullopt;
        }
    }
    reply.body = pending.substr(headerEnd + 4, length);
    pending.erase(0, headerEnd + 4 + length);
    return reply;
}

bool RawConnection::WaitForClose() {
    char byte;
    // recv gives 0 only on an orderly close; a time-out gives -1 and a received byte 1.
    return socket >= 0 && ::recv(socket, &byte, 1, 0) == 0;
}

} // namespace Oozeway::Backend::Testing
