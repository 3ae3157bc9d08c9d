#pragma once

#include "platform/audio/audio_source.h"
#include "platform/core/event.h"
#include "platform/math/vector.h"
#include "platform/render/text.h"
#include "platform/scene/component.h"
#include "platform/ui/event_system.h"
#include "platform/ui/selectable.h"
#include "screens/map/item_button_viewer.h"

#include <string>

namespace Oozeway::View::Gui {

/// A level's button on the map: its number, its lock (open up to one level past the highest won, level
/// 1 always) and up to three star marks for the best result of a won level. It takes every click, locked
/// or not, for analytics; an open button plays its click and raises Clicked. It must be the first click
/// handler on its object, ahead of its button widget. Main thread only.
class MapButton : public Platform::Component, public Platform::IPointerClickHandler {
public:
    /// Raised with the level number and the button's world position on a click of an open button.
    Platform::Event<int, Platform::Vector3> Clicked;

    Platform::Ref<Platform::AudioSource> tap;
    /// May be unset.
    Platform::Ref<Platform::Text> levelText;
    Platform::Ref<Platform::SceneObject> bronza;
    Platform::Ref<Platform::SceneObject> silver;
    Platform::Ref<Platform::SceneObject> gold;
    /// The button's picture and lock; may be unset.
    Platform::Ref<ItemButtonViewer> lockView;
    /// The pictures of an open and a locked button, given to lockView (empty: left as they are).
    std::string openSprite;
    std::string lockedSprite;

    /// The level number, from 1 (0: none yet).
    int LevelIndex() const { return levelIndex; }
    void Init(int level) { levelIndex = level; }

    /// Reads the profile in the Container (none: only level 1 open, no marks) and shows the lock, the
    /// marks and the number. The map calls it on every button each time it is shown.
    void UpdateLook();
    void OnPointerClick(Platform::PointerEventData& data) override;
    /// What a pointer click does: sends "Map_lvl_button" (and the level's start event where it has one)
    /// with "Level", then plays the click and raises Clicked when the button is open.
    void Click();

private:
    int levelIndex = 0;
};

} // namespace Oozeway::View::Gui
