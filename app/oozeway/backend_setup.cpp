/*
 * Decides which backend the game talks to and publishes the resulting BackendServices in the
 * Container. With an address, the services get it in their settings; without one, they get
 * StartEmbedded as a callback, which starts the service on the content from ContentRoot and
 * returns its address.
 */
#include "app/oozeway/backend_setup.h"

#include "backend/embedded_backend.h"
#include "framework/services/container.h"
#include "platform/core/log.h"
#include "platform/storage/persistent_data.h"

#include <chrono>
#include <cstdlib>
#include <fmt/format.h>

namespace Oozeway::App {
namespace {

Platform::Result<Data::BackendServices::Connection> StartEmbedded() {
    const auto& directory = Platform::PersistentData::Directory();
    if (directory.empty()) {
        return Platform::Error{"there is no persistent data directory for its database"};
    }
    auto begun = std::chrono::steady_clock::now();
    auto started = Backend::EmbeddedBackend::Start({directory, ContentRoot()});
    if (!started) {
        return Platform::Error{started.ErrorMessage()};
    }
    std::shared_ptr<Backend::EmbeddedBackend> embedded = std::move(started).Value();
    auto took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun);
    Platform::Log::Info(
        fmt::format("Backend: the game service runs inside the game at {0} (started in {1:.0f} ms)",
                    embedded->BaseUrl(), took.count()));
    // The shared pointer travels with the address, so that whoever holds the connection can keep
    // the service alive.
    return Data::BackendServices::Connection{embedded->BaseUrl(), embedded};
}

} // namespace

std::filesystem::path ContentRoot() {
    // A variable set to an empty string counts as unset.
    if (const char* env = std::getenv("OOZEWAY_CONTENT"); env && *env) {
        return env;
    }
    std::error_code error;
    if (std::filesystem::is_directory("content/backend", error)) {
        return "content";
    }
    return OOZEWAY_SOURCE_CONTENT;
}

BackendSetup::BackendSetup(const std::string& backendUrl) {
    Platform::Backend::BackendClientSettings settings;
    if (backendUrl.empty()) {
        services = std::make_shared<Data::BackendServices>(settings, &StartEmbedded);
    } else {
        settings.baseUrl = backendUrl;
        services = std::make_shared<Data::BackendServices>(settings);
    }
    Framekit::Services::Container::AddOrReplace(services);
}

BackendSetup::~BackendSetup() {
    // The Container was handed the same object and may still hold it, so dropping this pointer
    // alone need not end the services.
    services->Close();
}

} // namespace Oozeway::App
