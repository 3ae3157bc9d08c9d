/*
 * Fills the update prompt from its record and forwards its two controls to the platform.
 */
#include "services/prompts/update_window.h"

#include "framework/extensions/behaviour_extensions.h"
#include "platform/app/application.h"

namespace Tartlings::View {

void UpdateWindow::Show(UpdateWindowData* target) {
    BaseTargetViewer<UpdateWindowData>::Show(target);
    // A null target clears the kept page and leaves the text without a version; "1.1" gives "1.1
    // version is available".
    appPage = target ? target->appPage : std::string();
    Framekit::Extensions::GUIHelper::SetText(
        description.Get(), (target ? target->availableVersion : std::string()) + DESCRIPTION_TEXT);
}

void UpdateWindow::OnUpdateButtonClicked() {
    Platform::Application::OpenURL(appPage);
}

void UpdateWindow::OnQuitButtonClicked() {
    Platform::Application::Quit();
}

} // namespace Tartlings::View
