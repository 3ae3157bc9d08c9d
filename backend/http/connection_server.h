#pragma once

#include "platform/core/result.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <httplib.h>
#include <memory>
#include <string>

namespace Oozeway::Backend {

struct ConnectionLimits {
    std::size_t workers = 16;       ///< threads that run complete requests
    std::size_t maxConnections = 0; ///< open at once; 0: from the process's file limit
    std::size_t maxHeaderBytes = 64 * 1024;
    std::size_t maxBodyBytes = 64 * 1024;
    /// A keep-alive connection without a request is closed after this long.
    std::chrono::milliseconds idleTimeout{5000};
    /// A request must have arrived whole this long after its first byte, however it trickles in.
    std::chrono::milliseconds requestTimeout{10000};
    std::chrono::milliseconds writeTimeout{10000}; ///< for each part of a reply
    std::size_t maxRequestsPerConnection = 10000;
};

/// The HTTP server of the game service: cpp-httplib's routing and request handling behind a front of
/// its own that owns the connections. The workers wait on every socket at once (epoll): the one woken
/// for a connection reads what has come, and only once a request is whole does it run it, on the spot.
/// So idle keep-alive connections and requests that arrive slowly or never finish cost a socket and a
/// buffer, never a worker, and cannot delay the callers whose requests are whole. The port is bound
/// exclusively: a second server on a port in use fails to start instead of sharing it.
///
/// Routes and handlers are set through the httplib::Server members before `Bind`. `Bind` and `Stop`
/// come from the owner's thread, `Serve` runs on a thread of the owner's.
class ConnectionServer : public httplib::Server {
public:
    explicit ConnectionServer(ConnectionLimits limits);
    ~ConnectionServer() override;

    /// Binds and listens; the port (the system's pick for port 0), or why it cannot.
    Platform::Result<int> Bind(const std::string& host, int port);
    /// Accepts, and closes connections past their deadlines, on the calling thread until `Stop`; the
    /// workers start and end with it.
    void Serve();
    /// Stops accepting, closes the connections between requests and lets `Serve` return once the
    /// requests in progress are answered. Any thread.
    void Stop();

private:
    struct Loop;
    ConnectionLimits limits;
    int listener = -1;
    int wakeup = -1; ///< eventfd: `Stop` wakes the accepting thread, then the workers
    std::atomic<bool> stopping{false};
    std::unique_ptr<Loop> loop;
};

} // namespace Oozeway::Backend
