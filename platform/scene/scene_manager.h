#pragma once

#include "platform/core/event.h"
#include "platform/scene/engine_key.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

class SceneObject;

/// A scene as loaded: its name, build index and root objects in order. The engine owns it.
struct SceneData {
    int handle = 0;
    std::string name;
    int buildIndex = -1;
    std::vector<SceneObject*> roots;
};

/// A registered scene's identity, as game code sees it.
struct SceneInfo {
    std::string name;
    int buildIndex = -1;
    friend bool operator==(const SceneInfo&, const SceneInfo&) = default;
};

/// Progress of an asynchronous scene load. Progress climbs to 0.9 while the load runs and reads 1 once
/// the new scene is active; Completed is raised then, after the scene-loaded event.
class AsyncOperation {
public:
    float Progress() const { return progress; }
    bool IsDone() const { return done; }
    Event<const AsyncOperation&> Completed;

private:
    friend class SceneManager;
    float progress = 0;
    bool done = false;
    int framesLeft = 0;
    int framesTotal = 0;
    int buildIndex = -1;
};

class Engine;

/// Scenes registered by name with a build function and a build index (order of registration), and
/// the loads between them. A load replaces every object of the current scene except those marked to
/// survive scene changes. Main thread only.
class SceneManager {
public:
    using Builder = std::function<void()>;
    explicit SceneManager(Engine& engine);

    /// Registers a scene; its build index is the number of scenes registered before it.
    int RegisterScene(std::string name, Builder build);
    std::optional<SceneInfo> FindScene(std::string_view name) const;
    int SceneCountInBuildSettings() const { return static_cast<int>(registered.size()); }

    /// Loads at once when called outside a frame, otherwise at the end of the current frame.
    /// Returns false (error logged) for an unknown scene.
    bool LoadScene(std::string_view name);
    bool LoadScene(int buildIndex);
    /// Loads over the next frames (LoadFrames() of them); null (error logged) for an unknown scene.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    SceneInfo ActiveScene() const;
    /// Frames an asynchronous load takes before the scene switches (default 3).
    int LoadFrames() const { return loadFrames; }
    void SetLoadFrames(int frames) { loadFrames = frames < 1 ? 1 : frames; }

    /// Raised after a scene was built and made active.
    Event<const SceneInfo&> SceneLoaded;

    /// Engine hooks: advance asynchronous loads once per frame; carry out a pending load.
    void AdvanceAsync(EngineKey key);
    void ApplyPending(EngineKey key);
    bool HasPending() const { return pendingIndex >= 0; }

private:
    struct Registered {
        std::string name;
        Builder build;
    };
    int IndexOf(std::string_view name) const;
    bool ValidIndex(int buildIndex) const;
    void Switch(int buildIndex);

    Engine& engine;
    std::vector<Registered> registered;
    int activeIndex = -1;
    int pendingIndex = -1;
    std::vector<std::shared_ptr<AsyncOperation>> loading;
    int loadFrames = 3;
};

} // namespace Platform
