#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace httplib {
class Client;
}

namespace Platform::Backend {

/// How one HTTP exchange ended, before any interpretation of the reply.
struct HttpExchange {
    enum class Failure {
        None,         ///< a reply arrived: see status and body
        NotConnected, ///< nothing was sent (no connection, connect time-out): safe to repeat
        Interrupted,  ///< the request may have reached the server (write, read or time-out failure)
        Canceled,     ///< the client was stopped, or the receiver refused the reply
        InvalidUrl,   ///< the address could not be used
    };
    Failure failure = Failure::None;
    std::string failureText; ///< what went wrong, for error messages
    int status = 0;
    std::string body;
};

/// A request as the transport sends it.
struct HttpRequest {
    std::string method = "GET"; ///< "GET" or "POST"
    std::string origin;         ///< "http://host:port"
    std::string path;           ///< "/api/v1/…?query"
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;         ///< POST only, sent as application/json
    std::size_t maxBytes = 0; ///< largest reply body accepted; 0: no limit
};

/// Keep-alive connections of one pool worker, by origin. The worker uses them; the owner may stop
/// them all from another thread to abort exchanges in flight.
class ConnectionCache {
public:
    explicit ConnectionCache(std::chrono::milliseconds timeout);
    ~ConnectionCache();
    ConnectionCache(const ConnectionCache&) = delete;
    ConnectionCache& operator=(const ConnectionCache&) = delete;

    /// Worker thread: sends the request over this worker's connection to its origin.
    HttpExchange Send(const HttpRequest& request);
    /// Any thread: aborts exchanges in flight; later sends fail with Canceled.
    void StopAll();

private:
    httplib::Client* ClientFor(const std::string& origin);

    std::chrono::milliseconds timeout;
    std::mutex mutex;
    bool stopped = false;
    std::map<std::string, std::unique_ptr<httplib::Client>> clients;
};

/// Splits "http://host:port/path?query" into origin and path ("/" when there is none); false when the
/// address is not an absolute http or https address.
bool SplitUrl(const std::string& url, std::string& origin, std::string& path);

} // namespace Platform::Backend
