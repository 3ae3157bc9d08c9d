/*
 * Runs covered scene loads as a chain: Load takes the isLoading flag, subscribes to SceneLoaded
 * and shows the fade, whose callback starts the asynchronous load. OnLevelFinishedLoading then
 * releases the flag, unsubscribes and hides the fade. A load that cannot start undoes the flag and
 * the subscription itself.
 */
#include "framework/loaders/scenes_loader.h"

#include "framework/loaders/scene_loading_view.h"
#include "framework/services/container.h"
#include "platform/scene/engine.h"

namespace Oozeway::Services {
namespace {

// Subscribing and unsubscribing share this one delegate, so the removal names exactly what was
// added.
const Platform::Delegate<void(const Platform::SceneInfo&)>& FinishedHandler() {
    static const Platform::Delegate<void(const Platform::SceneInfo&)> handler(
        &ScenesLoader::OnLevelFinishedLoading);
    return handler;
}

} // namespace

template <class Key>
void ScenesLoader::Load(const Key& key, bool loadAscyc) {
    Platform::SceneManager& scenes = Platform::Engine::Current().Scenes();
    if (!loadAscyc) {
        scenes.LoadScene(key);
        return;
    }
    if (isLoading) {
        return;
    }
    // Flag and subscription come before Show, because a view without a fade calls back inside Show
    // and a failed load must find both in place to undo them.
    isLoading = true;
    scenes.SceneLoaded += FinishedHandler();
    using Framekit::Services::Container;
    if (Container::Contains<SceneLoadingView>()) {
        // The key is captured by value, since the callback can run after Load has returned.
        Container::Get<SceneLoadingView>()->Show([key] {
            if (!Platform::Engine::Current().Scenes().LoadSceneAsync(key)) {
                // An unknown scene never arrives; stay open to the next request.
                Platform::Engine::Current().Scenes().SceneLoaded -= FinishedHandler();
                isLoading = false;
            }
        });
        return;
    }
    if (!scenes.LoadScene(key)) {
        scenes.SceneLoaded -= FinishedHandler();
        isLoading = false;
    }
}

void ScenesLoader::LoadScene(const std::string& sceneName, bool loadAscyc) {
    Load(sceneName, loadAscyc);
}

void ScenesLoader::LoadScene(int sceneIndex, bool loadAscyc) {
    Load(sceneIndex, loadAscyc);
}

std::string ScenesLoader::CurrentSceneName() {
    return Platform::Engine::Current().Scenes().ActiveScene().name;
}

void ScenesLoader::OnLevelFinishedLoading(const Platform::SceneInfo&) {
    isLoading = false;
    Platform::Engine::Current().Scenes().SceneLoaded -= FinishedHandler();
    using Framekit::Services::Container;
    if (Container::Contains<SceneLoadingView>()) {
        Container::Get<SceneLoadingView>()->Hide();
    }
}

} // namespace Oozeway::Services
