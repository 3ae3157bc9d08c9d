/*
 * Runs each GET as a pool job and hands its outcome to the callback through the main thread
 * dispatcher. The worker's index picks the connection cache, so a cache serves one request at a
 * time. A bad address, a transport failure and a status outside 200 to 299 all end as one error
 * text.
 */
#include "platform/backend/http_client.h"

#include "platform/core/main_thread_dispatcher.h"

#include <fmt/format.h>

namespace Platform::Backend {

HttpClient::HttpClient(HttpClientSettings settings)
    : settings(settings), pool(std::max<std::size_t>(1, settings.workers)) {
    for (std::size_t i = 0; i < pool.Size(); ++i) {
        connections.push_back(std::make_unique<ConnectionCache>(settings.timeout));
    }
}

HttpClient::~HttpClient() {
    // The order matters: first no queued job may start, then the exchanges in flight are aborted,
    // and only then are the threads joined. Joining before StopAll would wait out the running
    // downloads.
    pool.RequestStop();
    for (auto& connection : connections) {
        connection->StopAll();
    }
    pool.Stop();
}

void HttpClient::Get(const std::string& url, Callback onComplete) {
    pool.Post([this, url, onComplete = std::move(onComplete)](std::size_t worker) mutable {
        Result<std::string> outcome = Error{""};
        HttpRequest request;
        if (!SplitUrl(url, request.origin, request.path)) {
            outcome = Error{fmt::format("GET {0} failed: not an http:// or https:// address", url)};
        } else {
            request.maxBytes = settings.maxBytes;
            auto exchange = connections[worker]->Send(request);
            if (exchange.failure != HttpExchange::Failure::None) {
                outcome = Error{fmt::format("GET {0} failed: {1}", url, exchange.failureText)};
            } else if (exchange.status < 200 || exchange.status >= 300) {
                outcome = Error{fmt::format("GET {0} failed: HTTP {1}", url, exchange.status)};
            } else {
                outcome = std::move(exchange.body);
            }
        }
        if (pool.Stopping()) {
            return;
        }
        MainThreadDispatcher::Post(
            [outcome = std::move(outcome), onComplete = std::move(onComplete)]() mutable {
                if (onComplete) {
                    onComplete(std::move(outcome));
                }
            });
    });
}

} // namespace Platform::Backend
