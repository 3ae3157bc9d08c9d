/*
 * Makes the backend client and the download client on demand and lends them out as raw pointers
 * that stay owned here. `connected` records that connecting was attempted, not that it worked;
 * `closed` ends the making of download clients. Reachable ties the steps together: look up the
 * registered object, force the connection, pass on any failure text.
 */
#include "progress/data/backend_services.h"

#include "platform/core/log.h"

namespace Data {

BackendServices::BackendServices(Platform::Backend::BackendClientSettings settings,
                                 Platform::Backend::HttpClientSettings downloads)
    : settings(std::move(settings)), downloads(downloads) {}

BackendServices::BackendServices(Platform::Backend::BackendClientSettings settings, Connector connect,
                                 Platform::Backend::HttpClientSettings downloads)
    : settings(std::move(settings)), downloads(downloads), connect(std::move(connect)) {}

BackendServices::~BackendServices() {
    Close();
}

void BackendServices::Close() {
    // The clients stop their calls before the service behind them goes.
    http.reset();
    client.reset();
    keepAlive.reset();
    // A repeated call, such as the destructor's after an explicit Close(), changes nothing.
    if (!closed) {
        closed = true;
        // Makes Client() skip its connecting branch and return the now empty pointer, even if it
        // was never used before.
        connected = true;
        connectError = "Backend: the game is closing";
    }
}

Platform::Backend::BackendClient* BackendServices::Client() {
    if (!connected) {
        // Set before the connector runs, so a failed attempt is final.
        connected = true;
        if (connect) {
            auto connection = connect();
            if (!connection) {
                connectError = "Backend: cannot reach the game service: " + connection.ErrorMessage();
                Platform::Log::Error(connectError);
                return nullptr;
            }
            settings.baseUrl = connection.Value().baseUrl;
            keepAlive = std::move(connection.Value().keepAlive);
        }
        client = std::make_unique<Platform::Backend::BackendClient>(settings);
    }
    return client.get();
}

Platform::Backend::HttpClient* BackendServices::Http() {
    if (!http && !closed) {
        http = std::make_unique<Platform::Backend::HttpClient>(downloads);
    }
    return http.get();
}

std::shared_ptr<BackendServices> BackendServices::Find() {
    return Framekit::Services::Container::Get<BackendServices>();
}

std::shared_ptr<BackendServices> BackendServices::Reachable(std::string& reason) {
    auto services = Find();
    if (!services) {
        reason = "Backend: no BackendServices in the Container";
        return nullptr;
    }
    // Client() must run before ConnectError() is read, since it fills in that text.
    if (services->Client() == nullptr) {
        reason = services->ConnectError();
        return nullptr;
    }
    return services;
}

} // namespace Data
