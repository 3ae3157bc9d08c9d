#pragma once

#include "gameplay/slimes/slime.h"

namespace Oozeway::Logic::Slimes {

/// The booster slime: destroys the first wall or trap it touches and vanishes at the end of that move;
/// it never makes the level lose. Its colour is Destroyer.
class SlimeDestroyer : public Slime {
public:
    /// Its colour is always Destroyer.
    SlimeDestroyer() { color = SlimeColor::Destroyer; }

    void OnSomethingEnter(Platform::SceneObject& other) override;
    void Die() override;
    /// Deactivates the slime's object and ends its move.
    void Deactivate() override;
};

} // namespace Oozeway::Logic::Slimes
