/*
 * Puts the game service behind HTTP: handlers run on the connection server's workers, call
 * GameService and send its Reply back as JSON. Two wrappers check the title, and one of them the
 * ticket, before a route runs; bare failure statuses and exceptions end in handlers that write an
 * error record. Start checks the store before it takes the port. Handlers keep pointers to Impl
 * and its service, so Stop joins the serving thread before either may go.
 */
#include "backend/http/server.h"

#include "backend/http/connection_server.h"
#include "backend/http/web_root.h"
#include "backend/levels/stored_level_rules.h"
#include "backend/service/game_service.h"
#include "platform/crypto/ed25519.h"

#include <algorithm>
#include <fmt/format.h>
#include <thread>

namespace Oozeway::Backend {

using Platform::Error;
using Platform::LogType;

namespace {

// The result points into `storage`, so the caller's string must outlive its use. Null means the
// header is absent; a header present with an empty value gives a pointer to an empty string
// instead.
const std::string* Header(const httplib::Request& request, const char* name, std::string& storage) {
    if (!request.has_header(name)) {
        return nullptr;
    }
    storage = request.get_header_value(name);
    return &storage;
}

// The same contract as Header: `?After=` gives a pointer to an empty string, no `After` at all
// gives null.
const std::string* Query(const httplib::Request& request, const char* name, std::string& storage) {
    if (!request.has_param(name)) {
        return nullptr;
    }
    storage = request.get_param_value(name);
    return &storage;
}

// The status comes from the Reply, so one set on the response earlier is overwritten; the error
// handler's default case allows for that.
void Send(httplib::Response& response, const Reply& reply) {
    response.status = reply.status;
    if (reply.replayed) {
        response.set_header("Idempotent-Replayed", "true");
    }
    response.set_content(reply.body.dump(), "application/json");
}

// Turns the address listened on into one a client can call. Wildcards become loopback; another
// IPv6 literal gets brackets, as ::1 becomes [::1], because its colons would run into the port's.
// Names and IPv4 addresses pass unchanged.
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

// Handlers capture `this`, which stays valid when the owning unique_ptr is moved, as the object
// keeps its heap address. Members are destroyed in reverse order, so `http`, whose handlers refer
// to the service, goes before `service`.
struct Server::Impl {
    ServerOptions options;
    std::shared_ptr<IStore> store;
    std::unique_ptr<GameService> service;
    std::unique_ptr<Retention> retention;
    std::unique_ptr<ConnectionServer> http;
    std::thread loop;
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
        // The comparison is exact: with the default title, `oozeway` passes and `Oozeway` is
        // refused.
        if (!request.has_header("X-Title-Id") || request.get_header_value("X-Title-Id") == options.titleId) {
            return std::nullopt;
        }
        return ErrorReply(ErrorCode::TitleMismatch,
                          fmt::format("This service serves the title '{0}', not '{1}'", options.titleId,
                                      request.get_header_value("X-Title-Id")));
    }

    using Public = std::function<Reply(const httplib::Request&)>;
    using Private = std::function<Reply(const httplib::Request&, const Session&)>;

    // Wraps a route that needs no session. The lambda holds its own copy of `route`, because
    // httplib keeps the handler long after Routes has returned.
    httplib::Server::Handler Open(Public route) {
        return [this, route](const httplib::Request& request, httplib::Response& response) {
            if (auto refused = CheckTitle(request)) {
                return Send(response, *refused);
            }
            Send(response, route(request));
        };
    }

    // The title is checked before the ticket, so a request wrong in both is told about the title.
    // `route` runs only when Authenticate gave a Session; a Reply from it is sent unchanged.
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

    // The lambdas capture `s` by reference, which means the object behind `service`, so they hold
    // after this method returns as long as `service` is not replaced. Workers may run them
    // concurrently, hence the strings local to each call.
    void Routes() {
        GameService& s = *service;
        ConnectionServer& http = *this->http;
        // For load balancers: no title check, no ticket.
        http.Get("/health",
                 [&s](const httplib::Request&, httplib::Response& response) { Send(response, s.Health()); });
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
                     // Two strings, since both pointers are in use during one call; a shared one
                     // would be overwritten by the second Query.
                     std::string version;
                     std::string id;
                     return s.Store(Query(r, "CatalogVersion", version), Query(r, "StoreId", id));
                 }));
        http.Get("/api/v1/content/url", Authenticated([&s](const httplib::Request& r, const Session&) {
                     std::string key;
                     return s.ContentUrl(Query(r, "Key", key));
                 }));
        // An operator's call: the admin key stands in for a ticket, so a player's ticket earns nothing.
        http.Post("/api/v1/currency/add", Open([&s](const httplib::Request& r) {
                      std::string admin;
                      std::string key;
                      return s.AdminAddCurrency(Header(r, "X-Admin-Key", admin), r.body,
                                                Header(r, "Idempotency-Key", key));
                  }));
        http.Post("/api/v1/purchases/validate",
                  Authenticated([&s](const httplib::Request& r, const Session& session) {
                      return s.ValidatePurchase(session, r.body);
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
        http.Post("/api/v1/events", Authenticated([&s](const httplib::Request& r, const Session& session) {
                      return s.RecordEvents(session, r.body);
                  }));
        http.Get("/api/v1/notifications",
                 Authenticated([&s](const httplib::Request& r, const Session& session) {
                     std::string after;
                     return s.Inbox(session, Query(r, "After", after));
                 }));
        http.Get("/api/v1/analytics/profile",
                 Authenticated([&s](const httplib::Request&, const Session& session) {
                     return s.AnalyticsProfile(session);
                 }));
        http.Post("/api/v1/analytics/profile",
                  Authenticated([&s](const httplib::Request& r, const Session& session) {
                      return s.SetAnalyticsProfile(session, r.body);
                  }));
        // Download addresses are plain GETs without a ticket: content files are public.
        http.Get(R"(/content/(.+))", [&s](const httplib::Request& request, httplib::Response& response) {
            // The capture is what follows the prefix, slashes included:
            // `/content/B_Levels/Level3.json` asks for the key `B_Levels/Level3.json`, the form
            // LevelContentKey builds. A bare `/content/` does not match, as the pattern wants at
            // least one character.
            auto content = s.Content(request.matches[1].str());
            if (auto* refused = std::get_if<Reply>(&content)) {
                return Send(response, *refused);
            }
            auto& text = std::get<std::string>(content);
            bool json =
                request.path.size() >= 5 && request.path.compare(request.path.size() - 5, 5, ".json") == 0;
            response.set_content(std::move(text), json ? "application/json" : "application/octet-stream");
        });

        if (!options.webRoot.empty()) {
            // Last, so the API's routes come first; the API's own unknown paths keep their error record.
            http.Get(R"(/.*)", [root = WebRoot(options.webRoot)](const httplib::Request& request,
                                                                 httplib::Response& response) {
                // With a pattern this broad, an unknown `/api/` path would be looked up as a file;
                // here it skips the lookup and ends as a 404.
                bool api = request.path.starts_with("/api/") || request.path.starts_with("/content/");
                auto file =
                    api ? std::nullopt : root.Serve(request.path, request.get_header_value("If-None-Match"));
                if (!file) {
                    // The body stays empty, which is what lets the error handler below fill in the
                    // RouteNotFound record.
                    response.status = 404;
                    return;
                }
                response.status = file->status;
                response.set_header("ETag", file->etag);
                response.set_header("Cache-Control", file->cacheControl);
                response.set_header("X-Content-Type-Options", "nosniff");
                if (file->status == 200) {
                    response.set_content(std::move(file->body), file->contentType);
                }
            });
        }
        // Everything that fails outside a route (unknown path, oversized or malformed request) still
        // answers with the error record.
        http.set_error_handler(httplib::Server::HandlerWithResponse([this](const httplib::Request& request,
                                                                           httplib::Response& response) {
            // Replies that a route has already filled through Send come by here too. Their body is
            // kept; without this test a route's own 404 would turn into RouteNotFound.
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
            case 414:
                reply = ErrorReply(ErrorCode::UriTooLong,
                                   fmt::format("The request's path and query are longer than {0} bytes",
                                               CPPHTTPLIB_REQUEST_URI_MAX_LENGTH));
                break;
            default:
                reply = ErrorReply(ErrorCode::InternalError, fmt::format("HTTP error {0}", response.status));
                // An unlisted status keeps its number: 431 is sent as 431, with HttpCode 431 in
                // the body, whatever status InternalError brings by itself.
                reply.body["HttpCode"] = response.status;
                reply.status = response.status;
                break;
            }
            Send(response, reply);
            return httplib::Server::HandlerResponse::Handled;
        }));
        // Takes what a route throws. The cause goes only to the log and the client gets a general
        // text. As this reply has a body, the error handler above leaves it alone.
        http.set_exception_handler([this](const httplib::Request& request, httplib::Response& response,
                                          std::exception_ptr error) {
            std::string what = "unknown exception";
            // Rethrowing gives access to the message. Something not derived from std::exception
            // keeps the default text, and the empty catch stops it from leaving the handler.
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

// The steps that report an Error (store, receipt keys, port) come before any thread starts, so
// such a return just drops what was built. `store` must not be null.
Platform::Result<std::unique_ptr<Server>> Server::Start(std::shared_ptr<IStore> store,
                                                        ServerOptions options) {
    auto seeded = store->HasSeed();
    if (!seeded) {
        return Error{seeded.ErrorMessage()};
    }
    if (!seeded.Value()) {
        return Error{"The database holds no seed data yet; start the service with a seed directory"};
    }
    auto receiptPems = store->ReadReceiptKeys();
    if (!receiptPems) {
        return Error{receiptPems.ErrorMessage()};
    }
    // The service reads the keys for each receipt; a key that cannot be read stops it here, at start.
    for (const auto& [storeName, pem] : receiptPems.Value()) {
        if (auto key = Platform::Crypto::Ed25519VerifyKey::FromPem(pem); !key) {
            return Error{fmt::format("The receipt key of store '{0}': {1}", storeName, key.ErrorMessage())};
        }
    }

    auto impl = std::make_unique<Impl>();
    impl->options = options;
    impl->store = store;
    ConnectionLimits limits;
    // Zero and negative counts both mean the default: 4 hardware threads give max(16, 8) = 16, and
    // 12 give 24. hardware_concurrency may return 0 when unknown, which the floor of 16 covers.
    limits.workers = options.threads > 0
                         ? static_cast<std::size_t>(options.threads)
                         : static_cast<std::size_t>(
                               std::max(16, 2 * static_cast<int>(std::thread::hardware_concurrency())));
    limits.maxConnections = options.maxConnections;
    limits.maxBodyBytes = options.maxBodyBytes;
    limits.idleTimeout = options.idleTimeout;
    limits.requestTimeout = options.requestTimeout;
    impl->http = std::make_unique<ConnectionServer>(limits);
    // Must precede the URL: with port 0 the real number is known only from Bind's result.
    auto bound = impl->http->Bind(options.host, options.port);
    if (!bound) {
        return Error{bound.ErrorMessage()};
    }
    impl->port = bound.Value();
    impl->baseUrl = fmt::format("http://{0}:{1}", HostForUrl(options.host), impl->port);
    ServiceSettings settings{options.publicUrl.empty() ? impl->baseUrl : options.publicUrl,
                             options.sessionLifetimeSeconds, options.clock, options.log, options.adminKey};
    // `base//` becomes `base`. A value of slashes alone ends empty, where `back()` would be
    // undefined, hence the first test.
    while (!settings.publicUrl.empty() && settings.publicUrl.back() == '/') {
        settings.publicUrl.pop_back();
    }
    auto levelRules = options.levelRules ? options.levelRules : std::make_shared<StoredLevelRules>(store);
    impl->service = std::make_unique<GameService>(store, std::move(settings), std::move(levelRules));
    impl->Routes();

    impl->retention = std::make_unique<Retention>(store, options.retention, options.clock, options.log);
    impl->retention->RunInBackground();
    // The thread gets the raw ConnectionServer pointer because `impl` is moved from on the next
    // line; the object itself stays where it is.
    impl->loop = std::thread([http = impl->http.get()] { http->Serve(); });
    std::unique_ptr<Server> server(new Server(std::move(impl)));
    server->impl->Log(LogType::Info, fmt::format("Backend: serving on {0}", server->impl->baseUrl));
    return server;
}

// The connection server is told to stop first, or the join would wait without end; the retention
// goes only after the join. Setting the flag up front makes the destructor's call after an
// explicit Stop return at once.
void Server::Stop() {
    if (impl->stopped) {
        return;
    }
    impl->stopped = true;
    impl->http->Stop();
    if (impl->loop.joinable()) {
        impl->loop.join();
    }
    impl->retention.reset();
}

int Server::Port() const {
    return impl->port;
}

const std::string& Server::BaseUrl() const {
    return impl->baseUrl;
}

} // namespace Oozeway::Backend
