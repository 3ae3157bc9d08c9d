#pragma once

#include "framework/additions/collider_trigger2d.h"
#include "platform/core/event.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"

namespace Oozeway::Logic {
class LevelController;
}

namespace Oozeway::Logic::GameField {

class ICell;

/// Everything that stands on a field cell. Implemented by scene components only, so every IPlaceable is
/// also an engine object (Helpers::InterfaceRef makes a weak reference to one). Main thread only.
class IPlaceable {
public:
    virtual ~IPlaceable() = default;

    /// Raised when the object leaves its cell; the cell holding it empties itself in its handler.
    virtual Platform::Event<>& Removed() = 0;
    /// Raised when the object is destroyed during play (a broken wall, a removed trap), with its world
    /// position; the level controller records it so that undo can bring it back.
    virtual Platform::Event<IPlaceable&, Platform::Vector3>& Destroyed() = 0;
    /// A cell holding an obstacle is busy: a slime may not come to rest on it.
    virtual bool IsObstacle() const = 0;
    /// Moves the object to a world position (its local position becomes that point in its parent's space).
    virtual void SetPosition(const Platform::Vector3& worldPosition) = 0;
    /// Raises Removed.
    virtual void Remove() = 0;
    /// Brings a destroyed element back onto `cell` (undo); nothing for elements that cannot be destroyed.
    virtual void Activate(ICell& cell) = 0;
    /// Takes the element off the field (destroyer slime, hints); nothing for elements that cannot go.
    virtual void Deactivate() = 0;
};

/// Base component of everything placed on the field: the two events, the obstacle flag and do-nothing
/// defaults for the element operations. Subclasses raise the same two events, so a cell or the level
/// controller that subscribed through IPlaceable hears every one of them.
class Placeable : public Platform::Component, public IPlaceable {
public:
    /// What IsObstacle answers; set by subclasses that never block (stars) or stop blocking (eaten exits).
    bool isObstacle = true;

    Platform::Event<>& Removed() override { return removed; }
    Platform::Event<IPlaceable&, Platform::Vector3>& Destroyed() override { return destroyed; }
    bool IsObstacle() const override { return isObstacle; }
    void SetPosition(const Platform::Vector3& worldPosition) override;
    void Remove() override;
    /// Called by the designed-level builder on every object it places; nothing by default.
    virtual void SetLevelController(LevelController* levelController);
    void Activate(ICell& cell) override;
    void Deactivate() override;

protected:
    Platform::Event<> removed;
    Platform::Event<IPlaceable&, Platform::Vector3> destroyed;
};

/// A placeable with a trigger area: while enabled it hears the ColliderTrigger2D on its own object
/// (OnEnter / OnExit with the object that entered or left); while disabled it ignores everything.
/// Subclasses overriding OnEnable or OnDisable call the base first.
class TriggeredPlaceable : public Placeable {
public:
    /// Something entered the trigger area (after the physics step; may create, move or deactivate objects).
    virtual void OnEnter(Platform::SceneObject& other) = 0;
    /// Something left the trigger area.
    virtual void OnExit(Platform::SceneObject& other);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Platform::ScopedConnection entered;
    Platform::ScopedConnection left;
};

} // namespace Oozeway::Logic::GameField
