#pragma once

#include <string_view>

namespace Platform {
class SceneObject;
class Transform;
} // namespace Platform

namespace Oozeway::Logic::States {

/// The animator of a field element as its reaction states drive it (the animation layer implements it
/// on the element's picture). Main thread only.
class IAnimator {
public:
    virtual ~IAnimator() = default;
    /// Sets an integer animator parameter.
    virtual void SetInteger(std::string_view parameter, int value) = 0;
};

/// The reaction of a field element to something entering it.
class IState {
public:
    virtual ~IState() = default;
    /// Prepares the element's animator (may be null).
    virtual void Init(IAnimator* animator) = 0;
    /// `other` entered the element standing at `transform`.
    virtual void OnEnter(Platform::SceneObject& other, Platform::Transform& transform) = 0;
};

/// The spike trap's reaction: a normal slime is drawn under the spikes at the trap's centre and dies.
class SpikeState final : public IState {
public:
    /// Number of spike pictures the animator can show.
    static constexpr int SPIKES_ANIMATIONS_COUNT = 5;

    /// Sets the animator's "State" to a random spike picture 1…5; nothing without an animator.
    void Init(IAnimator* animator) override;
    void OnEnter(Platform::SceneObject& other, Platform::Transform& transform) override;
};

/// The black hole's reaction as a state object. No element is built with it; BlackHole carries the same
/// reaction itself.
class BlackHoleState final : public IState {
public:
    void Init(IAnimator* animator) override;
    void OnEnter(Platform::SceneObject& other, Platform::Transform& transform) override;
};

} // namespace Oozeway::Logic::States
