/*
 * Downloads on worker threads: Get queues a job, the worker that takes it sends the request over
 * its own connections, and the outcome goes through the dispatcher to the callback on the main
 * thread.
 */
#include "platform/backend/http_client.h"
#include "platform/backend/worker_pool.h"
#include "platform/core/main_thread_dispatcher.h"

#include <fmt/format.h>

namespace Platform::Backend {

class HttpClient::Runner {
public:
    // Each worker has its own ConnectionCache, picked by worker number, so two jobs never share a
    // connection. A setting of 0 workers still gives one.
    explicit Runner(const HttpClientSettings& settings)
        : settings(settings), pool(std::max<std::size_t>(1, settings.workers)) {
        for (std::size_t i = 0; i < pool.Size(); ++i) {
            connections.push_back(std::make_unique<ConnectionCache>(settings.timeout));
        }
    }

    // Stopping the connections makes a worker that is blocked in a transfer return early instead
    // of holding up the shutdown until its time-out.
    ~Runner() {
        pool.Stop([this] {
            for (auto& connection : connections) {
                connection->StopAll();
            }
        });
    }

    void Get(const std::string& url, Callback onComplete) {
        pool.Post([this, url, onComplete = std::move(onComplete)](std::size_t worker) mutable {
            Result<std::string> outcome = Error{""};
            HttpRequest request;
            if (!SplitUrl(url, request.origin, request.path)) {
                outcome = Error{fmt::format("GET {0} failed: not an http:// or https:// address", url)};
            } else {
                request.maxBytes = settings.maxBytes;
                outcome = Outcome(url, connections[worker]->Send(request));
            }
            // During shutdown the outcome is dropped, so a download that was aborted does not
            // report an error to a caller that is going away.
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

private:
    HttpClientSettings settings;
    std::vector<std::unique_ptr<ConnectionCache>> connections;
    WorkerPool pool; ///< last: its threads stop before the members they use go away
};

HttpClient::HttpClient(HttpClientSettings settings)
    : settings(settings), runner(std::make_unique<Runner>(settings)) {}

HttpClient::~HttpClient() = default;

void HttpClient::Get(const std::string& url, Callback onComplete) {
    runner->Get(url, std::move(onComplete));
}

} // namespace Platform::Backend
