/*
 * Blocking HTTP over cpp-httplib for one worker. Send gets a client for the origin from ClientFor,
 * which reuses or creates it, runs the request and sorts the end into a reply or a failure kind
 * that tells whether the request may have reached the server. The mutex guards the client map and
 * the `stopped` flag, which StopAll uses from another thread; it is not held during a transfer, so
 * StopAll can interrupt one.
 */
#include "platform/backend/http_transport.h"

#include <algorithm>
#include <httplib.h>

namespace Platform::Backend {

namespace {

// A new origin beyond the eighth drops all eight clients, and the map starts again with one.
constexpr std::size_t MAX_IDLE_ORIGINS = 8;
constexpr std::size_t MAX_ERROR_BODY = 64 * 1024;

} // namespace

ConnectionCache::ConnectionCache(std::chrono::milliseconds timeout) : timeout(timeout) {}

ConnectionCache::~ConnectionCache() = default;

httplib::Client* ConnectionCache::ClientFor(const std::string& origin) {
    // The returned pointer outlives the lock because only this function removes clients while the
    // cache exists, and only the one worker calls it, between its requests.
    std::lock_guard lock(mutex);
    if (stopped) {
        return nullptr;
    }
    auto found = clients.find(origin);
    if (found != clients.end()) {
        return found->second.get();
    }
    if (clients.size() >= MAX_IDLE_ORIGINS) {
        // Downloads from many hosts would otherwise keep a connection to each of them.
        clients.clear();
    }
    auto client = std::make_unique<httplib::Client>(origin);
    if (!client->is_valid()) {
        return nullptr;
    }
    // The library takes seconds and microseconds apart: 1500 ms becomes 1 s and 500000 µs.
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(timeout - seconds);
    client->set_connection_timeout(seconds.count(), micros.count());
    client->set_read_timeout(seconds.count(), micros.count());
    client->set_write_timeout(seconds.count(), micros.count());
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);
    client->set_follow_location(true);
    return clients.emplace(origin, std::move(client)).first->second.get();
}

void ConnectionCache::StopAll() {
    std::lock_guard lock(mutex);
    // Set under the same lock that ClientFor takes, so no new client can appear after this loop
    // has passed.
    stopped = true;
    for (auto& [origin, client] : clients) {
        client->stop();
    }
}

HttpExchange ConnectionCache::Send(const HttpRequest& request) {
    HttpExchange exchange;
    auto* client = ClientFor(request.origin);
    if (client == nullptr) {
        // ClientFor returns null for two reasons; the flag tells a stopped cache from an origin
        // the library cannot use.
        bool wasStopped = false;
        {
            std::lock_guard lock(mutex);
            wasStopped = stopped;
        }
        exchange.failure = wasStopped ? HttpExchange::Failure::Canceled : HttpExchange::Failure::InvalidUrl;
        exchange.failureText = wasStopped ? "the client was stopped" : "not a usable http address";
        return exchange;
    }
    httplib::Headers headers(request.headers.begin(), request.headers.end());
    bool tooLarge = false;
    httplib::Result result{nullptr, httplib::Error::Unknown};
    if (request.method == "POST") {
        result = client->Post(request.path, headers, request.body, "application/json");
    } else {
        std::string body;
        // Filled by the response handler, which runs before the first piece of the body, so the
        // receiver knows whether it reads a success or an error.
        int status = 0;
        result = client->Get(
            request.path, headers,
            [&](const httplib::Response& response) {
                status = response.status;
                return true;
            },
            [&](const char* data, std::size_t length) {
                bool success = status >= 200 && status < 300;
                if (!success) {
                    // Only the status of a failed reply matters, plus enough of its body for an error record.
                    body.append(data,
                                std::min(length, MAX_ERROR_BODY - std::min(MAX_ERROR_BODY, body.size())));
                    return true;
                }
                // Checked before appending, so the body never grows past the limit. Returning
                // false makes the library end the transfer.
                if (request.maxBytes != 0 && body.size() + length > request.maxBytes) {
                    tooLarge = true;
                    return false;
                }
                body.append(data, length);
                return true;
            });
        // With a content receiver the library leaves the result's body empty, so the collected
        // text is put there and both methods are read alike below.
        if (result) {
            result->body = std::move(body);
        }
    }
    // Comes before the general error check, which would report the refused transfer only as a
    // cancellation, without the limit that caused it.
    if (tooLarge) {
        exchange.failure = HttpExchange::Failure::Canceled;
        exchange.failureText = "the reply is larger than " + std::to_string(request.maxBytes) + " bytes";
        return exchange;
    }
    if (!result) {
        auto error = result.error();
        exchange.failureText = httplib::to_string(error);
        // The first group fails while the connection is being set up, before any request is sent.
        // Whatever is not listed counts as Interrupted, the cautious choice, since the server may
        // already have acted on the request.
        switch (error) {
        case httplib::Error::Connection:
        case httplib::Error::BindIPAddress:
        case httplib::Error::ConnectionTimeout:
        case httplib::Error::SSLConnection:
        case httplib::Error::SSLLoadingCerts:
        case httplib::Error::SSLServerVerification:
            exchange.failure = HttpExchange::Failure::NotConnected;
            break;
        case httplib::Error::Canceled:
            exchange.failure = HttpExchange::Failure::Canceled;
            break;
        default:
            exchange.failure = HttpExchange::Failure::Interrupted;
            break;
        }
        return exchange;
    }
    exchange.status = result->status;
    exchange.body = std::move(result->body);
    return exchange;
}

} // namespace Platform::Backend
