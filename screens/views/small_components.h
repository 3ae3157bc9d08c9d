#pragma once

#include "platform/core/event.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/ui/event_system.h"

#include <cstdint>

namespace Oozeway::View {

/// A tap hides both choice panels.
class ChooseFieldsHider : public Platform::Component, public Platform::IPointerClickHandler {
public:
    Platform::Ref<Platform::SceneObject> chooseField;
    Platform::Ref<Platform::SceneObject> chooseTeam;

    void OnPointerClick(Platform::PointerEventData& data) override;
};

/// A spinner: turns its object by −2 degrees about z every frame (per frame, not per second).
class WaitingBarController : public Platform::Component {
protected:
    void Update() override;
};

/// A press runs OnClick (method 0) or one of the fixed methods: 1 plays the click, spends one energy
/// point when there is any, and loads "Map". Main thread only.
class EasyButtonClicker : public Platform::Component, public Platform::IPointerDownHandler {
public:
    std::int32_t methodNumb = 0;
    Platform::Event<> OnClick;

    void OnPointerDown(Platform::PointerEventData& data) override;
    /// Presses without a pointer (tests, other controls).
    void OnPointerDown();
    void StartMethod();
};

} // namespace Oozeway::View
