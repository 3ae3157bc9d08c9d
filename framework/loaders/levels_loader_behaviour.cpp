/*
 * Runs one scene load at a time as a routine. Load turns away a busy or unknown request through
 * Fail; otherwise BeginLoad stores the callback and starts Progress, which reports until the
 * operation is done, then calls the callback and raises LevelLoaded. The routine handle doubles as
 * the busy flag.
 */
#include "framework/loaders/levels_loader_behaviour.h"

#include "platform/core/log.h"
#include "platform/scene/engine.h"

#include <fmt/format.h>

namespace Framekit::Loaders::Level {
namespace {

void Fail(const std::string& what, const std::string& why, const std::function<void()>& onError) {
    Platform::Log::Error(fmt::format("LevelsLoader: can't load level {0}: {1}.", what, why));
    if (onError) {
        onError();
    }
}

} // namespace

void LevelsLoaderBehaviour::Load(const std::string& levelName, std::function<void()> onComplete,
                                 std::function<void()> onError) {
    Platform::Log::Info(fmt::format("LevelsLoader: trying to load level {0}.", levelName));
    // Tested before `onComplete` is touched, so a refused request leaves the running load's
    // callback intact.
    if (loadingProcess) {
        return Fail(levelName, "another level is loading", onError);
    }
    auto& scenes = GameObject().GetEngine().Scenes();
    if (!scenes.FindScene(levelName)) {
        return Fail(levelName, "no such scene", onError);
    }
    BeginLoad(scenes.LoadSceneAsync(levelName), std::move(onComplete));
}

void LevelsLoaderBehaviour::Load(int index, std::function<void()> onComplete, std::function<void()> onError) {
    Platform::Log::Info(fmt::format("LevelsLoader: trying to load level {0}.", index));
    if (loadingProcess) {
        return Fail(std::to_string(index), "another level is loading", onError);
    }
    auto& scenes = GameObject().GetEngine().Scenes();
    // Valid indices run from 0 to the count less one: with 3 scenes, 2 loads while -1 and 3 fail.
    if (index < 0 || index >= scenes.SceneCountInBuildSettings()) {
        return Fail(std::to_string(index), "no such scene", onError);
    }
    BeginLoad(scenes.LoadSceneAsync(index), std::move(onComplete));
}

void LevelsLoaderBehaviour::BeginLoad(std::shared_ptr<Platform::AsyncOperation> operation,
                                      std::function<void()> callback) {
    // An empty callback becomes a no-op, so Progress can call it untested.
    onComplete = callback ? std::move(callback) : [] {};
    loadingProcess = StartRoutine(Progress(std::move(operation)));
}

Platform::Routine LevelsLoaderBehaviour::Progress(std::shared_ptr<Platform::AsyncOperation> operation) {
    // Waiting first lets BeginLoad store the handle before the routine can finish. Otherwise an
    // operation already done could clear the handle too early, and the later assignment would
    // leave the loader marked busy.
    co_await Platform::WaitForEndOfFrame{};
    for (;;) {
        if (operation->IsDone()) {
            Platform::Log::Info("LevelsLoader: level loaded.");
            // The busy flag and stored callback are reset before the callback runs, so it may
            // start the next load without being refused or having its own callback overwritten.
            loadingProcess = {};
            auto callback = std::move(onComplete);
            onComplete = [] {};
            callback();
            LevelLoaded();
            co_return;
        }
        // Sent only while the operation is unfinished, so a final 1 is not guaranteed; completion
        // is told by LevelLoaded.
        ProgressChanged(operation->Progress());
        co_await Platform::WaitForEndOfFrame{};
    }
}

} // namespace Framekit::Loaders::Level
