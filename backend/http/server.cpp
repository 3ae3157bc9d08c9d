#include "backend/http/server.h"

#include "backend/service/game_service.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fmt/format.h>
#include <httplib.h>
#include <sys/socket.h>
#include <thread>

namespace Oozeway::Backend {

using Platform::Error;
using Platform::LogType;

namespace {

const std::string* Header(const httplib::Request& request, const char* name, std::string& storage) {
    if (!request.has_header(name)) {
        return nullptr;
    }
    storage = request.get_header_value(name);
    return &storage;
}

const std::string* Query(const httplib::Request& request, const char* name, std::string& storage) {
    if (!request.has_param(name)) {
        return nullptr;
    }
    storage = request.get_param_value(name);
    return &storage;
}

void Send(httplib::Response& response, const Reply& reply) {
    response.status = reply.status;
    if (reply.replayed) {
        response.set_header("Idempotent-Replayed", "true");
    }
    response.set_content(reply.body.dump(), "application/json");
}

std::string HostForUrl(const std::string& host) {
    if (host == "0.0.0.0" || host.empty()) {
        return "127.0.0.1";
    }
    if (host == "::") {
        return "[::1]";
    }
    if (host.find(':') != std::string::npos) {
        return "[" + host + "]";
    }
    return host;
}

} // namespace

struct Server::Impl {
    ServerOptions options;
    std::shared_ptr<IStore> store;
    std::unique_ptr<GameService> service;
    httplib::Server http;
    std::thread listener;
    int port = 0;
    std::string baseUrl;
    bool stopped = false;

    void Log(LogType type, const std::string& message) const {
        if (options.log) {
            options.log(type, message);
        }
    }

    /// Refuses a request that names another title; nothing when it names ours or none.
    std::optional<Reply> CheckTitle(const httplib::Request& request) const {
        if (!request.has_header("X-Title-Id") || request.get_header_value("X-Title-Id") == options.titleId) {
            return std::nullopt;
        }
        return ErrorReply(ErrorCode::TitleMismatch,
                          fmt::format("This service serves the title '{0}', not '{1}'", options.titleId,
                                      request.get_header_value("X-Title-Id")));
    }

    using Public = std::function<Reply(const httplib::Request&)>;
    using Private = std::function<Reply(const httplib::Request&, const Session&)>;

    httplib::Server::Handler Open(Public route) {
        return [this, route](const httplib::Request& request, httplib::Response& response) {
            if (auto refused = CheckTitle(request)) {
                return Send(response, *refused);
            }
            Send(response, route(request));
        };
    }

    httplib::Server::Handler Authenticated(Private route) {
        return [this, route](const httplib::Request& request, httplib::Response& response) {
            if (auto refused = CheckTitle(request)) {
                return Send(response, *refused);
            }
            std::string authorization;
            auto session = service->Authenticate(Header(request, "Authorization", authorization));
            if (auto* refused = std::get_if<Reply>(&session)) {
                return Send(response, *refused);
            }
            Send(response, route(request, std::get<Session>(session)));
        };
    }

    void Routes() {
        GameService& s = *service;
        http.Post("/api/v1/login/device", Open([&s](const httplib::Request& r) { return s.Login(r.body); }));
        http.Post("/api/v1/functions/execute",
                  Authenticated([&s](const httplib::Request& r, const Session& session) {
                      std::string key;
                      return s.ExecuteFunction(session, r.body, Header(r, "Idempotency-Key", key));
                  }));
        http.Get("/api/v1/inventory", Authenticated([&s](const httplib::Request&, const Session& session) {
                     return s.Inventory(session);
                 }));
        http.Get("/api/v1/catalog", Authenticated([&s](const httplib::Request& r, const Session&) {
                     std::string version;
                     return s.Catalog(Query(r, "CatalogVersion", version));
                 }));
        http.Get("/api/v1/store", Authenticated([&s](const httplib::Request& r, const Session&) {
                     std::string version;
                     std::string id;
                     return s.Store(Query(r, "CatalogVersion", version), Query(r, "StoreId", id));
                 }));
        http.Get("/api/v1/content/url", Authenticated([&s](const httplib::Request& r, const Session&) {
                     std::string key;
                     return s.ContentUrl(Query(r, "Key", key));
                 }));
        http.Post("/api/v1/currency/add",
                  Authenticated([&s](const httplib::Request& r, const Session& session) {
                      std::string key;
                      return s.ChangeCurrency(session, r.body, Header(r, "Idempotency-Key", key), true);
                  }));
        http.Post("/api/v1/currency/subtract",
                  Authenticated([&s](const httplib::Request& r, const Session& session) {
                      std::string key;
                      return s.ChangeCurrency(session, r.body, Header(r, "Idempotency-Key", key), false);
                  }));
        http.Get("/api/v1/title-data",
                 Authenticated([&s](const httplib::Request&, const Session&) { return s.TitleData(); }));
        http.Post("/api/v1/push/register",
                  Authenticated([&s](const httplib::Request& r, const Session& session) {
                      return s.RegisterPush(session, r.body);
                  }));
        // Download addresses are plain GETs without a ticket: content files are public.
        http.Get(R"(/content/(.+))", [&s](const httplib::Request& request, httplib::Response& response) {
            auto content = s.Content(request.matches[1].str());
            if (auto* refused = std::get_if<Reply>(&content)) {
                return Send(response, *refused);
            }
            auto& text = std::get<std::string>(content);
            bool json =
                request.path.size() >= 5 && request.path.compare(request.path.size() - 5, 5, ".json") == 0;
            response.set_content(std::move(text), json ? "application/json" : "application/octet-stream");
        });

        // Everything that fails outside a route (unknown path, oversized or malformed request) still
        // answers with the error record.
        http.set_error_handler(httplib::Server::HandlerWithResponse([this](const httplib::Request& request,
                                                                           httplib::Response& response) {
            if (!response.body.empty()) {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            Reply reply;
            switch (response.status) {
            case 404:
                reply = ErrorReply(ErrorCode::RouteNotFound,
                                   fmt::format("There is no route {0} {1}", request.method, request.path));
                break;
            case 413:
                reply = ErrorReply(
                    ErrorCode::BodyTooLarge,
                    fmt::format("The request body is larger than {0} bytes", options.maxBodyBytes));
                break;
            case 400:
                reply = ErrorReply(ErrorCode::InvalidParameter, "The HTTP request is malformed");
                break;
            default:
                reply = ErrorReply(ErrorCode::InternalError, fmt::format("HTTP error {0}", response.status));
                reply.body["HttpCode"] = response.status;
                reply.status = response.status;
                break;
            }
            Send(response, reply);
            return httplib::Server::HandlerResponse::Handled;
        }));
        http.set_exception_handler([this](const httplib::Request& request, httplib::Response& response,
                                          std::exception_ptr error) {
            std::string what = "unknown exception";
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            Log(LogType::Error,
                fmt::format("Backend: {0} {1} failed: {2}", request.method, request.path, what));
            Send(response, ErrorReply(ErrorCode::InternalError, "The service failed to handle the request"));
        });
    }
};

Server::Server(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}

Server::~Server() {
    Stop();
}

Platform::Result<std::unique_ptr<Server>> Server::Start(std::shared_ptr<IStore> store,
                                                        ServerOptions options) {
    auto seeded = store->HasSeed();
    if (!seeded) {
        return Error{seeded.ErrorMessage()};
    }
    if (!seeded.Value()) {
        return Error{"The database holds no seed data yet; start the service with a seed directory"};
    }
    auto economy = store->ReadEconomy();
    if (!economy) {
        return Error{economy.ErrorMessage()};
    }

    auto impl = std::make_unique<Impl>();
    impl->options = options;
    impl->store = store;
    auto& http = impl->http;
    int threads = options.threads > 0
                      ? options.threads
                      : std::max(16, 2 * static_cast<int>(std::thread::hardware_concurrency()));
    http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    http.set_payload_max_length(options.maxBodyBytes);
    // Without it, a request written in two parts waits for the delayed ACK (40 ms per call on Linux).
    http.set_tcp_nodelay(true);
    http.set_keep_alive_max_count(10000);
    http.set_keep_alive_timeout(5);
    http.set_read_timeout(10, 0);
    http.set_write_timeout(10, 0);

    // The library listens with a backlog of 5, compiled in; with many players connecting at once the
    // kernel then drops connections. Remember the listening socket so its backlog can be raised.
    auto listening = std::make_shared<std::atomic<int>>(-1);
    http.set_socket_options([listening](socket_t socket) {
        httplib::default_socket_options(socket);
        int expected = -1;
        listening->compare_exchange_strong(expected, socket);
    });
    if (options.port == 0) {
        impl->port = http.bind_to_any_port(options.host);
    } else {
        impl->port = http.bind_to_port(options.host, options.port) ? options.port : -1;
    }
    if (impl->port > 0 && listening->load() >= 0 && ::listen(listening->load(), SOMAXCONN) != 0) {
        impl->Log(LogType::Warning,
                  "Backend: could not raise the listen backlog; bursts of connections may fail");
    }
    if (impl->port <= 0) {
        return Error{fmt::format("Cannot listen on {0}:{1}; is the address valid and the port free?",
                                 options.host, options.port)};
    }
    impl->baseUrl = fmt::format("http://{0}:{1}", HostForUrl(options.host), impl->port);
    ServiceSettings settings{options.publicUrl.empty() ? impl->baseUrl : options.publicUrl,
                             options.sessionLifetimeSeconds, options.clock, options.log};
    while (!settings.publicUrl.empty() && settings.publicUrl.back() == '/') {
        settings.publicUrl.pop_back();
    }
    impl->service = std::make_unique<GameService>(store, std::move(settings), std::move(economy.Value()));
    impl->Routes();

    impl->listener = std::thread([&http] { http.listen_after_bind(); });
    // stop() is a no-op until the accept loop runs, so do not hand out a server that could not be stopped.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!http.is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::unique_ptr<Server> server(new Server(std::move(impl)));
    if (!server->impl->http.is_running()) {
        return Error{"The HTTP server did not start"};
    }
    server->impl->Log(LogType::Info, fmt::format("Backend: serving on {0}", server->impl->baseUrl));
    return server;
}

void Server::Stop() {
    if (impl->stopped) {
        return;
    }
    impl->stopped = true;
    impl->http.stop();
    if (impl->listener.joinable()) {
        impl->listener.join();
    }
}

int Server::Port() const {
    return impl->port;
}

const std::string& Server::BaseUrl() const {
    return impl->baseUrl;
}

} // namespace Oozeway::Backend
