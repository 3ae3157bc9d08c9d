#pragma once

#include "platform/scene/scene_manager.h"

#include <string>

namespace Oozeway::Services {

/// Every scene change of the game: one asynchronous load at a time, behind the SceneLoadingView fade.
/// Main thread only.
class ScenesLoader {
public:
    /// `loadAscyc` false loads at once and touches nothing else. True starts the covered load, unless one
    /// is running (then the call is ignored). Without a registered SceneLoadingView the scene loads at
    /// once, uncovered, so a later request is not locked out.
    static void LoadScene(const std::string& sceneName, bool loadAscyc);
    static void LoadScene(int sceneIndex, bool loadAscyc);
    static std::string CurrentSceneName();
    static void OnLevelFinishedLoading(const Platform::SceneInfo& scene);
    static bool IsLoading() { return isLoading; }

private:
    template <class Key>
    static void Load(const Key& key, bool loadAscyc);
    static inline bool isLoading = false;
};

} // namespace Oozeway::Services
