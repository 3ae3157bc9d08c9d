#pragma once

#include "gameplay/field/placeable.h"
#include "gameplay/slimes/slime_color.h"

namespace Oozeway::Logic::GameField {

/// A sweet of one colour, inside its exit object whose wall piece (an Obstacle on this object or an
/// ancestor) blocks slimes of other colours. A slime of its colour that enters is put on `exitPoint` and
/// eats it; the wall piece vanishes (raising Destroyed) and the exit stops being an obstacle.
class Exit : public TriggeredPlaceable {
public:
    Slimes::SlimeColor color = Slimes::SlimeColor::Green;
    /// Where the eating slime is put.
    Platform::Ref<Platform::SceneObject> exitPoint;
    /// The sweet's picture, which flies to the sweets panel when eaten.
    Platform::Ref<Platform::SceneObject> tweenElement;

    static constexpr float FLY_SECONDS = 1.0f;
    static constexpr float SINK_UNITS = 20.0f;
    static constexpr float SINK_SECONDS = 0.5f;

    Slimes::SlimeColor Color() const { return color; }
    void SetColor(Slimes::SlimeColor value) { color = value; }

    void OnEnter(Platform::SceneObject& other) override;
};

} // namespace Oozeway::Logic::GameField
