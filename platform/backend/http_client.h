#pragma once

#include "platform/backend/http_transport.h"
#include "platform/backend/worker_pool.h"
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
/// reply or an error that names the address and what failed. No retries: the caller decides.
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

private:
    HttpClientSettings settings;
    std::vector<std::unique_ptr<ConnectionCache>> connections;
    WorkerPool pool; ///< last: its threads stop before the members they use go away
};

} // namespace Platform::Backend
