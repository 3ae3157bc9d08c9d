#pragma once

#include "gameplay/field/placeable.h"
#include "gameplay/states/state.h"

#include <memory>

namespace Oozeway::Logic::GameField {

/// A spike trap: passed into, not stopped at; a normal slime that enters dies on it. The destroyer
/// slime removes it instead (Deactivate raises Destroyed, which undo records).
class Trap : public TriggeredPlaceable {
public:
    /// A trap with its spike reaction.
    Trap();
    void OnEnter(Platform::SceneObject& other) override;
    void Activate(ICell& cell) override;
    void Deactivate() override;

protected:
    void Start() override;

private:
    std::unique_ptr<States::IState> state;
};

} // namespace Oozeway::Logic::GameField
