#pragma once

#include "framework/services/container.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/http_client.h"
#include "platform/core/result.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Data {

/// How the game reaches its backend service: the one backend client and the one download client,
/// registered in the Container under this class by the executable before the first backend call.
///
/// Both clients are made on first use, so a run that never talks to the backend (a headless frame run,
/// the level-file play command) pays nothing for it. The executable may hand over a connector instead
/// of a fixed address: it runs once, on the first use of Client(), and gives the address together with
/// whatever must stay alive while the client uses it (the service started inside the game). That
/// keep-alive is released after both clients, when this object goes. Main thread only.
class BackendServices : public Framekit::Services::IService {
public:
    /// The service's base address and what keeps it serving (may be null).
    struct Connection {
        std::string baseUrl;
        std::shared_ptr<void> keepAlive;
    };
    using Connector = std::function<Platform::Result<Connection>()>;

    /// Uses `settings.baseUrl` as it is; downloads run with `downloads`.
    explicit BackendServices(Platform::Backend::BackendClientSettings settings,
                             Platform::Backend::HttpClientSettings downloads = {});
    /// Asks `connect` for the base address on first use; `settings.baseUrl` is replaced by it.
    BackendServices(Platform::Backend::BackendClientSettings settings, Connector connect,
                    Platform::Backend::HttpClientSettings downloads = {});
    ~BackendServices() override;

    std::type_index ServiceType() const override { return typeid(BackendServices); }

    /// The backend client, made on first use. Null when connecting failed: the error is logged once and
    /// kept in ConnectError(); no later call tries again.
    Platform::Backend::BackendClient* Client();
    /// The backend client when it has been made already (never makes it); null otherwise.
    Platform::Backend::BackendClient* ExistingClient() const { return client.get(); }
    /// The download client, made on first use; null after Close().
    Platform::Backend::HttpClient* Http();
    /// Why Client() is null; empty while it is not.
    const std::string& ConnectError() const { return connectError; }

    /// Stops both clients (their calls in flight are dropped), then releases the keep-alive; from then
    /// on Client() and Http() give null. The executable calls it before it exits, so that a service run
    /// inside the game stops on the main thread while the engine still stands.
    void Close();

    /// The registered BackendServices, or null with the Container's error logged.
    static std::shared_ptr<BackendServices> Find();
    /// The registered BackendServices when its client is there; otherwise null with the reason in
    /// `reason` ("Backend: no BackendServices in the Container", or ConnectError()).
    static std::shared_ptr<BackendServices> Reachable(std::string& reason);

private:
    Platform::Backend::BackendClientSettings settings;
    Platform::Backend::HttpClientSettings downloads;
    Connector connect;
    std::string connectError;
    bool connected = false;
    bool closed = false;
    // Declared before the clients so that it outlives them.
    std::shared_ptr<void> keepAlive;
    std::unique_ptr<Platform::Backend::BackendClient> client;
    std::unique_ptr<Platform::Backend::HttpClient> http;
};

} // namespace Data
