#pragma once

#include "platform/backend/http_transport.h"
#include "platform/core/result.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform::Backend {

struct HttpClientSettings {
    std::chrono::milliseconds timeout{15000}; ///< for connecting, sending and each read
    std::size_t workers = 4;                  ///< concurrent downloads; more requests wait their turn
    std::size_t maxBytes = 16 * 1024 * 1024;  ///< larger replies fail instead of filling memory
};

/// Plain HTTP(S) GET for downloads (content files at the addresses the service hands out). Every `Get`
/// returns at once; its callback runs exactly once, later, on the main thread, with the body of a 2xx
/// reply or an error that names the address and what failed. No retries: the caller decides. (In the web
/// build the browser's fetch carries them, asynchronously on the main thread.)
/// Create, call and destroy on the main thread; destroying aborts downloads in flight and drops their
/// callbacks.
class HttpClient {
public:
    using Callback = std::function<void(Result<std::string> text)>;

    explicit HttpClient(HttpClientSettings settings = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void Get(const std::string& url, Callback onComplete);

    /// The outcome of one download's exchange, as its callback gets it.
    static Result<std::string> Outcome(const std::string& url, HttpExchange exchange);

private:
    /// Sends the downloads: worker threads on the desktop, the browser's fetch in the web build.
    class Runner;

    HttpClientSettings settings;
    std::unique_ptr<Runner> runner;
};

} // namespace Platform::Backend
