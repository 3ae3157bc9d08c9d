/*
 * Opens a world of the map once the player's progress reaches it and hands its page to the
 * listeners of ButtonClicked. Init stores the page that a later click passes on.
 */
#include "screens/map/world_button.h"

#include "framework/services/container.h"
#include "platform/scene/scene_object.h"
#include "progress/logic/player_profile.h"

#include <fmt/format.h>

namespace Oozeway::View::Gui {

void WorldButton::Init(const std::vector<MapButton*>& buttons) {
    Platform::Button* widget = button.Get();
    if (buttons.empty()) {
        if (widget) {
            widget->SetInteractable(false);
        }
        return;
    }
    using Framekit::Services::Container;
    int won = Container::Contains<Logic::PlayerProfile>()
                  ? Container::Get<Logic::PlayerProfile>()->LastLevelIndex()
                  : 0;
    if (widget) {
        // For a world of levels 18 to 34, a last won level of 17 opens it (17 + 1 >= 18) and 16
        // does not. Without a profile won is 0, so a world starting at level 2 or later stays
        // closed.
        widget->SetInteractable(won + 1 >= buttons.front()->LevelIndex());
    }
    // Read from the first button alone, so the buttons are expected to share one parent.
    Platform::Transform* page = buttons.front()->GetTransform().Parent();
    worldMap = page ? Platform::Ref<Platform::SceneObject>(page->GameObject()) : nullptr;
    if (Platform::Text* text = levelsInfoText.Get()) {
        text->SetText(fmt::format("{0}-{1}", buttons.front()->LevelIndex(), buttons.back()->LevelIndex()));
    }
}

void WorldButton::OnButtonClick() {
    Platform::Button* widget = button.Get();
    Platform::SceneObject* page = worldMap.Get();
    if (!widget || !widget->Interactable() || !page) {
        return;
    }
    ButtonClicked(*page);
    if (Platform::Transform* panel = GetTransform().Parent()) {
        panel->GameObject().SetActive(false);
    }
}

} // namespace Oozeway::View::Gui
