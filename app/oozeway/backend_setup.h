#pragma once

#include "progress/data/backend_services.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Oozeway::App {

/// The game's backend for one run: registers the BackendServices in the Container, aimed at
/// `backendUrl` when it is given, otherwise at the game service started inside the game (on a free
/// loopback port, its database in the persistent data directory, seeded from the content folder). That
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

/// The seed of the service run inside the game: $OOZEWAY_CONTENT when set, else ./content when it holds
/// backend/, else the source tree's content folder the build was made from.
std::filesystem::path ContentRoot();

} // namespace Oozeway::App
