#pragma once

#include "framework/services/container.h"
#include "platform/render/color.h"
#include "platform/render/image.h"
#include "platform/scene/component.h"
#include "platform/tween/tween_animation.h"

#include <functional>

namespace Platform {
class Engine;
}

namespace Oozeway::Services {

/// The full-screen fade that covers every scene change. It survives scene changes and registers itself
/// in the Container when created, replacing an earlier one. Main thread only.
class SceneLoadingView : public Platform::Component, public Framekit::Services::IService {
public:
    Platform::Ref<Platform::Image> background;
    Platform::Ref<Platform::TweenAnimation> fadeAnimation;
    Platform::Color startColor;

    /// Seconds the game's fade takes to cover the screen (and to uncover it).
    static constexpr float FADE_TIME = 0.3f;

    std::type_index ServiceType() const override { return typeid(SceneLoadingView); }

    /// The fade in use: the registered one, or the game's fade built now under `engine` (a black cover
    /// over every canvas that lets taps through, so a scene is never locked behind it). Call while
    /// building a scene that changes scenes.
    static SceneLoadingView& Ensure(Platform::Engine& engine);

    /// Fades in from the start; `onComplete` (the only listener from now on) runs once it covers.
    void Show(std::function<void()> onComplete);
    /// Fades out from where the fade stands.
    void Hide();

protected:
    void Awake() override;
};

} // namespace Oozeway::Services
