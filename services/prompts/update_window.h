#pragma once

#include "framework/view/viewer.h"
#include "platform/render/text.h"

#include <string>

namespace Tartlings::View {

/// The update window's record: the store page to open and the newer version on offer.
struct UpdateWindowData : Framekit::View::Displayable {
    std::string appPage;
    std::string availableVersion;

    UpdateWindowData(std::string appPage, std::string availableVersion)
        : appPage(std::move(appPage)), availableVersion(std::move(availableVersion)) {}
};

/// Offers the newer version: its Update control opens the store page, its Quit control ends the game.
/// Main thread only.
class UpdateWindow final : public Framekit::View::BaseTargetViewer<UpdateWindowData> {
public:
    static constexpr const char* DESCRIPTION_TEXT = " version is available";

    Platform::Ref<Platform::Text> description;

    using BaseTargetViewer<UpdateWindowData>::Show;
    /// Shows the window with "<availableVersion> version is available" and keeps the page to open.
    void Show(UpdateWindowData* target) override;
    /// Bound to the Update control: hands the store page to the platform.
    void OnUpdateButtonClicked();
    /// Bound to the Quit control.
    void OnQuitButtonClicked();

    const std::string& AppPage() const { return appPage; }

private:
    std::string appPage;
};

} // namespace Tartlings::View
