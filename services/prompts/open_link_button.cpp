/*
 * Passes the stored address to the platform, or logs a warning when none is set.
 */
#include "services/prompts/open_link_button.h"

#include "platform/app/application.h"
#include "platform/core/log.h"

void OpenLinkButton::OpenUrl() {
    if (url.empty()) {
        Platform::Log::Warning("OpenLinkButton: no address to open");
        return;
    }
    Platform::Application::OpenURL(url);
}
