#pragma once

#include "gameplay/field/placeable.h"

namespace Oozeway::Logic::GameField {

/// A collectable star; not an obstacle. The first object of any kind that enters it uses it up; when
/// that object is a slime the star is counted (Removed) and flies to the stars view, or vanishes at once
/// without one.
class Star : public TriggeredPlaceable {
public:
    /// The flight to the stars view.
    static constexpr float FLY_SECONDS = 1.0f;

    /// The star's picture that flies to the stars view (its own object when unset).
    Platform::Ref<Platform::SceneObject> tweenElement;

    /// Stars never make a cell busy.
    Star() { isObstacle = false; }
    /// Whether anything has entered the star yet.
    bool IsUsed() const { return used; }
    void OnEnter(Platform::SceneObject& other) override;

protected:
    void Start() override;

private:
    bool used = false;
};

} // namespace Oozeway::Logic::GameField
