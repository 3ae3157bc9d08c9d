#pragma once

#include <functional>
#include <memory>
#include <string>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace Oozeway::Backend::Testing {

/// A bare HTTP server on an ephemeral loopback port whose every request goes to one handler: for
/// services that misbehave (slow, lossy) in a controlled way.
class StubServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit StubServer(Handler handler);
    ~StubServer();
    const std::string& BaseUrl() const { return baseUrl; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    std::string baseUrl;
};

/// Forwards a request to `target` (method, path with query, body, and the headers the service reads)
/// and copies the reply into `response`.
void Forward(const std::string& target, const httplib::Request& request, httplib::Response& response);

} // namespace Oozeway::Backend::Testing
