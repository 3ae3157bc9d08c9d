#pragma once

#include "framework/view/displayable.h"
#include "gameplay/field/placeable.h"
#include "gameplay/level/lose_reason.h"
#include "platform/core/event.h"
#include "platform/math/vector.h"
#include "platform/scene/transform.h"
#include "rules/slime_color.h"

namespace Oozeway::Logic::Slimes {

/// The piece the player moves, as the level controller, field elements, undo and hints use it.
/// Implemented by the Slime component; main thread only.
class ISlime : public Framekit::View::Displayable {
public:
    /// Raised synchronously inside Move and ReversMove with the world position where the move begins,
    /// before Removed.
    virtual Platform::Event<Platform::Vector3>& MoveStart() = 0;
    /// Raised at the end of the frame after a move stopped: where it stopped, the move's direction, the
    /// slime. Not raised for a move ended by StopMove, Exit or Die.
    virtual Platform::Event<Platform::Vector3, Platform::Vector2, GameField::IPlaceable&>& MoveFinished() = 0;
    /// Raised when the slime dies (always DieOnSpikes).
    virtual Platform::Event<View::Gui::LoseReason>& Died() = 0;
    /// Raised when the slime eats a sweet, and at the end of a move that made it dead.
    virtual Platform::Event<ISlime&>& Released() = 0;
    /// Colour, whether a move routine runs, the slime's transform.
    virtual SlimeColor Color() const = 0;
    virtual bool IsMoving() const = 0;
    virtual Platform::Transform& Transform() const = 0;
    /// Starts sliding in a unit direction; ignored while moving.
    virtual void Move(Platform::Vector2 direction) = 0;
    /// Dies on a trap or in a black hole: raises Died and stops.
    virtual void Die() = 0;
    /// Eats a sweet: stops and raises Released (called by an exit of the slime's colour).
    virtual void Exit() = 0;
    /// Opens or closes the thought bubble (the slime view calls it when a resting slime is tapped).
    virtual void ShowThinks() = 0;
    /// 1.5 s later: the sleeping pose of a slime whose colour is done.
    virtual void ShowEat() = 0;
    /// The defeated pose at the final loss.
    virtual void OnSlimeDie() = 0;
    /// Shows or hides the slime's viewer; nothing without one.
    virtual void SetVisible(bool visible) = 0;
    /// Sends the slime back the way it came (the controller calls it when it stopped on a busy cell).
    virtual void ReversMove() = 0;
};

} // namespace Oozeway::Logic::Slimes
