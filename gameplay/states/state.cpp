/*
 * Applies what a field element does to an object entering it: spikes kill a slime, and the black
 * hole passes the object to BlackHole::Swallow.
 */
#include "gameplay/states/state.h"

#include "gameplay/elements/black_hole.h"
#include "gameplay/slimes/islime.h"
#include "platform/core/random.h"
#include "platform/scene/scene_object.h"

namespace Oozeway::Logic::States {

void SpikeState::Init(IAnimator* animator) {
    if (animator) {
        // Range excludes its upper bound, hence the + 1: Range(1, 6) yields 1 to 5.
        animator->SetInteger("State", Platform::Random::Range(1, SPIKES_ANIMATIONS_COUNT + 1));
    }
}

void SpikeState::OnEnter(Platform::SceneObject& other, Platform::Transform& transform) {
    auto* slime = other.GetComponent<Slimes::ISlime>();
    // Objects that are no slime, and destroyers, pass over the spikes unharmed.
    if (!slime || slime->Color() == Slimes::SlimeColor::Destroyer) {
        return;
    }
    other.GetTransform().SetSiblingIndex(transform.GetSiblingIndex() - 1);
    other.GetTransform().SetPosition(transform.Position());
    slime->Die();
}

void BlackHoleState::Init(IAnimator* animator) {
    if (animator) {
        animator->SetInteger("State", 0);
    }
}

void BlackHoleState::OnEnter(Platform::SceneObject& other, Platform::Transform& transform) {
    GameField::BlackHole::Swallow(other, transform);
}

} // namespace Oozeway::Logic::States
