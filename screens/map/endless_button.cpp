/*
 * Picks the next endless level once on start, asks the service to prepare it, then checks on each
 * update whether it is ready and shows the button accordingly.
 */
#include "screens/map/endless_button.h"

#include "framework/services/container.h"
#include "progress/logic/endless_levels.h"
#include "progress/logic/player_profile.h"

#include <fmt/format.h>

namespace Oozeway::View::Gui {

namespace {

using Framekit::Services::Container;

std::shared_ptr<Logic::IEndlessLevels> EndlessLevels() {
    return Container::Contains<Logic::IEndlessLevels>() ? Container::Get<Logic::IEndlessLevels>() : nullptr;
}

} // namespace

void EndlessButton::Start() {
    auto profile =
        Container::Contains<Logic::PlayerProfile>() ? Container::Get<Logic::PlayerProfile>() : nullptr;
    auto levels = EndlessLevels();
    // With designedLevels at 40, a last level of 39 hides the whole object and 40 goes on. When
    // hidden here, level stays 0, which OnClick ignores.
    if (!profile || !levels || profile->LastLevelIndex() < designedLevels) {
        GameObject().SetActive(false);
        return;
    }
    level = Logic::IEndlessLevels::NextLevel(profile->LastLevelIndex());
    levels->Prepare(level);
    if (Platform::Text* text = label.Get()) {
        text->SetText(fmt::format("Endless {0}", level));
    }
    // Sets the button's visibility at once instead of leaving it to the next update.
    Update();
}

void EndlessButton::Update() {
    auto levels = EndlessLevels();
    if (Platform::Button* widget = button.Get()) {
        const bool ready = levels && levels->Ready(level);
        if (widget->GameObject().ActiveSelf() != ready) {
            widget->GameObject().SetActive(ready);
        }
    }
}

void EndlessButton::OnClick() {
    auto levels = EndlessLevels();
    MapLevelsViewer* map = viewer.Get();
    // Readiness is asked again, as it may have changed since the last update.
    if (level != 0 && map && levels && levels->Ready(level)) {
        map->OnButtonClicked(level, GameObject().GetTransform().Position());
    }
}

} // namespace Oozeway::View::Gui
