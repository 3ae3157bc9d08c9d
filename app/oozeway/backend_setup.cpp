/*
 * Registers two services in the Container: the backend, at a given address or through
 * DefaultService, and the sandbox store for purchases. DefaultService and ContentRoot are defined
 * once for the desktop and once for the web build. A store that cannot be used is logged and not
 * registered.
 */
#include "app/oozeway/backend_setup.h"

#include "framework/services/container.h"
#include "platform/core/log.h"
#include "platform/purchasing/sandbox_store.h"
#include "platform/storage/persistent_data.h"
#include "progress/store/purchasing_setup.h"

#include <chrono>
#include <cstdlib>
#include <fmt/format.h>

namespace Oozeway::App {

void UseSandboxStore(const std::string& decision) {
    using Platform::Purchasing::SandboxDecision;
    Platform::Purchasing::SandboxSettings settings;
    settings.ordersFile =
        std::filesystem::path(Platform::PersistentData::Directory()) / "sandbox_store.sqlite3";
    settings.productsFile = ContentRoot() / "sandbox_store" / "products.json";
    settings.keyFile = ContentRoot() / "sandbox_store" / "receipt_key.pem";
    // An unknown word counts as "ask".
    settings.decision = decision == "approve"   ? SandboxDecision::Approve
                        : decision == "decline" ? SandboxDecision::Decline
                        : decision == "later"   ? SandboxDecision::Later
                                                : SandboxDecision::Ask;
    // With an empty directory `ordersFile` is just the relative path "sandbox_store.sqlite3",
    // which would land in whatever folder the game runs from, so this returns before Open.
    if (Platform::PersistentData::Directory().empty()) {
        Platform::Log::Warning(
            "Sandbox store: there is no persistent data directory for its orders; no purchases");
        return;
    }
    auto store = Platform::Purchasing::SandboxStore::Open(settings);
    if (!store) {
        Platform::Log::Error(store.ErrorMessage() + "; the game runs without purchases");
        return;
    }
    Framekit::Services::Container::AddOrReplace(std::make_shared<Store::PurchasingSetup>(store.Value()));
}

BackendSetup::BackendSetup(const std::string& backendUrl) {
    Platform::Backend::BackendClientSettings settings;
    if (backendUrl.empty()) {
        // The function itself is passed, not its result, so this constructor starts no service.
        services = std::make_shared<Data::BackendServices>(settings, &DefaultService);
    } else {
        settings.baseUrl = backendUrl;
        services = std::make_shared<Data::BackendServices>(settings);
    }
    Framekit::Services::Container::AddOrReplace(services);
}

BackendSetup::~BackendSetup() {
    // The Container was given a share of the same object, so letting go of this pointer alone need
    // not end it; hence the explicit Close.
    services->Close();
}

} // namespace Oozeway::App
