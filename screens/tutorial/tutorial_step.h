#pragma once

#include "platform/core/event.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

#include <cstdint>
#include <vector>

namespace Tartlings::Logic {

/// The root of a tutorial step template: its pages (sketches), of which exactly one is shown, paged
/// by NextSketch until the last one completes the step. While it runs it reports every swipe of the
/// Container's SwipeManager, and every page left, to analytics (EventsController), with the Container
/// profile's CurrentLevelIndex as the level. Main thread only.
class TutorialStep : public Platform::Component {
public:
    /// Raised once the player pages past the last sketch (at once for a step without sketches).
    Platform::Event<> Completed;
    /// The pages in order; filled by the template before the step wakes.
    std::vector<Platform::Ref<Platform::SceneObject>> sketches;

    /// Sends the tap analytics of the page being left, then shows the next page, or raises Completed
    /// after the last. Bound (through the TutorialManager) to the Next control.
    void NextSketch();

    /// The page shown (0 first); the number of sketches once the step completed.
    std::int32_t CurrentSketchIndex() const { return currentSketchIndex; }
    /// Whether the page shown is the last one.
    bool OnLastSketch() const { return currentSketchIndex + 1 >= static_cast<std::int32_t>(sketches.size()); }

protected:
    /// Shows the first sketch.
    void Awake() override;
    /// Starts reporting swipes.
    void Start() override;

private:
    void ShowSketch();
    void OnSwiped(Platform::Vector2 position, Platform::Vector2 direction);

    std::int32_t currentSketchIndex = 0;
    Platform::ScopedConnection swiped;
};

} // namespace Tartlings::Logic
