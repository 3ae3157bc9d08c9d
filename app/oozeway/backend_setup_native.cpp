/*
 * Gives the desktop game a game service of its own, running inside the process, and finds the
 * content folder that seeds it. A failed start comes back as an Error with the reason, and the
 * time a successful one took is logged.
 */
#include "app/oozeway/backend_setup.h"
#include "backend/embedded_backend.h"
#include "backend/levels/stored_level_rules.h"
#include "framework/services/container.h"
#include "platform/core/log.h"
#include "platform/storage/persistent_data.h"
#include "tools/solver/endless_level_rules.h"

#include <chrono>
#include <cstdlib>
#include <fmt/format.h>

namespace Oozeway::App {

Platform::Result<Data::BackendServices::Connection> DefaultService() {
    const auto& directory = Platform::PersistentData::Directory();
    if (directory.empty()) {
        return Platform::Error{"there is no persistent data directory for its database"};
    }
    auto begun = std::chrono::steady_clock::now();
    Backend::EmbeddedBackendOptions options{directory, ContentRoot()};
    // The endless levels this device's player wins are paid like the designed ones.
    options.levelRules = [](std::shared_ptr<Backend::IStore> store) {
        return std::make_shared<Tools::Solver::EndlessLevelRules>(
            std::make_shared<Backend::StoredLevelRules>(std::move(store)));
    };
    auto started = Backend::EmbeddedBackend::Start(options);
    if (!started) {
        return Platform::Error{started.ErrorMessage()};
    }
    std::shared_ptr<Backend::EmbeddedBackend> embedded = std::move(started).Value();
    auto took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun);
    Platform::Log::Info(
        fmt::format("Backend: the game service runs inside the game at {0} (started in {1:.0f} ms)",
                    embedded->BaseUrl(), took.count()));
    // The service is handed over together with its address, because the local pointer ends with
    // this function.
    return Data::BackendServices::Connection{embedded->BaseUrl(), embedded};
}

std::filesystem::path ContentRoot() {
    // A variable set to an empty text counts as not set.
    if (const char* env = std::getenv("OOZEWAY_CONTENT"); env && *env) {
        return env;
    }
    std::error_code error;
    // This overload reports through `error` instead of throwing; a lookup that fails counts as a
    // missing folder.
    if (std::filesystem::is_directory("content/backend", error)) {
        return "content";
    }
    return OOZEWAY_SOURCE_CONTENT;
}

} // namespace Oozeway::App
