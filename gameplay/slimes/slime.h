#pragma once

#include "framework/additions/collider_trigger2d.h"
#include "framework/view/viewer_interfaces.h"
#include "gameplay/field/placeable.h"
#include "gameplay/slimes/islime.h"
#include "gameplay/slimes/thought_bubble.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/core/enum_names.h"
#include "platform/physics/collider2d.h"
#include "platform/scene/scheduler.h"
#include "rules/slime_motion.h"

#include <cstdint>
#include <vector>

namespace Oozeway::Logic::Slimes {

/// The slime component: a placeable that slides by its transform (a kinematic body), accelerating, and
/// stops where an obstacle-layer collider blocks it. Its trigger relay, collider and figure are set by
/// its template (or found on its object when it wakes). All hooks and events run on the main thread.
class Slime : public GameField::Placeable, public ISlime {
public:
    /// The animations a slime plays; each value's name is the animation's name.
    enum class States : std::int32_t { eat = 0, sad_loop = 1, sleep_loop = 2, wait = 3 };

    /// Full speed (units per second), acceleration time, the blocking layer, the idle delay bound, the probe
    /// length.
    static constexpr float SPEED = Rules::SLIME_SPEED;
    static constexpr float accTime = Rules::SLIME_ACCELERATION_SECONDS;
    static constexpr int OBSTACLE_LAYER = 8;
    static constexpr float MAX_ANIMATION_DELAY = 5.0f;
    static constexpr float PROBE_DISTANCE = 3.0f;

    /// Designer-set colour (or the first Init); the trigger relay and the collider of the slime's own object.
    SlimeColor color = SlimeColor::Green;
    Platform::Ref<Framekit::Additions::ColliderTrigger2D> trigger;
    Platform::Ref<Platform::Collider2D> slimeCollider;
    /// The object drawn for the slime (with its skeletal animation, if any); squashed and stretched
    /// while moving.
    Platform::Ref<Platform::SceneObject> figure;
    /// Stretch factors while moving; the figure's scale at rest, taken from the figure at start.
    Platform::Vector3 motionScale{1.1f, 0.8f, 1.0f};
    Platform::Vector3 originalScale{1, 1, 1};

    /// The first call sets the colour; later calls do nothing.
    void Init(SlimeColor value);
    /// Ends the running move at once, without MoveFinished.
    void StopMove();
    /// A black hole swallows the slime: the move ends as with StopMove, but the slime counts as moving
    /// until it dies or moves again, so that no other slime is swiped while it falls.
    void Fall();
    /// Asked by a teleport that would take the slime: true for the first pass of a move (and counts it),
    /// false once the move has made one, so that teleports cannot keep a slime moving for ever.
    bool TakeTeleportPass();
    /// The trigger relay's handler while moving: an obstacle-layer object stops the move.
    virtual void OnSomethingEnter(Platform::SceneObject& other);

    /// Set by the destroyer's collisions and black holes: the end of the move deactivates the slime.
    bool IsDead() const { return isDead; }
    void SetIsDead(bool value) { isDead = value; }
    /// While set (a teleport pass), the move stands still and its acceleration waits.
    bool IsPausedOnMove() const { return isPausedOnMove; }
    void SetIsPausedOnMove(bool value) { isPausedOnMove = value; }
    /// Direction of the current or last move.
    Platform::Vector2 Direction() const { return direction; }
    void SetDirection(Platform::Vector2 value) { direction = value; }
    /// Seconds of the running move, counted in physics steps while not paused.
    float MoveTimer() const { return moveTimer; }

    Platform::Event<Platform::Vector3>& MoveStart() override { return moveStart; }
    Platform::Event<Platform::Vector3, Platform::Vector2, GameField::IPlaceable&>& MoveFinished() override {
        return moveFinished;
    }
    Platform::Event<View::Gui::LoseReason>& Died() override { return died; }
    Platform::Event<ISlime&>& Released() override { return released; }
    SlimeColor Color() const override { return color; }
    bool IsMoving() const override { return isMoving; }
    Platform::Transform& Transform() const override { return GetTransform(); }
    void Move(Platform::Vector2 moveDirection) override;
    void Die() override;
    void Exit() override;
    void ShowThinks() override;
    void ShowEat() override;
    void OnSlimeDie() override;
    void SetVisible(bool visible) override;
    void ReversMove() override;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Set while the running move may go on; cleared to stop it at the next physics step.
    bool move = false;
    bool isDead = false;

private:
    Platform::Routine MoveRoutine(Platform::Vector2 moveDirection, std::uint64_t generation);
    void StartMoveRoutine(Platform::Vector2 moveDirection);
    void StopMoveRoutine();
    void SubscribeTrigger();
    void OnTriggerWhileMoving(Platform::SceneObject& other);
    void OnContactBegins(Platform::SceneObject& other);
    void OnContactEnds(Platform::SceneObject& other);
    void ToState(States state, bool loop);
    void OnAnimationComplete(const Platform::TrackEntry& entry);
    void SubscribeAnimation();
    void SetFigureScale(const Platform::Vector3& scale);
    Platform::SkeletonAnimation* Animation() const;
    IThoughtBubble* ThoughtBubble() const;

    Platform::Event<Platform::Vector3> moveStart;
    Platform::Event<Platform::Vector3, Platform::Vector2, GameField::IPlaceable&> moveFinished;
    Platform::Event<View::Gui::LoseReason> died;
    Platform::Event<ISlime&> released;

    bool isMoving = false;
    bool isInited = false;
    bool isPausedOnMove = false;
    // The trigger relay's enters while a move runs; the figure's animation completions while idle-cycling.
    Platform::ScopedConnection somethingEntered;
    Platform::ScopedConnection animationCompleted;
    Platform::Disposable delayedCall;
    // Obstacle-layer objects the slime overlaps now, kept from its trigger relay while it is enabled; a
    // reversal copies them: what already overlapped the slime when it turned round cannot stop it again.
    std::vector<Platform::Ref<Platform::SceneObject>> touching;
    std::vector<Platform::Ref<Platform::SceneObject>> overlappedAtReversal;
    Platform::ScopedConnection contactBegins;
    Platform::ScopedConnection contactEnds;
    bool teleportPassed = false;
    float moveTimer = 0;
    Platform::Vector2 direction{};
    Platform::RoutineHandle moveRoutine;
    // A move started inside the previous move's MoveFinished (a reversal) must not be ended by the rest
    // of that previous routine, so each routine knows which move it runs.
    std::uint64_t moveGeneration = 0;
};

} // namespace Oozeway::Logic::Slimes

template <>
inline constexpr auto Platform::EnumNames<Oozeway::Logic::Slimes::Slime::States> =
    Platform::Names("eat", "sad_loop", "sleep_loop", "wait");
