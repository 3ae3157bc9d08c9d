#pragma once

#include "platform/backend/http_transport.h"

#include <chrono>
#include <functional>
#include <memory>
#include <set>

namespace Platform::Backend {

/// The browser's HTTP, for the web build: each exchange is an asynchronous `emscripten_fetch` on the main
/// thread (the page has no threads), ending in a callback on the main thread, with the same failure kinds
/// and time-out as the desktop's connections (ConnectionCache). Main thread only.
class FetchTransport {
public:
    using Done = std::function<void(HttpExchange exchange)>;

    explicit FetchTransport(std::chrono::milliseconds timeout);
    /// Aborts the exchanges in flight without calling their callbacks.
    ~FetchTransport();
    FetchTransport(const FetchTransport&) = delete;
    FetchTransport& operator=(const FetchTransport&) = delete;

    /// Starts the exchange; `done` runs exactly once, later, unless the transport goes first.
    void Send(const HttpRequest& request, Done done);
    /// Runs `then` after `delay` unless the transport goes first.
    void After(std::chrono::milliseconds delay, std::function<void()> then);

    struct Exchange;
    struct Timer;

private:
    /// Hands a finished exchange's outcome to its callback and frees it.
    static void Finish(Exchange* exchange);

    std::chrono::milliseconds timeout;
    std::set<Exchange*> inFlight;
    std::set<Timer*> timers;
};

/// The address of the page the game runs in ("http://host:port"), whose server is also the game service.
std::string PageOrigin();

} // namespace Platform::Backend
