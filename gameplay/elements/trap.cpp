/*
 * Hands whatever enters a trap to its spike state, which decides the reaction, and takes the trap
 * out of play or puts it back.
 */
#include "gameplay/elements/trap.h"

#include "gameplay/field/cell.h"
#include "platform/scene/scene_object.h"

namespace Oozeway::Logic::GameField {

// Created here as well as in Start, so OnEnter has a state to call even before Start has run.
Trap::Trap() : state(std::make_unique<States::SpikeState>()) {}

void Trap::Start() {
    state = std::make_unique<States::SpikeState>();
    state->Init(GameObject().GetComponentInChildren<States::IAnimator>(true));
}

void Trap::OnEnter(Platform::SceneObject& other) {
    state->OnEnter(other, GetTransform());
}

void Trap::Activate(ICell& cell) {
    GameObject().SetActive(true);
    cell.Place(this);
}

void Trap::Deactivate() {
    GameObject().SetActive(false);
    destroyed(*this, GetTransform().Position());
}

} // namespace Oozeway::Logic::GameField
