/*
 * Runs a cpp-httplib server on a thread of its own and sends GET and POST requests for every path
 * to one handler. The constructor returns once the server is running, so a test can connect
 * straight away. Forward lets such a handler pass a request on to a real service.
 */
#include "tests/backend/support/stub_server.h"

#include <chrono>
#include <httplib.h>
#include <thread>

namespace Oozeway::Backend::Testing {

struct StubServer::Impl {
    httplib::Server http;
    std::thread listener;
};

StubServer::StubServer(Handler handler) : impl(std::make_unique<Impl>()) {
    impl->http.set_tcp_nodelay(true);
    impl->http.set_keep_alive_timeout(1);
    impl->http.Get(".*", handler);
    impl->http.Post(".*", handler);
    // Binding here, before the thread starts, makes the port known for `baseUrl`.
    int port = impl->http.bind_to_any_port("127.0.0.1");
    baseUrl = "http://127.0.0.1:" + std::to_string(port);
    impl->listener = std::thread([this] { impl->http.listen_after_bind(); });
    while (!impl->http.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

StubServer::~StubServer() {
    // stop ends the listening call; without it the join would wait forever.
    impl->http.stop();
    impl->listener.join();
}

void Forward(const std::string& target, const httplib::Request& request, httplib::Response& response) {
    httplib::Client client(target);
    httplib::Headers headers;
    for (const char* name : {"Authorization", "Idempotency-Key", "X-Title-Id"}) {
        if (request.has_header(name)) {
            headers.emplace(name, request.get_header_value(name));
        }
    }
    std::string path = request.path;
    if (!request.params.empty()) {
        path += "?" + httplib::detail::params_to_query_str(request.params);
    }
    auto reply = request.method == "POST" ? client.Post(path, headers, request.body, "application/json")
                                          : client.Get(path, headers);
    // No reply from the target becomes a 502, so the caller still gets an HTTP answer.
    if (!reply) {
        response.status = 502;
        return;
    }
    response.status = reply->status;
    response.set_content(reply->body, "application/json");
}

} // namespace Oozeway::Backend::Testing
