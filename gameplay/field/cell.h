#pragma once

#include "gameplay/field/placeable.h"
#include "platform/core/event.h"
#include "platform/scene/object.h"

namespace Oozeway::Logic::GameField {

/// One grid position of the field. Holds at most one placeable and listens to that placeable's Removed
/// event only. Main thread only.
class ICell {
public:
    virtual ~ICell() = default;

    /// A placeable is present and it is an obstacle.
    virtual bool IsBusy() const = 0;
    /// The placeable standing on the cell, or null.
    virtual IPlaceable* CurrentPlaceble() const = 0;
    /// Stores the value directly: no subscription, no event.
    virtual void SetCurrentPlaceble(IPlaceable* placeable) = 0;
    /// Raised by Place with the placed object (never for null). Cell views centre the object on it.
    virtual Platform::Event<IPlaceable&>& SomethingPlaced() = 0;
    /// Makes `placeable` the current one (null empties the cell) and raises SomethingPlaced for a
    /// present one, also when it is already the current one.
    virtual void Place(IPlaceable* placeable) = 0;
    /// Empties the cell without any event.
    virtual void Clear() = 0;
};

/// The field's cell. Owned by its Field; its subscription to the current placeable ends with it.
class Cell final : public ICell {
public:
    Cell() = default;
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;

    bool IsBusy() const override;
    IPlaceable* CurrentPlaceble() const override { return currentPlaceable.Get(); }
    void SetCurrentPlaceble(IPlaceable* placeable) override;
    Platform::Event<IPlaceable&>& SomethingPlaced() override { return somethingPlaced; }
    void Place(IPlaceable* placeable) override;
    void Clear() override { OnPlaceableRmoved(); }

private:
    void OnPlaceableRmoved();

    Platform::Ref<IPlaceable> currentPlaceable;
    Platform::Event<IPlaceable&> somethingPlaced;
    Platform::ScopedConnection placeableRemoved;
};

} // namespace Oozeway::Logic::GameField
