/*
 * Turns the component's settings into one tween and passes playback calls on to it. Build does the
 * work once: it picks a factory by kind, applies ease, delay and loops, and keeps the handle.
 * Start builds it, and so does an earlier playback call, except DOPause, which acts only on a
 * tween that exists. OnDestroy kills it.
 */
#include "platform/tween/tween_animation.h"

#include "platform/render/canvas.h"
#include "platform/render/graphic.h"
#include "platform/scene/scene_object.h"

namespace Platform {

void TweenAnimation::Build() {
    // An existing tween is kept, so the start values are read once and later edits to the fields
    // are not picked up here.
    if (tween) {
        return;
    }
    Transform& t = GetTransform();
    // With isRelative, a start of (2, 0, 0) and an endValue of (1, 1, 1) give the target (3, 1,
    // 1).
    auto relative = [&](const Vector3& start) { return isRelative ? start + endValue : endValue; };
    switch (kind) {
    case Kind::Move:
        tween = Tweens::Move(t, relative(t.Position()), duration);
        break;
    case Kind::LocalMove:
        tween = Tweens::LocalMove(t, relative(t.LocalPosition()), duration);
        break;
    case Kind::Scale:
        tween = Tweens::Scale(t, relative(t.LocalScale()), duration);
        break;
    case Kind::Rotate:
        tween = Tweens::Rotate(t, relative(t.EulerAngles()), duration, rotateMode);
        break;
    case Kind::LocalRotate:
        tween = Tweens::LocalRotate(t, relative(t.LocalEulerAngles()), duration, rotateMode);
        break;
    case Kind::Fade:
    case Kind::Color:
        // Without a Graphic the tween stays null, and the next call to Build tries again.
        if (auto* g = GameObject().GetComponent<Graphic>()) {
            tween = kind == Kind::Fade ? Tweens::Fade(*g, endFloat, duration)
                                       : Tweens::Color(*g, endColor, duration);
        }
        break;
    case Kind::CanvasGroupFade:
        if (auto* g = GameObject().GetComponent<CanvasGroup>()) {
            tween = Tweens::Fade(*g, endFloat, duration);
        }
        break;
    case Kind::PunchPosition:
        tween = Tweens::PunchPosition(t, endValue, duration, vibrato, elasticity);
        break;
    case Kind::PunchScale:
        tween = Tweens::PunchScale(t, endValue, duration, vibrato, elasticity);
        break;
    case Kind::PunchRotation:
        tween = Tweens::PunchRotation(t, endValue, duration, vibrato, elasticity);
        break;
    case Kind::ShakePosition:
        tween = Tweens::ShakePosition(t, duration, endValue, vibrato, randomness);
        break;
    case Kind::ShakeScale:
        tween = Tweens::ShakeScale(t, duration, endValue, vibrato, randomness);
        break;
    case Kind::ShakeRotation:
        tween = Tweens::ShakeRotation(t, duration, endValue, vibrato, randomness);
        break;
    }
    if (!tween) {
        return;
    }
    // Relies on the enum order: the kinds from PunchPosition on are punches and shakes, which do
    // not take the ease setting.
    if (kind < Kind::PunchPosition) {
        tween->SetEase(ease);
    }
    // Auto-kill is off so that a completed tween can be restarted or rewound through the same
    // handle.
    tween->SetDelay(delay).SetLoops(loops, loopType).SetAutoKill(false).OnComplete([this] { onComplete(); });
    // This runs only while building, so a DOPlay made before Start is not paused again when Start
    // calls Build.
    if (!autoPlay) {
        tween->Pause();
    }
}

void TweenAnimation::Start() {
    Build();
}

void TweenAnimation::OnDestroy() {
    // The completion callback holds this component's address, so the tween must not outlive it.
    if (tween) {
        tween->Kill();
    }
}

void TweenAnimation::DOPlay() {
    Build();
    if (tween) {
        tween->Play();
    }
}
void TweenAnimation::DOPause() {
    if (tween) {
        tween->Pause();
    }
}
void TweenAnimation::DOPlayForward() {
    Build();
    if (tween) {
        tween->PlayForward();
    }
}
void TweenAnimation::DOPlayBackwards() {
    Build();
    if (tween) {
        tween->PlayBackwards();
    }
}
void TweenAnimation::DORestart() {
    Build();
    if (tween) {
        tween->Restart();
    }
}
void TweenAnimation::DORewind() {
    Build();
    if (tween) {
        tween->Rewind();
    }
}
void TweenAnimation::DOComplete() {
    Build();
    if (tween) {
        tween->Complete();
    }
}

} // namespace Platform
