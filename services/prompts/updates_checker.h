#pragma once

#include "platform/backend/backend_records.h"
#include "platform/scene/component.h"
#include "progress/startup/splashscreen_initialization.h"
#include "services/prompts/update_window.h"

#include <string>

namespace Tartlings::Logic {

/// The update check at the end of start-up: compares the game's version with the newest published one,
/// the title data entry "GooglePlay", and either offers the update (the map is not opened) or opens
/// "Map" after 0.4 s. A title-data error or a published text that is not a version is logged and the
/// map opens all the same, so a broken entry never locks players out. Main thread only.
class UpdatesChecker final : public Platform::Component, public Oozeway::Logic::IUpdatesChecker {
public:
    /// The title data key of the newest published version.
    static constexpr const char* PUBLISHED_VERSION_KEY = "GooglePlay";

    Platform::Ref<View::UpdateWindow> updateWindow;

    /// Reads the title data; an error when there is no backend to ask.
    Platform::Status Check() override;

    /// The store page the update window opens (set by Check).
    const std::string& FullPath() const { return fullPath; }

private:
    void OnTitleData(const Platform::Backend::TitleDataResult& result);
    void OnTitleDataFailed(const Platform::Backend::BackendError& error);

    std::string fullPath;
};

} // namespace Tartlings::Logic
