#pragma once

#include "gameplay/field/placeable.h"

namespace Oozeway::Logic::GameField {

/// A black hole: passed into, not stopped at. It stops the slime at its centre, shrinks it over 1 s and
/// then kills it; a destroyer slime instead slides on, a hundredth of its size, and vanishes at the end
/// of that move. Stays an obstacle, though no slime ever comes to rest on it.
class BlackHole : public TriggeredPlaceable {
public:
    /// How long the slime shrinks in the hole before it dies (or slides on).
    static constexpr float SWALLOW_SECONDS = 1.0f;

    void OnEnter(Platform::SceneObject& other) override;
    /// The reaction to `other` entering the hole at `hole` (shared with BlackHoleState).
    static void Swallow(Platform::SceneObject& other, Platform::Transform& hole);
};

} // namespace Oozeway::Logic::GameField
