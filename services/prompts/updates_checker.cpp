/*
 * Decides whether start-up goes on to the map or stops at the update prompt. Check stores the
 * store page and starts the title data request; the decision itself falls in the two callbacks. An
 * absent entry, unreadable version text or a failed request leads to the map, while a higher
 * published version keeps it closed.
 */
#include "services/prompts/updates_checker.h"

#include "platform/core/log.h"
#include "progress/data/backend_services.h"
#include "progress/startup/map_opening.h"
#include "services/prompts/store_page.h"
#include "services/prompts/version_number.h"

#include <fmt/format.h>

namespace Tartlings::Logic {

using Oozeway::Logic::MapOpening;

Platform::Status UpdatesChecker::Check() {
    fullPath = StorePage::Address();
    std::string reason;
    auto services = Data::BackendServices::Reachable(reason);
    // Without a backend no request is made and neither callback runs, so nothing here opens the
    // map; the caller gets the reason instead.
    if (!services) {
        return Platform::Error{reason};
    }
    Platform::Backend::BackendClient* client = services->Client();
    // The callbacks capture a Ref rather than `this` and do nothing once Get() yields null.
    Platform::Ref<UpdatesChecker> self(this);
    client->GetTitleData(
        {},
        [self](const Platform::Backend::TitleDataResult& result) {
            if (UpdatesChecker* live = self.Get()) {
                live->OnTitleData(result);
            }
        },
        [self](const Platform::Backend::BackendError& error) {
            if (UpdatesChecker* live = self.Get()) {
                live->OnTitleDataFailed(error);
            }
        });
    return Platform::Success();
}

void UpdatesChecker::OnTitleData(const Platform::Backend::TitleDataResult& result) {
    auto entry = result.Data.find(PUBLISHED_VERSION_KEY);
    if (entry == result.Data.end()) {
        MapOpening::OpenAfterDelay(*this);
        return;
    }
    auto published = VersionNumber::Parse(entry->second);
    auto own = VersionNumber::Parse(StorePage::VERSION);
    if (!published || !own) {
        Platform::Log::Error(
            fmt::format("UpdatesChecker: {0}", !published ? published.ErrorMessage() : own.ErrorMessage()));
        MapOpening::OpenAfterDelay(*this);
        return;
    }
    if (published.Value() > own.Value()) {
        if (View::UpdateWindow* window = updateWindow.Get()) {
            window->Show(std::make_shared<View::UpdateWindowData>(fullPath, entry->second));
        } else {
            Platform::Log::Error("UpdatesChecker: version " + entry->second +
                                 " is published but the scene has no update window");
        }
        return;
    }
    MapOpening::OpenAfterDelay(*this);
}

void UpdatesChecker::OnTitleDataFailed(const Platform::Backend::BackendError& error) {
    Platform::Log::Error(fmt::format("error retriving title data: {0}", error.HttpCode));
    MapOpening::OpenAfterDelay(*this);
}

} // namespace Tartlings::Logic
