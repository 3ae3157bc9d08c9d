/*
 * Centres an entering slime on the hole, starts its fall and shrinks it with a tween, whose
 * completion then either kills it or sends it on. Objects without an ISlime are ignored.
 */
#include "gameplay/elements/black_hole.h"

#include "gameplay/slimes/slime.h"
#include "gameplay/sound/game_sounds.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"

namespace Oozeway::Logic::GameField {

void BlackHole::OnEnter(Platform::SceneObject& other) {
    Swallow(other, GetTransform());
}

void BlackHole::Swallow(Platform::SceneObject& other, Platform::Transform& hole) {
    auto* slime = other.GetComponent<Slimes::ISlime>();
    if (!slime) {
        return;
    }
    other.GetTransform().SetPosition(hole.Position());
    // Fall belongs to the slime component; every ISlime is one.
    auto* component = other.GetComponent<Slimes::Slime>();
    if (component) {
        component->Fall();
    }
    Sound::GameSounds::Play(Sound::GameSound::FallingSound);
    // The callback runs a second later, when the slime may already be gone, so it holds a Ref and
    // checks it instead of keeping a raw pointer.
    Platform::Ref<Slimes::Slime> slimeRef(component);
    Platform::Tweens::Scale(other.GetTransform(), hole.LocalScale() / 100.0f, SWALLOW_SECONDS)
        ->OnComplete([slimeRef] {
            Slimes::Slime* s = slimeRef.Get();
            if (!s) {
                return;
            }
            if (s->Color() != Slimes::SlimeColor::Destroyer) {
                s->Die();
            } else {
                // The old move is stopped before a new one starts in the same direction.
                s->StopMove();
                s->SetIsDead(true);
                s->Move(s->Direction());
            }
        });
}

} // namespace Oozeway::Logic::GameField
