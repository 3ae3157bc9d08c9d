#pragma once

#include "gameplay/field/placeable.h"
#include "rules/slime_color.h"

namespace Oozeway::Logic::GameField {

/// A sweet of one colour, inside its exit object whose wall piece (an Obstacle on this object or an
/// ancestor) blocks slimes of other colours. A slime of its colour that enters is put on `exitPoint` and
/// eats it; the wall piece vanishes (raising Destroyed) and the exit stops being an obstacle.
class Exit : public TriggeredPlaceable {
public:
    /// Which slime eats it; set by the template.
    Slimes::SlimeColor color = Slimes::SlimeColor::Green;
    /// Where the eating slime is put.
    Platform::Ref<Platform::SceneObject> exitPoint;
    /// The sweet's picture, which flies to the sweets panel when eaten.
    Platform::Ref<Platform::SceneObject> tweenElement;

    /// The picture's flight to the panel, and the exit object's sink of 20 units over 0.5 s.
    static constexpr float FLY_SECONDS = 1.0f;
    static constexpr float SINK_UNITS = 20.0f;
    static constexpr float SINK_SECONDS = 0.5f;

    /// The colour, as the level controller counts sweets by it.
    Slimes::SlimeColor Color() const { return color; }
    void SetColor(Slimes::SlimeColor value) { color = value; }

    void OnEnter(Platform::SceneObject& other) override;
};

} // namespace Oozeway::Logic::GameField
