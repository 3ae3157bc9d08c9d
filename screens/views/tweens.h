#pragma once

#include "platform/math/vector.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_animation.h"

#include <functional>
#include <vector>

namespace Oozeway::View {

/// An icon that flies, grows or shakes (coins and energy of the windows, the restart handler's icons).
/// A running tween is not stopped: a new one runs beside it. Main thread only.
class TweenElement : public Platform::Component {
public:
    float duration = 1;
    float scaleDuration = 1;
    Platform::Ease ease = Platform::Ease::OutQuad;
    Platform::Ease scaleEase = Platform::Ease::OutQuad;
    /// Restarted with every Move, its delay lengthened by Move's delay.
    Platform::Ref<Platform::TweenAnimation> additiveAnimation;

    /// Moves the world position to `end` over `duration` after `delay`, then `onComplete`. `start` is not
    /// read (the flight starts where the element stands).
    void Move(const Platform::Vector3& start, const Platform::Vector3& end,
              std::function<void()> onComplete = {}, float delay = 0);
    /// Scales to `end` over `scaleDuration` after `delay`, then `onComplete`.
    void Scale(const Platform::Vector3& start, const Platform::Vector3& end,
               std::function<void()> onComplete = {}, float delay = 0);
    /// Shakes the scale with strength `end` (vibrato 10, randomness 90) over `scaleDuration`.
    void Shake(const Platform::Vector3& start, const Platform::Vector3& end,
               std::function<void()> onComplete = {}, float delay = 0);
};

/// Helpers that start an element's tween from where it stands.
class TweenElementsController {
public:
    static void SendElemement(TweenElement& element, const Platform::Vector3& end,
                              std::function<void()> onComplete = {}, float delay = 0);
    static void ScaleElemement(TweenElement& element, const Platform::Vector3& end,
                               std::function<void()> onComplete = {}, float delay = 0);
    static void ShakeElemement(TweenElement& element, const Platform::Vector3& end,
                               std::function<void()> onComplete = {}, float delay = 0);
};

/// A row of elements that move, scale or shake one after another, `delayBetweenTweens` apart; only the
/// last one's arrival calls `onComplete`. The `delay` arguments are not read. Main thread only.
class TweenSequence : public Platform::Component {
public:
    std::vector<Platform::Ref<TweenElement>> tweenElements;
    float delayBetweenTweens = 0.1f;

    void Move(const Platform::Vector3& end, std::function<void()> onComplete = {}, float delay = 0);
    void Scale(const Platform::Vector3& end, std::function<void()> onComplete = {}, float delay = 0);
    void Shake(const Platform::Vector3& end, std::function<void()> onComplete = {}, float delay = 0);

private:
    template <class Run>
    void Each(std::function<void()> onComplete, Run run);
};

} // namespace Oozeway::View
