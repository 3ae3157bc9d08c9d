/*
 * Builds a black full-screen cover and runs one tween over it in both directions. Ensure creates
 * the canvas, image and tween once and returns the registered view afterwards. Awake keeps the
 * object across scene changes and registers it, and Show and Hide then play the tween forwards and
 * backwards.
 */
#include "framework/loaders/scene_loading_view.h"

#include "platform/render/canvas.h"
#include "platform/scene/engine.h"
#include "platform/ui/kit.h"

namespace Oozeway::Services {
namespace {

/// Above every screen's canvas.
constexpr int FADE_SORTING_ORDER = 1000;

} // namespace

SceneLoadingView& SceneLoadingView::Ensure(Platform::Engine& engine) {
    using Framekit::Services::Container;
    if (Container::Contains<SceneLoadingView>()) {
        return *Container::Get<SceneLoadingView>();
    }
    Platform::SceneObject& canvas = Platform::Kit::ScreenCanvas(engine, "SceneLoadingView");
    canvas.GetComponent<Platform::Canvas>()->SetSortingOrder(FADE_SORTING_ORDER);
    // Alpha starts at 0, so the cover stays invisible until the tween takes it to 1.
    Platform::Image& cover =
        Platform::Kit::Picture(canvas.GetTransform(), "", Platform::Kit::Fill(), Platform::Color(0, 0, 0, 0));
    auto& fade = cover.GameObject().AddComponent<Platform::TweenAnimation>();
    fade.kind = Platform::TweenAnimation::Kind::Fade;
    fade.endFloat = 1;
    fade.duration = FADE_TIME;
    // The tween must wait for Show, or the screen would go dark on creation.
    fade.autoPlay = false;
    auto& view = canvas.AddComponent<SceneLoadingView>();
    view.background = Platform::Ref<Platform::Image>(cover);
    view.fadeAnimation = Platform::Ref<Platform::TweenAnimation>(fade);
    return view;
}

void SceneLoadingView::Awake() {
    GameObject().GetEngine().DontDestroyOnLoad(GameObject());
    if (background) {
        startColor = background->GetColor();
    }
    Framekit::Services::Container::AddOrReplace(*this);
}

void SceneLoadingView::Show(std::function<void()> onComplete) {
    if (background) {
        background->SetColor(startColor);
    }
    if (!fadeAnimation) {
        // Without a fade there is nothing to wait for.
        if (onComplete) {
            onComplete();
        }
        return;
    }
    // Listeners of an earlier Show go first; otherwise their callbacks would run again when this
    // fade ends.
    fadeAnimation->onComplete.Clear();
    if (onComplete) {
        fadeAnimation->onComplete += Platform::Delegate<void()>(std::move(onComplete));
    }
    // Restarted only after the listener is attached, so its completion cannot be missed.
    fadeAnimation->DORestart();
}

void SceneLoadingView::Hide() {
    if (fadeAnimation) {
        fadeAnimation->DOPlayBackwards();
    }
}

} // namespace Oozeway::Services
