/*
 * Brings the store's seed up to date at the caller's request: a directory that loads replaces the
 * stored seed, and one that fails leaves it untouched.
 */
#include "backend/seed_refresh.h"

#include "backend/seed/seed_loader.h"

#include <fmt/format.h>

namespace Oozeway::Backend {

using Platform::Error;

Platform::Status RefreshSeed(IStore& store, const std::filesystem::path& seedDirectory,
                             const ServiceLog& log) {
    auto seed = LoadSeedDirectory(seedDirectory);
    if (!seed) {
        auto seeded = store.HasSeed();
        // A failed HasSeed call counts as having no seed, so the caller then gets the directory's
        // error and not the store's.
        if (seeded && seeded.Value()) {
            if (log) {
                log(Platform::LogType::Warning,
                    fmt::format("Backend: keeping the stored seed: {0}", seed.ErrorMessage()));
            }
            return Platform::Success();
        }
        return Error{seed.ErrorMessage()};
    }
    // Reached only with a fully checked seed, so bad files never replace good data.
    auto replaced = store.ReplaceSeed(seed.Value());
    if (!replaced) {
        return replaced;
    }
    if (log) {
        log(Platform::LogType::Info,
            fmt::format("Backend: seed loaded from {0} ({1} catalogues, {2} stores, {3} content files)",
                        seedDirectory.string(), seed.Value().catalogs.size(), seed.Value().stores.size(),
                        seed.Value().content.size()));
    }
    return Platform::Success();
}

} // namespace Oozeway::Backend
