/*
 * Takes a slime through a pair of teleports in two halves joined by trigger events. OnEnter at the
 * entry freezes and shrinks the slime, then moves it to the partner, which is disabled so that the
 * arrival does not start another pass. Leaving the entry's trigger brings OnExit there, which
 * knows the slime by its small scale, grows it again, lets it move on and enables the partner.
 */
#include "gameplay/elements/teleport.h"

#include "framework/services/container.h"
#include "gameplay/elements/teleports_holder.h"
#include "gameplay/slimes/slime.h"
#include "gameplay/sound/game_sounds.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"

namespace Oozeway::Logic::GameField {

using Framekit::Services::Container;
using Platform::Ref;
using Platform::SceneObject;
using Platform::Tweens;
using Sound::GameSound;
using Sound::GameSounds;

namespace {

/// One whole turn of the slime, linearly, over a teleport's half pass.
void Spin(Platform::Transform& slime) {
    // As an orientation -360 degrees equals 0, so the full-angle mode is what makes the slime go
    // round.
    Tweens::LocalRotate(slime, {0, 0, -360}, Teleport::SPIN_SECONDS, Platform::RotateMode::FullAngle)
        ->SetEase(Platform::Ease::Linear);
}

} // namespace

// Links one way only; a pair that works in both directions needs a call on each teleport, or the
// look-up by colour in OnEnter.
void Teleport::LinkTeleport(Teleport* teleport) {
    linkedTeleport = Ref<Teleport>(teleport);
}

void Teleport::OnEnable() {
    TriggeredPlaceable::OnEnable();
    // The holder must be in the Container by now, or this teleport stays out of its lists until it
    // is next enabled. Enabling again is harmless, as the holder skips a teleport it already has.
    if (Container::Contains<::Logic::GameField::TeleportsHolder>()) {
        Container::Get<::Logic::GameField::TeleportsHolder>()->AddTeleport(*this);
    }
}

void Teleport::Start() {
    GetTransform().SetSiblingIndex(2);
    if (SceneObject* f = figure.Get()) {
        if (auto* animation = f->GetComponent<Platform::SkeletonAnimation>()) {
            for (Platform::Slot& slot : animation->GetSkeleton().Slots()) {
                if (slot.Name() != LIGHT_SLOT) {
                    slot.SetColor(teleportColor);
                }
            }
        }
    }
}

void Teleport::OnEnter(SceneObject& other) {
    if (!enable) {
        return;
    }
    auto* slime = other.GetComponent<Slimes::Slime>();
    if (!slime) {
        return;
    }
    GameSounds::PlayUnlessPlaying(GameSound::TeleportEnterSound);
    // Looked up on entry rather than on enabling, when the partner may not have registered yet. A
    // partner that is found is kept for later passes.
    if (!linkedTeleport && Container::Contains<::Logic::GameField::TeleportsHolder>()) {
        linkedTeleport =
            Ref<Teleport>(Container::Get<::Logic::GameField::TeleportsHolder>()->GetLinkedTeleport(*this));
    }
    // Without a partner, or once this move has made its pass, the slime slides over.
    if (!linkedTeleport || !slime->TakeTeleportPass()) {
        return;
    }
    Platform::Transform& t = slime->GetTransform();
    t.SetPosition(GetTransform().Position());
    slime->SetIsPausedOnMove(true);
    Spin(t);
    Ref<Slimes::Slime> slimeRef(slime);
    Ref<Teleport> self(this);
    Tweens::Scale(t, {0, 0, 0}, SPIN_SECONDS)->OnComplete([slimeRef, self] {
        Slimes::Slime* s = slimeRef.Get();
        Teleport* entry = self.Get();
        // The partner is read when the shrink ends, 1.5 s after the entry, so one that has gone by
        // then is noticed here.
        Teleport* partner = entry ? entry->linkedTeleport.Get() : nullptr;
        if (!s || !partner) {
            return;
        }
        s->GetTransform().SetLocalRotation(Platform::Quaternion::Identity());
        s->GetTransform().SetPosition(partner->GetTransform().Position());
        partner->enable = false;
    });
}

void Teleport::OnExit(SceneObject& other) {
    enable = true;
    // A slime that merely slides off has scale 1 and stops here; one that has just been shrunk has
    // scale 0, below 0.11, and goes on to the growing half.
    if (other.GetTransform().LocalScale().x > SHRUNK_SCALE) {
        return;
    }
    GameSounds::PlayUnlessPlaying(GameSound::TeleportExitSound);
    auto* slime = other.GetComponent<Slimes::Slime>();
    if (!slime) {
        return;
    }
    Platform::Transform& t = slime->GetTransform();
    Spin(t);
    Ref<Slimes::Slime> slimeRef(slime);
    Ref<Teleport> self(this);
    Tweens::Scale(t, {1, 1, 1}, SPIN_SECONDS)->OnComplete([slimeRef, self] {
        Slimes::Slime* s = slimeRef.Get();
        if (!s) {
            return;
        }
        s->GetTransform().SetLocalRotation(Platform::Quaternion::Identity());
        s->SetIsPausedOnMove(false);
        if (Teleport* entry = self.Get()) {
            // This runs on the entry teleport, so the one to enable again is reached through the
            // link.
            if (Teleport* partner = entry->linkedTeleport.Get()) {
                partner->enable = true;
            }
        }
    });
}

} // namespace Oozeway::Logic::GameField
