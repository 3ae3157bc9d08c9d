/*
 * Starts move, scale and shake tweens on scene elements, one at a time or as a staggered row.
 * TweenSequence walks its elements, activates those it finds and calls their own tween method with
 * a growing delay; the controller's helpers do the same for one element, without activating it.
 * The element's methods build the platform tween from its duration and ease fields and attach the
 * caller's callback as its completion. The callback travels down by move.
 */
#include "screens/views/tweens.h"

#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"

namespace Oozeway::View {

using Platform::Tweens;
using Platform::Vector3;

namespace {

// Wraps a callback that may be empty: calling an empty std::function throws, so the test is made
// inside the wrapper. Wrapping a wrapper, as the controller's helpers cause, changes nothing.
std::function<void()> Invoke(std::function<void()> onComplete) {
    return [onComplete = std::move(onComplete)] {
        if (onComplete) {
            onComplete();
        }
    };
}

} // namespace

void TweenElement::Move(const Vector3&, const Vector3& end, std::function<void()> onComplete, float delay) {
    Tweens::Move(GetTransform(), end, duration)
        ->SetDelay(delay)
        .SetEase(ease)
        .OnComplete(Invoke(std::move(onComplete)));
    if (Platform::TweenAnimation* additive = additiveAnimation.Get()) {
        additive->delay += delay;
        additive->DORestart();
    }
}

void TweenElement::Scale(const Vector3&, const Vector3& end, std::function<void()> onComplete, float delay) {
    Tweens::Scale(GetTransform(), end, scaleDuration)
        ->SetDelay(delay)
        .SetEase(scaleEase)
        .OnComplete(Invoke(std::move(onComplete)));
}

void TweenElement::Shake(const Vector3&, const Vector3& end, std::function<void()> onComplete, float delay) {
    Tweens::ShakeScale(GetTransform(), scaleDuration, end, 10, 90)
        ->SetDelay(delay)
        .SetEase(scaleEase)
        .OnComplete(Invoke(std::move(onComplete)));
}

void TweenElementsController::SendElemement(TweenElement& element, const Vector3& end,
                                            std::function<void()> onComplete, float delay) {
    element.Move(element.GetTransform().Position(), end, Invoke(std::move(onComplete)), delay);
}

void TweenElementsController::ScaleElemement(TweenElement& element, const Vector3& end,
                                             std::function<void()> onComplete, float delay) {
    element.Scale(element.GetTransform().Position(), end, Invoke(std::move(onComplete)), delay);
}

void TweenElementsController::ShakeElemement(TweenElement& element, const Vector3& end,
                                             std::function<void()> onComplete, float delay) {
    element.Shake(element.GetTransform().Position(), end, Invoke(std::move(onComplete)), delay);
}

template <class Run>
void TweenSequence::Each(std::function<void()> onComplete, Run run) {
    // The delay follows the slot index, so a skipped slot still takes its time: at 0.1 apart,
    // slots 0, 1 and 2 start at 0, 0.1 and 0.2 seconds.
    for (std::size_t i = 0; i < tweenElements.size(); ++i) {
        TweenElement* element = tweenElements[i].Get();
        if (!element) {
            continue;
        }
        // Activated at once, not when the delay ends, so later elements already stand active while
        // they wait.
        element->GameObject().SetActive(true);
        bool last = i + 1 == tweenElements.size();
        run(*element, last ? Invoke(onComplete) : std::function<void()>{},
            delayBetweenTweens * static_cast<float>(i));
    }
}

void TweenSequence::Move(const Vector3& end, std::function<void()> onComplete, float) {
    // `end` may be captured by reference because Each calls the lambda before it returns and does
    // not store it.
    Each(std::move(onComplete), [&](TweenElement& e, std::function<void()> done, float delay) {
        e.Move(e.GetTransform().Position(), end, std::move(done), delay);
    });
}

void TweenSequence::Scale(const Vector3& end, std::function<void()> onComplete, float) {
    Each(std::move(onComplete), [&](TweenElement& e, std::function<void()> done, float delay) {
        e.Scale(e.GetTransform().LocalScale(), end, std::move(done), delay);
    });
}

void TweenSequence::Shake(const Vector3& end, std::function<void()> onComplete, float) {
    Each(std::move(onComplete), [&](TweenElement& e, std::function<void()> done, float delay) {
        // Shake does not read its start, so a zero vector stands in for it.
        e.Shake(Vector3{}, end, std::move(done), delay);
    });
}

} // namespace Oozeway::View
