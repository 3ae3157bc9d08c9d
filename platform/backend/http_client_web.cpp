/*
 * Downloads through the browser's fetch: Get splits the address and hands the request to the
 * transport, whose callback turns the exchange into a result and posts it to the dispatcher. There
 * are no workers here, so the `workers` setting has no effect.
 */
#include "platform/backend/fetch_transport.h"
#include "platform/backend/http_client.h"
#include "platform/core/main_thread_dispatcher.h"

#include <fmt/format.h>

namespace Platform::Backend {

class HttpClient::Runner {
public:
    explicit Runner(const HttpClientSettings& settings) : settings(settings), transport(settings.timeout) {}

    void Get(const std::string& url, Callback onComplete) {
        HttpRequest request;
        if (!SplitUrl(url, request.origin, request.path)) {
            // A bad address is reported by the same route as a finished download, so the caller
            // has one path to handle.
            Deliver(Error{fmt::format("GET {0} failed: not an http:// or https:// address", url)},
                    std::move(onComplete));
            return;
        }
        request.maxBytes = settings.maxBytes;
        // The callback captures the address and `onComplete` but not the Runner; Outcome and
        // Deliver are static and need no instance.
        transport.Send(request, [url, onComplete = std::move(onComplete)](HttpExchange exchange) mutable {
            Deliver(Outcome(url, std::move(exchange)), std::move(onComplete));
        });
    }

private:
    /// Through the dispatcher, so that a download ends in the frame's own stage as on the desktop.
    static void Deliver(Result<std::string> outcome, Callback onComplete) {
        MainThreadDispatcher::Post(
            [outcome = std::move(outcome), onComplete = std::move(onComplete)]() mutable {
                if (onComplete) {
                    onComplete(std::move(outcome));
                }
            });
    }

    HttpClientSettings settings;
    // Destroying it with the Runner aborts the fetches still in flight.
    FetchTransport transport;
};

HttpClient::HttpClient(HttpClientSettings settings)
    : settings(settings), runner(std::make_unique<Runner>(settings)) {}

HttpClient::~HttpClient() = default;

void HttpClient::Get(const std::string& url, Callback onComplete) {
    runner->Get(url, std::move(onComplete));
}

} // namespace Platform::Backend
