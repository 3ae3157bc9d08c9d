#include "framework/loaders/scene_loading_view.h"

#include "platform/scene/engine.h"

namespace Oozeway::Services {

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
    fadeAnimation->onComplete.Clear();
    if (onComplete) {
        fadeAnimation->onComplete += Platform::Delegate<void()>(std::move(onComplete));
    }
    fadeAnimation->DORestart();
}

void SceneLoadingView::Hide() {
    if (fadeAnimation) {
        fadeAnimation->DOPlayBackwards();
    }
}

} // namespace Oozeway::Services
