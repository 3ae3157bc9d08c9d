/*
 * Animates transforms from a list of records held by one component. The public calls take the
 * transform's present value as the start and pass it to Start, which appends a record to the
 * driver, creating the driver if the current engine has none. Each update writes the interpolated
 * values, keeps the unfinished records in their order and runs the completions last.
 */
#include "gameplay/helpers/tween.h"

#include "platform/scene/engine.h"
#include "platform/scene/time.h"

#include <utility>
#include <vector>

namespace Oozeway::Helpers {
namespace {

enum class Channel { Position, LocalPosition, LocalScale, RotationZ };

struct Tween {
    // Weak, so the driver can notice that the object was destroyed between frames.
    Platform::Ref<Platform::SceneObject> target;
    Channel channel;
    Platform::Vector3 from;
    Platform::Vector3 to;
    float duration;
    float elapsed = 0;
    Ease ease;
    std::function<void()> onComplete;
};

// OutQuad starts fast and slows towards the end: t = 0.5 gives 0.5 * 1.5 = 0.75. Both curves map 0
// to 0 and 1 to 1, so a tween ends exactly on its target value.
float Eased(Ease ease, float t) {
    return ease == Ease::OutQuad ? t * (2 - t) : t;
}

// Needs a living target, which the caller checks. Going from 2 to 6 with k = 0.75 writes 5.
void Apply(Tween& tween, float k) {
    Platform::Transform& t = tween.target->GetTransform();
    Platform::Vector3 value = tween.from + (tween.to - tween.from) * k;
    switch (tween.channel) {
    case Channel::Position:
        t.SetPosition(value);
        break;
    case Channel::LocalPosition:
        t.SetLocalPosition(value);
        break;
    case Channel::LocalScale:
        t.SetLocalScale(value);
        break;
    case Channel::RotationZ: {
        // x and y are read again on each step, so changes made to them elsewhere during the tween
        // survive.
        Platform::Vector3 euler = t.LocalEulerAngles();
        t.SetLocalEulerAngles({euler.x, euler.y, value.z});
        break;
    }
    }
}

/// Advances every tween once per frame.
class TweenDriver final : public Platform::Component {
public:
    std::vector<Tween> tweens;

protected:
    void Update() override {
        float dt = Platform::Time::DeltaTime();
        // Completions wait until the loop is over, so a callback sees all tweens already advanced,
        // and a tween it starts first moves on the next update.
        std::vector<std::function<void()>> completed;
        // Completions may start tweens, so the list is walked by index over what existed before.
        std::vector<Tween> current = std::move(tweens);
        // A moved-from vector has no guaranteed content; clearing it makes it a valid empty list
        // for the survivors.
        tweens.clear();
        for (Tween& tween : current) {
            if (!tween.target) {
                continue;
            }
            tween.elapsed += dt;
            // A duration of zero or less finishes on the first update. Otherwise 0.5 s of 2 s
            // gives 0.25, and a long frame is capped at 1.
            float t = tween.duration > 0 ? std::min(tween.elapsed / tween.duration, 1.0f) : 1.0f;
            Apply(tween, Eased(tween.ease, t));
            if (t >= 1) {
                completed.push_back(std::move(tween.onComplete));
            } else {
                tweens.push_back(std::move(tween));
            }
        }
        for (auto& done : completed) {
            if (done) {
                done();
            }
        }
    }
};

Platform::Ref<TweenDriver>& DriverRef() {
    static Platform::Ref<TweenDriver> driver;
    return driver;
}

// A driver belonging to another engine counts as absent. Driver then makes a new one and
// overwrites the shared reference.
TweenDriver* LiveDriver() {
    TweenDriver* live = DriverRef().Get();
    return live && &live->GameObject().GetEngine() == &Platform::Engine::Current() ? live : nullptr;
}

TweenDriver& Driver() {
    if (TweenDriver* live = LiveDriver()) {
        return *live;
    }
    Platform::Engine& engine = Platform::Engine::Current();
    Platform::SceneObject& object = engine.CreateObject("Tweens");
    engine.DontDestroyOnLoad(object);
    TweenDriver& created = object.AddComponent<TweenDriver>();
    DriverRef() = Platform::Ref<TweenDriver>(created);
    return created;
}

void Start(Platform::Transform& target, Channel channel, Platform::Vector3 from, Platform::Vector3 to,
           float duration, std::function<void()> onComplete, Ease ease) {
    Driver().tweens.push_back(Tween{Platform::Ref<Platform::SceneObject>(target.GameObject()), channel, from,
                                    to, duration, 0, ease, std::move(onComplete)});
}

} // namespace

void Tweens::Move(Platform::Transform& target, Platform::Vector3 end, float duration,
                  std::function<void()> onComplete, Ease ease) {
    Start(target, Channel::Position, target.Position(), end, duration, std::move(onComplete), ease);
}

void Tweens::LocalMove(Platform::Transform& target, Platform::Vector3 end, float duration,
                       std::function<void()> onComplete, Ease ease) {
    Start(target, Channel::LocalPosition, target.LocalPosition(), end, duration, std::move(onComplete), ease);
}

void Tweens::Scale(Platform::Transform& target, Platform::Vector3 end, float duration,
                   std::function<void()> onComplete, Ease ease) {
    Start(target, Channel::LocalScale, target.LocalScale(), end, duration, std::move(onComplete), ease);
}

void Tweens::RotateZ(Platform::Transform& target, float endDegrees, float duration,
                     std::function<void()> onComplete, Ease ease) {
    float from = target.LocalEulerAngles().z;
    Start(target, Channel::RotationZ, {0, 0, from}, {0, 0, endDegrees}, duration, std::move(onComplete),
          ease);
}

int Tweens::Running() {
    // Must come first, because LiveDriver asks for the current engine.
    if (!Platform::Engine::HasCurrent()) {
        return 0;
    }
    TweenDriver* live = LiveDriver();
    return live ? static_cast<int>(live->tweens.size()) : 0;
}

} // namespace Oozeway::Helpers
