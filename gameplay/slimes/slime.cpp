/*
 * Slides a slime with a coroutine that advances its transform once per physics step until `move`
 * is cleared, either by a short ray ahead or by the trigger relay. Move and ReversMove start that
 * routine, which raises moveFinished when it runs out; StopMove, Exit and Die cut it off, so the
 * event is skipped. While isMoving is set, further calls to Move are ignored. Between moves an
 * animation cycle replays the waiting pose after random pauses, until a sleeping or defeated pose
 * ends it.
 */
#include "gameplay/slimes/slime.h"

#include "framework/extensions/behaviour_extensions.h"
#include "gameplay/sound/game_sounds.h"
#include "platform/core/random.h"
#include "platform/physics/physics2d.h"
#include "platform/scene/engine.h"
#include "platform/scene/time.h"

#include <algorithm>
#include <cmath>

namespace Oozeway::Logic::Slimes {

using Platform::Delegate;
using Platform::SceneObject;
using Platform::Vector2;
using Platform::Vector3;
using Sound::GameSound;
using Sound::GameSounds;

void Slime::Init(SlimeColor value) {
    if (isInited) {
        return;
    }
    isInited = true;
    color = value;
}

void Slime::Awake() {
    if (!trigger) {
        trigger = Platform::Ref<Framekit::Additions::ColliderTrigger2D>(
            GameObject().GetComponent<Framekit::Additions::ColliderTrigger2D>());
    }
    if (!slimeCollider) {
        slimeCollider =
            Platform::Ref<Platform::Collider2D>(GameObject().GetComponent<Platform::Collider2D>());
    }
    Framekit::Extensions::BehaviourExtensions::Check(*this, "trigger", static_cast<bool>(trigger));
    Framekit::Extensions::BehaviourExtensions::Check(*this, "slimeCollider",
                                                     static_cast<bool>(slimeCollider));
}

void Slime::Start() {
    if (SceneObject* f = figure.Get()) {
        // Taken before any move, because MoveRoutine stretches the figure relative to this scale
        // and returns to it.
        originalScale = f->GetTransform().LocalScale();
    }
    SubscribeAnimation();
    ToState(States::wait, false);
}

void Slime::OnEnable() {
    if (auto* relay = trigger.Get()) {
        contactBegins =
            relay->TriggerEnter.Connect(Delegate<void(SceneObject&)>(this, &Slime::OnContactBegins));
        contactEnds = relay->TriggerExit.Connect(Delegate<void(SceneObject&)>(this, &Slime::OnContactEnds));
    }
}

void Slime::OnDisable() {
    delayedCall.Dispose();
    animationCompleted.Disconnect();
    contactBegins.Disconnect();
    contactEnds.Disconnect();
    // With the relay disconnected no exits arrive, so old entries would linger and a later
    // reversal would wrongly ignore those objects.
    touching.clear();
}

void Slime::OnContactBegins(SceneObject& other) {
    if (other.Layer() == OBSTACLE_LAYER) {
        touching.emplace_back(other);
    }
}

void Slime::OnContactEnds(SceneObject& other) {
    auto found = std::find(touching.begin(), touching.end(), Platform::Ref<SceneObject>(other));
    if (found != touching.end()) {
        touching.erase(found);
    }
}

Platform::SkeletonAnimation* Slime::Animation() const {
    SceneObject* f = figure.Get();
    return f ? f->GetComponent<Platform::SkeletonAnimation>() : nullptr;
}

IThoughtBubble* Slime::ThoughtBubble() const {
    return GameObject().GetComponentInChildren<IThoughtBubble>(true);
}

void Slime::SetFigureScale(const Vector3& scale) {
    if (SceneObject* f = figure.Get()) {
        f->GetTransform().SetLocalScale(scale);
    }
}

void Slime::SubscribeAnimation() {
    if (Platform::SkeletonAnimation* animation = Animation(); animation && !animationCompleted.Connected()) {
        animationCompleted = animation->Complete.Connect(
            Delegate<void(const Platform::TrackEntry&)>(this, &Slime::OnAnimationComplete));
    }
}

void Slime::ToState(States state, bool loop) {
    // A pending return to the waiting pose would otherwise fire later and replace the animation
    // set here.
    delayedCall.Dispose();
    if (Platform::SkeletonAnimation* animation = Animation()) {
        animation->ClearTracks();
        animation->SetAnimation(0, std::string(Platform::EnumToString(state)), loop);
    }
}

// Keeps the idle cycle going: each completion plays "wait" once more after 0 to 5 seconds, and
// that completion leads back here. The same path takes the slime from "eat" back to "wait".
// Looping poses must disconnect this handler first, or they would be replaced.
void Slime::OnAnimationComplete(const Platform::TrackEntry&) {
    Platform::Ref<Slime> self(this);
    delayedCall = GameObject().GetEngine().GetScheduler().Schedule(
        Platform::Random::Range(0.0f, MAX_ANIMATION_DELAY), [self] {
            if (Slime* slime = self.Get()) {
                slime->ToState(States::wait, false);
            }
        });
}

void Slime::SubscribeTrigger() {
    // The Connected check keeps a single subscription, so one contact is not handled twice.
    if (auto* relay = trigger.Get(); relay && !somethingEntered.Connected()) {
        somethingEntered =
            relay->TriggerEnter.Connect(Delegate<void(SceneObject&)>(this, &Slime::OnTriggerWhileMoving));
    }
}

void Slime::OnTriggerWhileMoving(SceneObject& other) {
    // After a reversal the collider is switched off and on, so the wall being left can report a
    // fresh enter. Without this filter it would stop the slime again at once.
    if (std::find(overlappedAtReversal.begin(), overlappedAtReversal.end(),
                  Platform::Ref<SceneObject>(other)) == overlappedAtReversal.end()) {
        OnSomethingEnter(other);
    }
}

void Slime::OnSomethingEnter(SceneObject& other) {
    if (other.Layer() == OBSTACLE_LAYER) {
        // Only the flag is cleared; the routine sees it at its next loop check and still finishes
        // with moveFinished.
        move = false;
    }
}

void Slime::StartMoveRoutine(Vector2 moveDirection) {
    StopMoveRoutine();
    moveRoutine = StartRoutine(MoveRoutine(moveDirection, ++moveGeneration));
}

void Slime::StopMoveRoutine() {
    StopRoutine(moveRoutine);
    moveRoutine = {};
}

void Slime::Move(Vector2 moveDirection) {
    if (isMoving) {
        return;
    }
    GameSounds::PlayUnlessPlaying(GameSound::StopSound);
    // Set before the routine starts, because the routine runs up to its first wait inside that
    // call and moveStart handlers must already see a moving slime.
    isMoving = true;
    overlappedAtReversal.clear();
    StartMoveRoutine(moveDirection);
    Remove();
}

void Slime::StopMove() {
    somethingEntered.Disconnect();
    StopMoveRoutine();
    isMoving = false;
}

void Slime::Fall() {
    StopMove();
    isMoving = true;
}

bool Slime::TakeTeleportPass() {
    if (teleportPassed) {
        return false;
    }
    teleportPassed = true;
    return true;
}

Platform::Routine Slime::MoveRoutine(Vector2 moveDirection, std::uint64_t generation) {
    direction = moveDirection;
    moveStart(GetTransform().Position());
    move = true;
    // Each move gets its own teleport pass, a reversal included, since that also runs through
    // here.
    teleportPassed = false;
    SubscribeTrigger();
    moveTimer = 0;
    // Only horizontal moves turn the figure; a vertical one keeps the previous facing.
    if (direction.y == 0) {
        if (Platform::SkeletonAnimation* animation = Animation()) {
            animation->GetSkeleton().SetScaleX(direction.x > 0 ? -1.0f : 1.0f);
        }
    }
    co_await Platform::WaitForNextFrame{};
    while (move) {
        if (!isPausedOnMove) {
            float dt = Platform::Time::FixedDeltaTime();
            moveTimer += dt;
            // The speed factor grows as the square root of 2t and meets 1 exactly at accTime:
            // 0.125 s gives 0.5, or 750 units per second, and 0.5 s gives 1. Changing accTime
            // alone would make the speed jump.
            float a = moveTimer < accTime ? std::sqrt(2 * moveTimer) : 1.0f;
            Vector2 step = direction * (SPEED * a * dt);
            auto hit = Platform::Physics2D::Raycast(GetTransform().Position().XY(), step, PROBE_DISTANCE,
                                                    Platform::ALL_LAYERS, &GameObject());
            // On a hit the slime stays where it is for this step instead of entering the obstacle.
            if (hit && hit.collider->GameObject().Layer() == OBSTACLE_LAYER) {
                move = false;
            } else {
                Vector3 local = GetTransform().LocalPosition();
                GetTransform().SetLocalPosition({local.x + step.x, local.y + step.y, local.z});
            }
            Vector3 target{originalScale.x * motionScale.x, originalScale.y * motionScale.y, motionScale.z};
            // The stretch follows the direction of travel: 1.1 by 0.8 for a horizontal move
            // becomes 0.8 by 1.1 for a vertical one.
            if (direction.Normalized().y != 0) {
                target = {target.y, target.x, 0};
            }
            if (SceneObject* f = figure.Get()) {
                Platform::Transform& ft = f->GetTransform();
                // The clamp prevents overshooting the target. With a 0.02 s step the first factor
                // is 0.2, giving 0.2 × 0.02 × 1500 = 6, so the figure takes the full stretch
                // immediately.
                float k = std::clamp(a * dt * SPEED, 0.0f, 1.0f);
                ft.SetLocalScale(Vector3::Lerp(ft.LocalScale(), target, k));
            }
        }
        co_await Platform::WaitForFixedUpdate{};
        // Restored after every step, so the figure is at its resting scale whenever the loop ends.
        SetFigureScale(originalScale);
    }
    somethingEntered.Disconnect();
    co_await Platform::WaitForNextFrame{};
    co_await Platform::WaitForEndOfFrame{};
    // isMoving is still true here, so a handler calling Move is ignored; ReversMove works because
    // it bypasses that check.
    moveFinished(GetTransform().Position(), moveDirection, *this);
    if (generation != moveGeneration) {
        co_return; // a handler started the next move (a reversal); that move owns the state now
    }
    if (isDead) {
        GameObject().SetActive(false);
        released(*this);
    }
    isMoving = false;
}

void Slime::ReversMove() {
    // Copied before the collider is switched off, since that can report exits that remove entries
    // from `touching`.
    overlappedAtReversal = touching;
    StopMove();
    // Off and on again, so that the physics engine reports the slime's current overlaps afresh: the
    // teleport it stands on takes it again, a breakable wall it leans on counts one more bump.
    if (Platform::Collider2D* collider = slimeCollider.Get()) {
        collider->SetEnabled(false);
        collider->SetEnabled(true);
    }
    isMoving = true;
    // The new routine stores the negated direction, so a second reversal goes the original way
    // again: (1, 0), (-1, 0), (1, 0).
    StartMoveRoutine(-direction);
    Remove();
}

void Slime::Die() {
    // Handlers run before the move is stopped, so they still see the slime's moving state.
    died(View::Gui::LoseReason::DieOnSpikes);
    // Stopping the routine skips its own scale reset, so a slime caught mid-stretch is restored
    // here.
    SetFigureScale(originalScale);
    StopMove();
    animationCompleted.Disconnect();
    GameSounds::StopIfPlaying(GameSound::FallingSound);
    GameSounds::Stop(GameSound::MainMusic);
    GameSounds::PlayUnlessPlaying(GameSound::Die);
}

void Slime::Exit() {
    StopMoveRoutine();
    somethingEntered.Disconnect();
    SetFigureScale(originalScale);
    if (IThoughtBubble* bubble = ThoughtBubble()) {
        bubble->Hide();
    }
    // Cleared before `released` is raised, so its handlers see a resting slime.
    isMoving = false;
    delayedCall.Dispose();
    ToState(States::eat, false);
    released(*this);
}

void Slime::ShowThinks() {
    if (IThoughtBubble* bubble = ThoughtBubble()) {
        bubble->Show();
    }
}

void Slime::ShowEat() {
    Framekit::Extensions::BehaviourExtensions::DelayedCall(*this, 1.5f, [this] {
        // Must precede the sleeping loop, whose completion would otherwise schedule a return to
        // "wait".
        animationCompleted.Disconnect();
        GetTransform().SetLocalScale({1, 1, 1});
        if (Platform::Collider2D* collider = slimeCollider.Get()) {
            collider->SetEnabled(true);
        }
        ToState(States::sleep_loop, true);
    });
}

void Slime::OnSlimeDie() {
    somethingEntered.Disconnect();
    // The defeated pose loops too, so the idle cycle and its pending delay are both ended first.
    animationCompleted.Disconnect();
    delayedCall.Dispose();
    ToState(States::sad_loop, true);
}

void Slime::SetVisible(bool visible) {
    auto* viewer = GameObject().GetComponent<Framekit::View::ITargetViewer>();
    if (!viewer) {
        return;
    }
    if (visible) {
        viewer->Show(Framekit::View::DisplayTarget(static_cast<Framekit::View::Displayable&>(*this)));
    } else {
        viewer->Hide();
    }
}

} // namespace Oozeway::Logic::Slimes
