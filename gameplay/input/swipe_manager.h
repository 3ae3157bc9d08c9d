#pragma once

#include "framework/services/container.h"
#include "platform/core/disposable.h"
#include "platform/core/event.h"
#include "platform/math/vector.h"
#include "platform/scene/scheduler.h"

namespace Logic {

/// Turns touches (or primary-button mouse drags) into swipes: the press position in screen pixels and
/// one of four unit directions, recognised when the finger lifts. A service registered in the Container
/// under its own type; it polls the input of the engine current at its construction once per frame until
/// disposed. Main thread only.
class SwipeManager final : public Framekit::Services::IService, public Platform::IDisposable {
public:
    /// The four swipe directions, tested in this order.
    static constexpr Platform::Vector2 Up{0, 1};
    static constexpr Platform::Vector2 Down{0, -1};
    static constexpr Platform::Vector2 Right{1, 0};
    static constexpr Platform::Vector2 Left{-1, 0};
    /// While set (an in-level button is held down), polls do nothing. Shared by all instances.
    static inline bool ButtonClicked = false;

    /// Raised inside the poll with the press position and the direction.
    Platform::Event<Platform::Vector2, Platform::Vector2> Swiped;
    /// Shortest swipe in screen pixels; exactly this long counts.
    float MinSwipeLength = 5.0f;

    /// Subscribes the poll to the every-frame stream and polls once.
    SwipeManager();
    SwipeManager(const SwipeManager&) = delete;
    SwipeManager& operator=(const SwipeManager&) = delete;
    ~SwipeManager() override { Dispose(); }

    /// One poll of the input.
    void DetectSwipe();
    void DoUpdate() { DetectSwipe(); }
    /// Ends the polling.
    void Dispose() override { updater.Dispose(); }

    std::type_index ServiceType() const override { return typeid(SwipeManager); }

private:
    Platform::Vector2 firstPressPos{};
    Platform::Vector2 secondPressPos{};
    Platform::Vector2 currentSwipe{};
    Platform::Disposable updater;
};

} // namespace Logic
