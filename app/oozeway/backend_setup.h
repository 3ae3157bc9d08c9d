#pragma once

#include "progress/data/backend_services.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Oozeway::App {

/// The game's backend for one run: registers the BackendServices in the Container, aimed at
/// `backendUrl` when it is given, otherwise at the game service started inside the game (on a free
/// loopback port, its database in the persistent data directory, seeded from the content folder; in the
/// web build the page's own server). That
/// service starts only when the game first calls the backend, so runs that never do start nothing.
/// Going out of scope closes the clients and stops the service. Main thread only.
class BackendSetup {
public:
    explicit BackendSetup(const std::string& backendUrl);
    ~BackendSetup();
    BackendSetup(const BackendSetup&) = delete;
    BackendSetup& operator=(const BackendSetup&) = delete;

private:
    std::shared_ptr<Data::BackendServices> services;
};

/// Registers the desktop sandbox store as the game's purchasing service: its orders in the persistent
/// data directory ("sandbox_store.sqlite3"), its products and test signing key from the content folder's
/// sandbox_store/, answering payments as `decision` says ("ask", "approve", "decline", "later"). A store
/// that cannot open is logged, and the game runs without purchases. Main thread only.
void UseSandboxStore(const std::string& decision);

/// The service used when no address is given: on the desktop the game service started inside the game,
/// in the web build the server the page came from (oozeway-backend --web-root).
Platform::Result<Data::BackendServices::Connection> DefaultService();

/// The content folder. Desktop (the seed of the service run inside the game): $OOZEWAY_CONTENT when set,
/// else ./content when it holds backend/, else the source tree's content folder the build was made from;
/// in the browser the page's /content.
std::filesystem::path ContentRoot();

} // namespace Oozeway::App
