#pragma once

#include "framework/view/viewer.h"
#include "gameplay/slimes/islime.h"
#include "gameplay/slimes/thought_bubble.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/core/disposable.h"
#include "platform/core/enum_names.h"
#include "platform/render/image.h"
#include "platform/scene/scheduler.h"
#include "platform/ui/event_system.h"

#include <cstdint>
#include <vector>

namespace Oozeway::View::Slimes {

/// The view of one slime, on the slime's own object: shows itself with that slime when created, opens
/// the slime's thought bubble on a tap until the slime has escaped, and resets its scale after each move.
/// The slime shows and hides it through ISlime::SetVisible. Main thread only.
class SlimeViewer : public Framekit::View::BaseTargetViewer<Logic::Slimes::ISlime>,
                    public Platform::IPointerClickHandler,
                    public Platform::IBeginDragHandler,
                    public Platform::IDragHandler,
                    public Platform::IEndDragHandler {
public:
    /// The slime's animation triggers, by name; not driven by the view.
    enum class Triggers : std::int32_t {
        Idle = 0,
        SideIdle = 1,
        Touched = 2,
        DownMove = 3,
        UpMove = 4,
        HorizontalMove = 5
    };

    /// Set once the slime reported Released (it left the field through its exit); never cleared.
    bool released = false;
    std::vector<Triggers> idleTriggers{Triggers::Idle, Triggers::SideIdle};

    using BaseTargetViewer<Logic::Slimes::ISlime>::Show;
    void Show(Logic::Slimes::ISlime* slime) override;

    void OnPointerClick(Platform::PointerEventData& data) override;
    void OnBeginDrag(Platform::PointerEventData&) override {}
    void OnDrag(Platform::PointerEventData&) override {}
    void OnEndDrag(Platform::PointerEventData&) override {}
    void SetTransition(Triggers) {}

protected:
    void Awake() override;

private:
    void OnMoveStart(Platform::Vector3) {}
    void OnMoveFinished(Platform::Vector3, Platform::Vector2, Logic::GameField::IPlaceable&);
    void OnReleased(Logic::Slimes::ISlime&) { released = true; }
};

} // namespace Oozeway::View::Slimes

namespace Oozeway::Logic::Slimes {

/// The thought bubble over a slime: when enabled it plays "start", shows the wanted sweet during "idle"
/// and closes with "end"; a tap while the sweet shows closes it, otherwise opens it again. A scene
/// component on a child of the slime. Main thread only.
class SlimeThinks : public Platform::Component, public IThoughtBubble {
public:
    /// The animation played for each state has the state's name.
    enum class States : std::int32_t { end = 0, idle = 1, start = 2 };

    /// The bubble's content and its figure.
    Platform::Ref<Platform::Image> sweets;
    Platform::Ref<Platform::SkeletonAnimation> skeletonGraphic;

    void Show() override;
    /// Ends the pending call and shrinks the bubble to nothing (the slime exits).
    void Hide() override;
    /// The state last entered.
    States State() const { return state; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ToState(States value);
    void OnComplete(const Platform::TrackEntry& entry);
    void SetSweetsShown(bool shown);
    bool SweetsShown() const;

    Platform::Disposable delayedCall;
    States state = States::end;
    Platform::ScopedConnection animationComplete;
};

} // namespace Oozeway::Logic::Slimes

template <>
inline constexpr auto Platform::EnumNames<Oozeway::Logic::Slimes::SlimeThinks::States> =
    Platform::Names("end", "idle", "start");
