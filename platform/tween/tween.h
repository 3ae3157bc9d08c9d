#pragma once

#include "platform/math/vector.h"
#include "platform/render/color.h"
#include "platform/tween/ease.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Platform {

class CanvasGroup;
class Engine;
class Graphic;
class SceneObject;
class Transform;

enum class LoopType { Restart, Yoyo };
/// Fast turns the shortest way to the end angles; FullAngle turns through every degree of the
/// difference (to -360 it spins once).
enum class RotateMode { Fast, FullAngle };

/// A running change of a value over time: after its delay it moves its target from the value it has
/// when the tween starts to the end value, eased, once or in loops, then calls its completion callback.
/// Tweens advance once per frame in the engine's per-frame stage (after the updates and routines) by the
/// frame's game time (time scale applied) or, with SetUpdate(true), real time. A tween starts advancing
/// in the frame after it was created. When its target is destroyed it ends quietly, without callbacks.
/// Setters return the tween for chaining. Main thread only.
class Tween {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease value);
    Tween& SetDelay(float seconds);
    /// Number of passes (-1: forever); Yoyo plays every second pass backwards.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    /// Real time instead of game time.
    Tween& SetUpdate(bool unscaledTime);
    /// When off, the tween stays after completing so it can be played again (tween animation components).
    Tween& SetAutoKill(bool value);
    /// Called once when the tween completes playing forward.
    Tween& OnComplete(std::function<void()> callback);
    /// Called when a tween played backwards reaches its start.
    Tween& OnRewind(std::function<void()> callback);
    /// Called after every advance that changed the value.
    Tween& OnUpdate(std::function<void()> callback);

    void Play();
    void Pause();
    void PlayForward();
    void PlayBackwards();
    /// From the start again (with the delay), playing forward.
    void Restart();
    /// Back to the start value, paused.
    void Rewind();
    /// Jumps to the end and completes.
    void Complete();
    /// Stops it for good, without callbacks.
    void Kill();

    bool IsActive() const { return !killed; }
    bool IsPlaying() const { return !killed && playing; }
    bool IsComplete() const { return completed; }
    bool IsBackwards() const { return backwards; }
    float Duration() const { return duration; }
    Ease GetEase() const { return ease; }
    /// Time into the passes (after the delay), in seconds.
    double Elapsed() const { return position; }

    /// For the tween manager.
    void Advance(double gameDelta, double realDelta);
    bool TargetAlive() const;
    std::int64_t CreatedOnFrame() const { return createdOnFrame; }
    const SceneObject* Owner() const { return owner; }

protected:
    Tween(float duration, std::weak_ptr<void> target);
    /// Reads the start value; called once, when the delay has passed.
    virtual void Begin() {}
    /// Sets the value for eased progress `t` of the current pass.
    virtual void Apply(float t) = 0;

private:
    double TotalTime() const;
    void ApplyPosition();
    void EnsureBegun();

    float duration;
    std::weak_ptr<void> target;
    Ease ease = Ease::Unset;
    float delay = 0;
    double delayLeft = 0;
    double position = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    bool autoKill = true;
    bool playing = true;
    bool backwards = false;
    bool begun = false;
    bool completed = false;
    bool killed = false;
    std::int64_t createdOnFrame = 0;
    const SceneObject* owner = nullptr;
    friend class Tweens;
    std::function<void()> onComplete;
    std::function<void()> onRewind;
    std::function<void()> onUpdate;
};

using TweenHandle = std::shared_ptr<Tween>;

/// Starting tweens on the current engine. The end values are absolute (world position for Move, local
/// for LocalMove, local scale for Scale, Euler degrees for Rotate). Main thread only.
class Tweens {
public:
    static TweenHandle Move(Transform& target, const Vector3& end, float duration);
    static TweenHandle LocalMove(Transform& target, const Vector3& end, float duration);
    static TweenHandle LocalMoveY(Transform& target, float end, float duration);
    static TweenHandle Scale(Transform& target, const Vector3& end, float duration);
    static TweenHandle Scale(Transform& target, float end, float duration) {
        return Scale(target, Vector3(end, end, end), duration);
    }
    /// World rotation to Euler angles.
    static TweenHandle Rotate(Transform& target, const Vector3& endDegrees, float duration,
                              RotateMode mode = RotateMode::Fast);
    static TweenHandle LocalRotate(Transform& target, const Vector3& endDegrees, float duration,
                                   RotateMode mode = RotateMode::Fast);
    /// Swings the local position, scale or rotation out by `punch` and back, `vibrato` times, returning
    /// to where it was; elasticity 0..1 is how far each swing goes past the rest value.
    static TweenHandle PunchPosition(Transform& target, const Vector3& punch, float duration,
                                     int vibrato = 10, float elasticity = 1);
    static TweenHandle PunchScale(Transform& target, const Vector3& punch, float duration, int vibrato = 10,
                                  float elasticity = 1);
    static TweenHandle PunchRotation(Transform& target, const Vector3& punch, float duration,
                                     int vibrato = 10, float elasticity = 1);
    /// Shakes the local position, scale or rotation by up to `strength`, `vibrato` times a second, each
    /// shake turned by up to `randomness` degrees from the opposite of the last, fading out; it ends
    /// where it began. The shake pattern is the same on every run.
    static TweenHandle ShakePosition(Transform& target, float duration, const Vector3& strength,
                                     int vibrato = 10, float randomness = 90, bool fadeOut = true);
    static TweenHandle ShakeScale(Transform& target, float duration, const Vector3& strength,
                                  int vibrato = 10, float randomness = 90, bool fadeOut = true);
    static TweenHandle ShakeRotation(Transform& target, float duration, const Vector3& strength,
                                     int vibrato = 10, float randomness = 90, bool fadeOut = true);
    static TweenHandle Fade(Graphic& target, float endAlpha, float duration);
    static TweenHandle Color(Graphic& target, Platform::Color end, float duration);
    static TweenHandle Fade(CanvasGroup& target, float endAlpha, float duration);
    /// A float value reached through a getter and setter, alive as long as `owner` (a life token).
    static TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float end,
                          float duration, std::weak_ptr<void> owner);

    /// Kills every tween of this object (its transform, graphics and groups); with complete, they jump to
    /// their end and complete first.
    static int Kill(SceneObject& target, bool complete = false);
    /// Tweens alive on the current engine.
    static int ActiveCount();
    /// Registers a tween built elsewhere (tween animation components) with the current engine, as a tween
    /// of `object` for Kill.
    static TweenHandle Add(TweenHandle tween, const SceneObject* object);
};

} // namespace Platform
