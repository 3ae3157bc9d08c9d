/*
 * Turns the player's progress into the look of one level button, and taps on it into events.
 * UpdateLook stores the open or locked state in the Button widget and Click reads it back from
 * there, so a tap is judged by the state of the last UpdateLook, not by the profile. Init has to
 * give the level number before either runs.
 */
#include "screens/map/map_button.h"

#include "framework/analytics/events_controller.h"
#include "framework/services/container.h"
#include "platform/scene/scene_object.h"
#include "progress/logic/player_profile.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>

namespace Oozeway::View::Gui {
namespace {

/// The levels whose first tap is followed as an event of its own, "Lvl{N}_start".
constexpr std::array<int, 24> START_EVENT_LEVELS{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,  12,
                                                 13, 14, 15, 16, 30, 45, 55, 65, 75, 92, 100, 150};

void Show(const Platform::Ref<Platform::SceneObject>& mark, bool shown) {
    if (Platform::SceneObject* object = mark.Get()) {
        object->SetActive(shown);
    }
}

} // namespace

void MapButton::UpdateLook() {
    using Framekit::Services::Container;
    auto profile =
        Container::Contains<Logic::PlayerProfile>() ? Container::Get<Logic::PlayerProfile>() : nullptr;
    int won = profile ? profile->LastLevelIndex() : 0;
    // With 5 levels won, levels 1 to 6 are open. The separate test for level 1 keeps it open even
    // if the profile's last level is below 0.
    bool open = levelIndex <= won + 1 || levelIndex == 1;
    if (auto* button = GameObject().GetComponent<Platform::Button>()) {
        button->SetInteractable(open);
    }
    if (ItemButtonViewer* look = lockView.Get()) {
        look->SetLockActivity(!open);
        if (const std::string& sprite = open ? openSprite : lockedSprite; !sprite.empty()) {
            look->SetMainSprite(sprite);
        }
    }
    // Only a won level is looked up, so stars stays 0 for a level that is merely open.
    int stars = levelIndex != 0 && levelIndex <= won && profile
                    ? profile->LevelsManager().GetStarsForLevel(levelIndex)
                    : 0;
    // The marks add up: 2 stars show bronze and silver, and a count outside 1 to 3 shows none.
    bool marked = stars >= 1 && stars <= 3;
    Show(bronza, marked);
    Show(silver, marked && stars >= 2);
    Show(gold, marked && stars == 3);
    if (Platform::Text* text = levelText.Get(); text && levelIndex != 0) {
        text->SetText(fmt::format("{0}", levelIndex));
    }
}

void MapButton::OnPointerClick(Platform::PointerEventData&) {
    Click();
}

void MapButton::Click() {
    std::string level = fmt::format("{0}", levelIndex);
    EventsController::SendEvent("Map_lvl_button", "Level", level);
    if (std::find(START_EVENT_LEVELS.begin(), START_EVENT_LEVELS.end(), levelIndex) !=
        START_EVENT_LEVELS.end()) {
        EventsController::SendEvent(fmt::format("Lvl{0}_start", levelIndex), "Level", level);
    }
    auto* button = GameObject().GetComponent<Platform::Button>();
    // Both events have gone out by now, so taps on a locked level are counted although they stop
    // here.
    if (!button || !button->Interactable()) {
        return;
    }
    if (Platform::AudioSource* sound = tap.Get()) {
        sound->Play();
    }
    Clicked(levelIndex, GetTransform().Position());
}

} // namespace Oozeway::View::Gui
