#pragma once

#include "platform/core/event.h"
#include "platform/render/color.h"
#include "platform/scene/component.h"
#include "platform/tween/tween.h"

namespace Platform {

/// A tween prepared on a scene object: what it animates, to which end value, how long, with which delay,
/// easing and loops. It builds its tween when it starts (from the values the object has then) and plays
/// it at once with autoPlay; it can then be played forward, backward, restarted and rewound any number of
/// times. `onComplete` is raised each time it completes playing forward. Main thread only.
class TweenAnimation : public Component {
public:
    enum class Kind {
        Move,
        LocalMove,
        Scale,
        Rotate,
        LocalRotate,
        Fade,
        Color,
        CanvasGroupFade,
        PunchPosition,
        PunchScale,
        PunchRotation,
        ShakePosition,
        ShakeScale,
        ShakeRotation
    };

    Kind kind = Kind::Scale;
    Vector3 endValue{1, 1, 1};
    float endFloat = 1;
    Color endColor = Color::White();
    float duration = 1;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    /// The end value is added to the start value.
    bool isRelative = false;
    bool autoPlay = true;
    RotateMode rotateMode = RotateMode::FullAngle;
    int vibrato = 10;
    float elasticity = 1;
    float randomness = 90;

    Event<> onComplete;

    void DOPlay();
    void DOPause();
    void DOPlayForward();
    void DOPlayBackwards();
    void DORestart();
    void DORewind();
    void DOComplete();
    /// The tween, once built (null before the component starts).
    Tween* GetTween() const { return tween.get(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Build();
    TweenHandle tween;
};

} // namespace Platform
