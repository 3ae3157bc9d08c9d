/*
 * Moves values over time on the engine's frame clock. The factory functions wrap a getter, a
 * setter and a blend function in a tween object and hand it to the manager of the current engine,
 * which advances it on later frames. Each advance spends the delay, moves a position in seconds,
 * turns that into eased progress and passes it to the virtual Apply, which writes the target. The
 * setters hold raw pointers to their targets, so the tween checks a weak life token before it
 * reads or writes through them. Ending a tween sets a flag, and the manager drops flagged tweens
 * after its pass.
 */
#include "platform/tween/tween.h"

#include "platform/render/canvas.h"
#include "platform/render/graphic.h"
#include "platform/scene/engine.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace Platform {

Tween::Tween(float duration, std::weak_ptr<void> target)
    : duration(std::max(0.0f, duration)), target(std::move(target)) {
    // Without a current engine the frame stays 0. The manager compares this number with the
    // running frame to hold back a tween's first advance.
    if (Engine::HasCurrent()) {
        createdOnFrame = Engine::Current().GetTime().frameCount;
    }
}

Tween& Tween::SetEase(Ease value) {
    ease = value;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    // A negative delay counts as none. Once the tween has begun, a new delay leaves the current
    // run alone and applies from the next Restart or Rewind.
    delay = std::max(0.0f, seconds);
    if (!begun) {
        delayLeft = delay;
    }
    return *this;
}
Tween& Tween::SetLoops(int count, LoopType type) {
    // Zero passes would leave nothing to play, so it becomes one. A negative count means endless.
    loops = count == 0 ? 1 : count;
    loopType = type;
    return *this;
}
Tween& Tween::SetUpdate(bool unscaledTime) {
    unscaled = unscaledTime;
    return *this;
}
Tween& Tween::SetAutoKill(bool value) {
    autoKill = value;
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    onComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnRewind(std::function<void()> callback) {
    onRewind = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
    onUpdate = std::move(callback);
    return *this;
}

bool Tween::TargetAlive() const {
    return !target.expired();
}

// Length of all passes without the delay: 0.5 s with 3 loops gives 1.5. Endless tweens get a huge
// finite number, so clamping and comparing against it still work.
double Tween::TotalTime() const {
    return loops < 0 ? 1e300 : static_cast<double>(duration) * loops;
}

// The start value is read a single time. Restart and Rewind leave `begun` set, so a replay runs
// from the value first captured, not from wherever the target is now.
void Tween::EnsureBegun() {
    if (!begun && TargetAlive()) {
        begun = true;
        Begin();
    }
}

// Turns `position` into progress within the current pass. With a 2 s duration and Yoyo, position
// 2.5 is pass 1, 0.5 s in, so t = 0.25 is mirrored to 0.75. A zero duration skips the division and
// goes straight to the end value.
void Tween::ApplyPosition() {
    if (!TargetAlive()) {
        return;
    }
    double t = 1;
    if (duration > 0) {
        double total = TotalTime();
        double p = std::clamp(position, 0.0, total);
        int pass = static_cast<int>(std::floor(p / duration));
        double within = p - static_cast<double>(pass) * duration;
        // At the exact end the floor above yields a pass one too high with nothing elapsed, which
        // would show the start value. It is read as the last pass fully played instead; with two
        // Yoyo loops that is pass 1 mirrored, so the tween rests at its start value.
        if (p >= total && loops > 0) {
            pass = loops - 1;
            within = duration;
        }
        t = within / duration;
        if (loopType == LoopType::Yoyo && pass % 2 == 1) {
            t = 1 - t;
        }
    }
    // Easing comes after the mirroring, so a Yoyo pass back retraces the forward curve.
    Apply(Evaluate(ease, static_cast<float>(t)));
}

void Tween::Play() {
    if (!killed) {
        playing = true;
    }
}
void Tween::Pause() {
    playing = false;
}
void Tween::PlayForward() {
    backwards = false;
    Play();
}
// Runs back from the current position. Clearing `completed` lets a later forward run complete and
// call back again, since Complete ignores a tween already marked completed.
void Tween::PlayBackwards() {
    backwards = true;
    completed = false;
    Play();
}
// Has no effect on a killed tween, which includes one that completed with auto-kill on.
void Tween::Restart() {
    if (killed) {
        return;
    }
    position = 0;
    delayLeft = delay;
    completed = false;
    backwards = false;
    playing = true;
    // Shows the start value at once, even while a delay is counted again. Before the first begin
    // no start value has been read, so there is nothing to write.
    if (begun) {
        ApplyPosition();
    }
}
void Tween::Rewind() {
    if (killed) {
        return;
    }
    position = 0;
    delayLeft = delay;
    completed = false;
    playing = false;
    if (begun) {
        ApplyPosition();
    }
}
// An endless tween has no end to jump to and is left running. A tween still in its delay reads its
// start value here first, because Apply blends from it.
void Tween::Complete() {
    if (killed || completed || loops < 0) {
        return;
    }
    EnsureBegun();
    position = TotalTime();
    delayLeft = 0;
    ApplyPosition();
    completed = true;
    playing = false;
    // The state is settled before the callback runs, so a callback may restart a tween that has
    // auto-kill off without its flags being overwritten afterwards. The copy keeps the function
    // alive if the callback replaces it.
    auto callback = onComplete;
    if (autoKill) {
        killed = true;
    }
    // Applying the final value runs a setter that may itself have ended the target, so its life is
    // checked again.
    if (callback && TargetAlive()) {
        callback();
    }
}
// The manager still holds the tween until its next cleanup; the flags make Advance and Play ignore
// it meanwhile.
void Tween::Kill() {
    killed = true;
    playing = false;
}

void Tween::Advance(double gameDelta, double realDelta) {
    if (killed || !playing) {
        return;
    }
    if (!TargetAlive()) {
        Kill();
        return;
    }
    double dt = unscaled ? realDelta : gameDelta;
    if (!backwards) {
        // Time left over from the delay goes into the tween: with 0.010 s of delay left and a
        // 0.016 s frame, 0.006 s is played. A remainder of up to 1e-9 s is rounding and counts as
        // passed.
        if (delayLeft > 0) {
            double used = std::min(delayLeft, dt);
            delayLeft -= used;
            dt -= used;
            if (delayLeft > 1e-9) {
                return;
            }
            delayLeft = 0;
        }
        EnsureBegun();
        position += dt;
        // A whisker of tolerance, so that 60 frames of 1/60 s complete a one-second tween.
        if (loops > 0 && position >= TotalTime() - 1e-7) {
            Complete();
            return;
        }
        ApplyPosition();
    } else {
        EnsureBegun();
        position -= dt;
        // Reaching the start stops the tween but does not kill it, even with auto-kill on, so it
        // can be played forward again. `playing` is cleared before the callback so that the
        // callback can start it anew.
        if (position <= 1e-7) {
            position = 0;
            ApplyPosition();
            playing = false;
            if (auto callback = onRewind) {
                callback();
            }
            return;
        }
        ApplyPosition();
    }
    if (auto callback = onUpdate) {
        callback();
    }
}

namespace {

/// The tweens of one engine, advanced by the engine's every-frame stream; it lives as long as the
/// stream, that is as long as the engine.
struct Manager {
    // Shared ownership lets callers drop their handles while a tween runs. Tweens advance in the
    // order they were added, so of two writing the same value the later one wins.
    std::vector<TweenHandle> tweens;

    void Advance(const TimeState& time) {
        // Callbacks may add tweens and make the vector reallocate, so the loop walks a copy. Its
        // handles also keep each tween alive through its own callback.
        auto snapshot = tweens;
        for (const TweenHandle& tween : snapshot) {
            // A tween made in frame 10 first moves in frame 11, so it is not charged for time that
            // passed before it existed.
            if (tween->CreatedOnFrame() == time.frameCount) {
                continue;
            }
            tween->Advance(time.deltaTime, time.unscaledDeltaTime);
        }
        // Paused tweens, and completed ones with auto-kill off, are still active and stay in the
        // list.
        std::erase_if(tweens, [](const TweenHandle& t) { return !t->IsActive(); });
    }
};

// Weak pointers keep this map from prolonging a manager's life beyond its engine's.
std::map<const Engine*, std::weak_ptr<Manager>>& Managers() {
    static std::map<const Engine*, std::weak_ptr<Manager>> managers;
    return managers;
}

Manager& CurrentManager() {
    Engine& engine = Engine::Current();
    auto& slot = Managers()[&engine];
    // An expired entry counts as missing, so a new engine at the address of an ended one gets its
    // own manager.
    std::shared_ptr<Manager> manager = slot.lock();
    if (!manager) {
        manager = std::make_shared<Manager>();
        slot = manager;
        // The new manager is already in its slot, so this sweep drops the entries of ended engines
        // and keeps the current one.
        std::erase_if(Managers(), [](const auto& entry) { return entry.second.expired(); });
        Managers()[&engine] = manager;
        // The captured shared pointer is the lasting owner of the manager; it keeps the returned
        // reference valid after the local pointer goes away.
        engine.GetScheduler().EveryUpdate([manager, &engine] { manager->Advance(engine.GetTime()); });
    }
    return *manager;
}

// Blends from the value read at Begin to a fixed end. Progress can leave 0..1 with the Back and
// Elastic curves, so the blend function must not clamp it.
template <class T>
class ValueTween : public Tween {
public:
    ValueTween(float duration, std::weak_ptr<void> target, std::function<T()> get,
               std::function<void(const T&)> set, T end, std::function<T(const T&, const T&, float)> lerp)
        : Tween(duration, std::move(target)), get(std::move(get)), set(std::move(set)), end(end),
          lerp(std::move(lerp)) {}

protected:
    void Begin() override { start = get(); }
    void Apply(float t) override { set(lerp(start, end, t)); }

private:
    std::function<T()> get;
    std::function<void(const T&)> set;
    T start{};
    T end;
    std::function<T(const T&, const T&, float)> lerp;
};

// From 0 to 10, t = 1.1 gives 11, which is how overshoot reaches the target.
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}

// Brings an angle difference into -180..180, the shorter way round: from 350 to 10 the difference
// -340 becomes 20, and 190 becomes -170.
float WrapDelta(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180) {
        d -= 360;
    }
    if (d < -180) {
        d += 360;
    }
    return d;
}

/// Adds a time-shaped offset to the start value and ends exactly on it.
class OffsetTween : public Tween {
public:
    OffsetTween(float duration, std::weak_ptr<void> target, std::function<Vector3()> get,
                std::function<void(const Vector3&)> set, std::function<Vector3(float)> offset)
        : Tween(duration, std::move(target)), get(std::move(get)), set(std::move(set)),
          offset(std::move(offset)) {}

protected:
    void Begin() override { start = get(); }
    // Writing `start` itself at the end leaves no rounding residue from the offset.
    void Apply(float t) override { set(t >= 1 ? start : start + offset(t)); }

private:
    std::function<Vector3()> get;
    std::function<void(const Vector3&)> set;
    std::function<Vector3(float)> offset;
    Vector3 start{};
};

// A tween on a transform lives by its game object's token, which guards the raw Transform pointers
// in the getters and setters.
std::weak_ptr<void> TokenOf(Transform& t) {
    return t.GameObject().LifeToken();
}

std::function<Vector3(float)> PunchCurve(const Vector3& punch, int vibrato, float elasticity) {
    float swings = static_cast<float>(std::max(1, vibrato));
    float e = std::clamp(elasticity, 0.0f, 1.0f);
    return [punch, swings, e](float t) {
        float s = std::sin(t * std::numbers::pi_v<float> * swings);
        if (s < 0) {
            s *= e;
        }
        return punch * (s * (1 - t));
    };
}

std::function<Vector3(float)> ShakeCurve(float duration, const Vector3& strength, int vibrato,
                                         float randomness, bool fadeOut) {
    // Ten shakes a second over 0.5 s make 5 steps: four displaced points between two at rest, with
    // fades 1, 0.8, 0.6 and 0.4.
    int steps = std::max(1, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));
    // A fixed pattern: a small deterministic generator seeded by the shake's parameters.
    std::uint64_t state = 0x9e3779b97f4a7c15ull ^ static_cast<std::uint64_t>(steps * 2654435761u);
    // A xorshift generator would stay at zero forever if it reached it; the seed's upper half is
    // untouched by the 32-bit product, so it starts nonzero. The top 24 bits fit a float exactly
    // and give a value in 0..1, 1 excluded.
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<float>(state >> 40) / static_cast<float>(1 << 24);
    };
    std::vector<Vector3> points;
    points.push_back({});
    float angle = next() * 360.0f;
    for (int i = 0; i < steps - 1; ++i) {
        float fade = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(steps) : 1.0f;
        float radians = angle * std::numbers::pi_v<float> / 180.0f;
        points.push_back({strength.x * std::cos(radians) * fade, strength.y * std::sin(radians) * fade,
                          strength.z * std::cos(radians * 0.7f) * fade});
        // Half a turn plus a random part: with randomness 90 the next direction lies 90 to 270
        // degrees on from this one.
        angle = angle + 180.0f + (next() * 2 - 1) * randomness;
    }
    points.push_back({});
    return [points](float t) {
        float f = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(points.size() - 1);
        // With 6 points, t = 0.5 gives f = 2.5, halfway from point 2 to point 3. At t = 1 the cap
        // picks the last segment at its full length rather than reading past the end.
        std::size_t i = std::min(static_cast<std::size_t>(f), points.size() - 2);
        return LerpUnclamped(points[i], points[i + 1], f - static_cast<float>(i));
    };
}

TweenHandle Register(TweenHandle tween, const SceneObject* owner) {
    return Tweens::Add(std::move(tween), owner);
}

TweenHandle Vector(Transform& target, float duration, std::function<Vector3()> get,
                   std::function<void(const Vector3&)> set, Vector3 end) {
    return Register(std::make_shared<ValueTween<Vector3>>(duration, TokenOf(target), std::move(get),
                                                          std::move(set), end, LerpUnclamped),
                    &target.GameObject());
}

TweenHandle Rotation(Transform& target, bool local, const Vector3& end, float duration, RotateMode mode) {
    Transform* t = &target;
    auto get = [t, local] { return local ? t->LocalEulerAngles() : t->EulerAngles(); };
    auto set = [t, local](const Vector3& v) {
        if (local) {
            t->SetLocalEulerAngles(v);
        } else {
            t->SetEulerAngles(v);
        }
    };
    auto lerp = [mode](const Vector3& a, const Vector3& b, float k) {
        if (mode == RotateMode::FullAngle) {
            return LerpUnclamped(a, b, k);
        }
        // The end is reached as start plus the short difference, so 350 to 10 finishes by writing
        // 370, the same direction.
        Vector3 d{WrapDelta(b.x - a.x), WrapDelta(b.y - a.y), WrapDelta(b.z - a.z)};
        return a + d * k;
    };
    auto tween = std::make_shared<ValueTween<Vector3>>(duration, TokenOf(target), get, set, end, lerp);
    return Register(tween, &target.GameObject());
}

// `which` selects the local property: 0 position, 1 scale, otherwise Euler angles.
TweenHandle Offset(Transform& target, float duration, int which, std::function<Vector3(float)> curve) {
    Transform* t = &target;
    std::function<Vector3()> get;
    std::function<void(const Vector3&)> set;
    if (which == 0) {
        get = [t] { return t->LocalPosition(); };
        set = [t](const Vector3& v) { t->SetLocalPosition(v); };
    } else if (which == 1) {
        get = [t] { return t->LocalScale(); };
        set = [t](const Vector3& v) { t->SetLocalScale(v); };
    } else {
        get = [t] { return t->LocalEulerAngles(); };
        set = [t](const Vector3& v) { t->SetLocalEulerAngles(v); };
    }
    auto tween = std::make_shared<OffsetTween>(duration, TokenOf(target), get, set, std::move(curve));
    // Punches and shakes keep their own shape: no easing on top.
    tween->SetEase(Ease::Linear);
    return Register(tween, &target.GameObject());
}

} // namespace

TweenHandle Tweens::Add(TweenHandle tween, const SceneObject* object) {
    // The owner is kept as an address for Kill to compare; it does not keep the object alive.
    tween->owner = object;
    CurrentManager().tweens.push_back(tween);
    return tween;
}

TweenHandle Tweens::Move(Transform& target, const Vector3& end, float duration) {
    Transform* t = &target;
    return Vector(
        target, duration, [t] { return t->Position(); }, [t](const Vector3& v) { t->SetPosition(v); }, end);
}

TweenHandle Tweens::LocalMove(Transform& target, const Vector3& end, float duration) {
    Transform* t = &target;
    return Vector(
        target, duration, [t] { return t->LocalPosition(); },
        [t](const Vector3& v) { t->SetLocalPosition(v); }, end);
}

TweenHandle Tweens::LocalMoveY(Transform& target, float end, float duration) {
    Transform* t = &target;
    return To([t] { return t->LocalPosition().y; },
              [t](float y) {
                  // x and z are read afresh each time, so something else can move them while this
                  // tween drives y.
                  Vector3 p = t->LocalPosition();
                  p.y = y;
                  t->SetLocalPosition(p);
              },
              end, duration, TokenOf(target));
}

TweenHandle Tweens::Scale(Transform& target, const Vector3& end, float duration) {
    Transform* t = &target;
    return Vector(
        target, duration, [t] { return t->LocalScale(); }, [t](const Vector3& v) { t->SetLocalScale(v); },
        end);
}

TweenHandle Tweens::Rotate(Transform& target, const Vector3& endDegrees, float duration, RotateMode mode) {
    return Rotation(target, false, endDegrees, duration, mode);
}

TweenHandle Tweens::LocalRotate(Transform& target, const Vector3& endDegrees, float duration,
                                RotateMode mode) {
    return Rotation(target, true, endDegrees, duration, mode);
}

TweenHandle Tweens::PunchPosition(Transform& target, const Vector3& punch, float duration, int vibrato,
                                  float elasticity) {
    return Offset(target, duration, 0, PunchCurve(punch, vibrato, elasticity));
}
TweenHandle Tweens::PunchScale(Transform& target, const Vector3& punch, float duration, int vibrato,
                               float elasticity) {
    return Offset(target, duration, 1, PunchCurve(punch, vibrato, elasticity));
}
TweenHandle Tweens::PunchRotation(Transform& target, const Vector3& punch, float duration, int vibrato,
                                  float elasticity) {
    return Offset(target, duration, 2, PunchCurve(punch, vibrato, elasticity));
}
TweenHandle Tweens::ShakePosition(Transform& target, float duration, const Vector3& strength, int vibrato,
                                  float randomness, bool fadeOut) {
    return Offset(target, duration, 0, ShakeCurve(duration, strength, vibrato, randomness, fadeOut));
}
TweenHandle Tweens::ShakeScale(Transform& target, float duration, const Vector3& strength, int vibrato,
                               float randomness, bool fadeOut) {
    return Offset(target, duration, 1, ShakeCurve(duration, strength, vibrato, randomness, fadeOut));
}
TweenHandle Tweens::ShakeRotation(Transform& target, float duration, const Vector3& strength, int vibrato,
                                  float randomness, bool fadeOut) {
    return Offset(target, duration, 2, ShakeCurve(duration, strength, vibrato, randomness, fadeOut));
}

TweenHandle Tweens::Fade(Graphic& target, float endAlpha, float duration) {
    Graphic* g = &target;
    auto tween = std::make_shared<ValueTween<float>>(
        duration, target.LifeToken(), [g] { return g->GetColor().a; },
        [g](const float& a) { g->SetColor(g->GetColor().WithAlpha(a)); }, endAlpha,
        [](const float& a, const float& b, float k) { return a + (b - a) * k; });
    return Register(tween, &target.GameObject());
}

TweenHandle Tweens::Color(Graphic& target, Platform::Color end, float duration) {
    Graphic* g = &target;
    auto tween = std::make_shared<ValueTween<Platform::Color>>(
        duration, target.LifeToken(), [g] { return g->GetColor(); },
        [g](const Platform::Color& c) { g->SetColor(c); }, end,
        [](const Platform::Color& a, const Platform::Color& b, float k) {
            return Platform::Color{a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k,
                                   a.a + (b.a - a.a) * k};
        });
    return Register(tween, &target.GameObject());
}

TweenHandle Tweens::Fade(CanvasGroup& target, float endAlpha, float duration) {
    CanvasGroup* g = &target;
    auto tween = std::make_shared<ValueTween<float>>(
        duration, target.LifeToken(), [g] { return g->alpha; }, [g](const float& a) { g->alpha = a; },
        endAlpha, [](const float& a, const float& b, float k) { return a + (b - a) * k; });
    return Register(tween, &target.GameObject());
}

TweenHandle Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end,
                       float duration, std::weak_ptr<void> owner) {
    auto tween = std::make_shared<ValueTween<float>>(
        duration, std::move(owner), std::move(getter),
        [setter = std::move(setter)](const float& v) { setter(v); }, end,
        [](const float& a, const float& b, float k) { return a + (b - a) * k; });
    // No scene object is known here, so Kill by object does not match this tween; it ends through
    // its handle or when the owner's token expires.
    return Register(tween, nullptr);
}

int Tweens::Kill(SceneObject& target, bool complete) {
    int count = 0;
    // Completion callbacks can add tweens, so a copy is walked; tweens they add are not killed by
    // this call. Activity is tested per tween because an earlier callback may have killed a later
    // one.
    auto snapshot = CurrentManager().tweens;
    for (const TweenHandle& tween : snapshot) {
        if (tween->Owner() == &target && tween->IsActive()) {
            if (complete) {
                // Endless tweens ignore Complete and are just killed. The Kill that follows also
                // ends those with auto-kill off.
                tween->Complete();
            }
            tween->Kill();
            ++count;
        }
    }
    return count;
}

int Tweens::ActiveCount() {
    // Killed tweens remain listed until the manager's next pass, so the list's size would count
    // too many.
    auto& tweens = CurrentManager().tweens;
    return static_cast<int>(
        std::count_if(tweens.begin(), tweens.end(), [](const TweenHandle& t) { return t->IsActive(); }));
}

} // namespace Platform
