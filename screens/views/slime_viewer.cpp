/*
 * Connects a slime's view to the slime's events and taps, and runs its thought bubble as a small
 * state machine driven by the animation's Complete event. Enabling the bubble enters start; when
 * that completes the sweet appears and idle begins; when idle completes the sweet goes and end
 * plays. The bubble then rests until Show or the next enabling. State names double as animation
 * names, so ToState and OnComplete have to agree on them.
 */
#include "screens/views/slime_viewer.h"

#include "platform/scene/scene_object.h"

namespace Oozeway::View::Slimes {

using Logic::GameField::IPlaceable;
using Logic::Slimes::ISlime;
using Platform::Delegate;
using Platform::Vector2;
using Platform::Vector3;

void SlimeViewer::Awake() {
    BaseTargetViewer<ISlime>::Awake();
    // The slime is looked up on this same object; if there is none, Show receives null and
    // subscribes to nothing.
    Show(GameObject().GetComponent<ISlime>());
}

void SlimeViewer::Show(ISlime* slime) {
    BaseTargetViewer<ISlime>::Show(slime);
    if (!slime) {
        return;
    }
    KeepWhileShown(slime->MoveStart().Connect(Delegate<void(Vector3)>(this, &SlimeViewer::OnMoveStart)));
    KeepWhileShown(slime->Released().Connect(Delegate<void(ISlime&)>(this, &SlimeViewer::OnReleased)));
    KeepWhileShown(slime->MoveFinished().Connect(
        Delegate<void(Vector3, Vector2, IPlaceable&)>(this, &SlimeViewer::OnMoveFinished)));
}

void SlimeViewer::OnPointerClick(Platform::PointerEventData&) {
    if (ISlime* slime = Target(); slime && !released) {
        slime->ShowThinks();
    }
}

void SlimeViewer::OnMoveFinished(Vector3, Vector2, IPlaceable&) {
    GetTransform().SetLocalScale({1, 1, 1});
}

} // namespace Oozeway::View::Slimes

namespace Oozeway::Logic::Slimes {

using Platform::Delegate;

void SlimeThinks::OnEnable() {
    if (Platform::SkeletonAnimation* animation = skeletonGraphic.Get()) {
        // Connected before ToState plays the first animation, so that its completion is not
        // missed.
        animationComplete = animation->Complete.Connect(
            Delegate<void(const Platform::TrackEntry&)>(this, &SlimeThinks::OnComplete));
    }
    ToState(States::start);
}

void SlimeThinks::OnDisable() {
    delayedCall.Dispose();
    animationComplete.Disconnect();
}

void SlimeThinks::ToState(States value) {
    delayedCall.Dispose();
    state = value;
    if (Platform::SkeletonAnimation* animation = skeletonGraphic.Get()) {
        animation->ClearTracks();
        // Looping is off, so each animation runs once and its completion moves the bubble on. A
        // new state needs an animation of the same name and an entry in the EnumNames list.
        animation->SetAnimation(0, std::string(Platform::EnumToString(value)), false);
    }
}

void SlimeThinks::SetSweetsShown(bool shown) {
    if (Platform::Image* image = sweets.Get()) {
        image->SetEnabled(shown);
    }
}

bool SlimeThinks::SweetsShown() const {
    Platform::Image* image = sweets.Get();
    return image && image->Enabled();
}

void SlimeThinks::OnComplete(const Platform::TrackEntry& entry) {
    const std::string& name = entry.AnimationName();
    // No new state is entered here, which is what stops the cycle.
    if (name == "end") {
        SetSweetsShown(false);
    } else if (name == "start") {
        SetSweetsShown(true);
        ToState(States::idle);
    } else if (name == "idle") {
        SetSweetsShown(false);
        ToState(States::end);
    }
}

void SlimeThinks::Show() {
    // The choice follows the sweet, not the state. A tap during start plays start again; a tap
    // during idle plays end with the sweet still visible until it completes, so a second tap then
    // restarts end.
    ToState(SweetsShown() ? States::end : States::start);
}

void SlimeThinks::Hide() {
    delayedCall.Dispose();
    if (Platform::SkeletonAnimation* animation = skeletonGraphic.Get()) {
        animation->GetTransform().SetLocalScale({0, 0, 0});
    }
}

} // namespace Oozeway::Logic::Slimes
