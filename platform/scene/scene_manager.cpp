/*
 * Keeps the list of registered scenes and moves the engine from one to another. Outside a frame
 * LoadScene switches directly; inside one it only stores pendingIndex, and ApplyPending does the
 * switch later. Asynchronous loads wait in a queue whose front AdvanceAsync counts down, and a
 * load that has run out goes through the same pendingIndex. A build index is a position in
 * registered, which only grows, so an index checked once with ValidIndex is still good when the
 * switch happens.
 */
#include "platform/scene/scene_manager.h"

#include "platform/core/log.h"
#include "platform/scene/engine.h"

#include <fmt/format.h>

namespace Platform {

SceneManager::SceneManager(Engine& engine) : engine(engine) {}

int SceneManager::RegisterScene(std::string name, Builder build) {
    registered.push_back({std::move(name), std::move(build)});
    return static_cast<int>(registered.size()) - 1;
}

// With two scenes of the same name the first registered is found; the other can still be loaded by
// index.
int SceneManager::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < registered.size(); ++i) {
        if (registered[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool SceneManager::ValidIndex(int buildIndex) const {
    return buildIndex >= 0 && buildIndex < static_cast<int>(registered.size());
}

std::optional<SceneInfo> SceneManager::FindScene(std::string_view name) const {
    int index = IndexOf(name);
    if (index < 0) {
        return std::nullopt;
    }
    return SceneInfo{registered[static_cast<std::size_t>(index)].name, index};
}

SceneInfo SceneManager::ActiveScene() const {
    if (!ValidIndex(activeIndex)) {
        return {};
    }
    return {registered[static_cast<std::size_t>(activeIndex)].name, activeIndex};
}

bool SceneManager::LoadScene(std::string_view name) {
    int index = IndexOf(name);
    if (index < 0) {
        Log::Error(fmt::format("Scene '{0}' couldn't be loaded because it has not been registered.", name));
        return false;
    }
    return LoadScene(index);
}

bool SceneManager::LoadScene(int buildIndex) {
    if (!ValidIndex(buildIndex)) {
        Log::Error(fmt::format(
            "Scene with build index {0} couldn't be loaded because it has not been registered.", buildIndex));
        return false;
    }
    if (engine.InFrame()) {
        // A later LoadScene in the same frame overwrites this one. The true returned below then
        // means accepted, not loaded.
        pendingIndex = buildIndex;
    } else {
        Switch(buildIndex);
    }
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    int index = IndexOf(name);
    if (index < 0) {
        Log::Error(fmt::format("Scene '{0}' couldn't be loaded because it has not been registered.", name));
        return nullptr;
    }
    return LoadSceneAsync(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (!ValidIndex(buildIndex)) {
        Log::Error(fmt::format(
            "Scene with build index {0} couldn't be loaded because it has not been registered.", buildIndex));
        return nullptr;
    }
    auto operation = std::make_shared<AsyncOperation>();
    operation->buildIndex = buildIndex;
    // The length is fixed here, so SetLoadFrames affects only later requests. It is at least 1,
    // which keeps the division in AdvanceAsync defined.
    operation->framesTotal = operation->framesLeft = loadFrames;
    loading.push_back(operation);
    return operation;
}

void SceneManager::AdvanceAsync(EngineKey) {
    // Loads run one after the other, in the order they were asked for.
    if (loading.empty() || pendingIndex >= 0) {
        return;
    }
    auto& operation = *loading.front();
    --operation.framesLeft;
    // A load of 3 frames reads 0.3, 0.6 and 0.9; ApplyPending sets the final 1.
    operation.progress = 0.9f * static_cast<float>(operation.framesTotal - operation.framesLeft) /
                         static_cast<float>(operation.framesTotal);
    if (operation.framesLeft <= 0) {
        pendingIndex = operation.buildIndex;
    }
}

void SceneManager::ApplyPending(EngineKey) {
    if (pendingIndex < 0) {
        return;
    }
    int index = pendingIndex;
    // Cleared before Switch, so that a load requested while the new scene is being built stays
    // pending for the next call.
    pendingIndex = -1;
    std::shared_ptr<AsyncOperation> finished;
    // The front operation completes only if its frames have run out and it asked for this index;
    // otherwise it stays queued.
    if (!loading.empty() && loading.front()->framesLeft <= 0 && loading.front()->buildIndex == index) {
        finished = loading.front();
        loading.erase(loading.begin());
    }
    Switch(index);
    if (finished) {
        finished->progress = 1;
        finished->done = true;
        finished->Completed(*finished);
    }
}

void SceneManager::Switch(int buildIndex) {
    auto& scene = registered[static_cast<std::size_t>(buildIndex)];
    engine.UnloadActiveScene(EngineKey{}, scene.name, buildIndex);
    // Set before building, so ActiveScene already names the new scene inside the builder.
    activeIndex = buildIndex;
    // Copy: building may register more scenes.
    Builder build = scene.build;
    if (build) {
        // The whole scene exists before any of its components wakes, as when a scene file is loaded.
        engine.BeginConstruction(EngineKey{});
        build();
        engine.EndSceneConstruction(EngineKey{});
    }
    SceneLoaded(ActiveScene());
}

} // namespace Platform
