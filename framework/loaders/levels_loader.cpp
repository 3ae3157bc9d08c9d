/*
 * Passes level loads to a behaviour living in the current engine and re-raises its events as its
 * own, so listeners need not know which behaviour does the work. Both Load overloads meet in
 * LoadWith, which displays the loader, obtains the behaviour and starts the load. The behaviour is
 * found or created on demand, and again once the held reference has gone empty.
 */
#include "framework/loaders/levels_loader.h"

#include "framework/view/displayer.h"
#include "platform/scene/engine.h"

namespace Framekit::Loaders::Level {

LevelsLoaderBehaviour& LevelsLoader::GetLevelsLoaderBehaviour() {
    if (LevelsLoaderBehaviour* cached = levelsLoaderBehaviour.Get()) {
        return *cached;
    }
    Platform::Engine& engine = Platform::Engine::Current();
    LevelsLoaderBehaviour* behaviour = engine.FindObjectOfType<LevelsLoaderBehaviour>();
    if (!behaviour) {
        behaviour = &engine.CreateObject("LevelsLoader").AddComponent<LevelsLoaderBehaviour>();
    }
    // Connected only when a behaviour is newly picked up, not on each load, so repeated loads do
    // not multiply the progress reports.
    progressChanged = behaviour->ProgressChanged.Connect(
        Platform::Delegate<void(float)>(this, &LevelsLoader::OnProgressChanged));
    engine.DontDestroyOnLoad(behaviour->GameObject());
    levelsLoaderBehaviour = Platform::Ref<LevelsLoaderBehaviour>(behaviour);
    return *behaviour;
}

// Key is a scene name or a build index and selects the matching Load overload of the behaviour.
template <class Key>
void LevelsLoader::LoadWith(const Key& key, std::function<void()> onComplete, std::function<void()> onError) {
    View::Displayer::Instance().Display(*this);
    LevelsLoaderBehaviour& behaviour = GetLevelsLoaderBehaviour();
    behaviour.Load(key, std::move(onComplete), std::move(onError));
    // Subscribed on every call, failed ones too: each success then raises LevelLoaded once per call since.
    behaviour.LevelLoaded += Platform::Delegate<void()>(this, &LevelsLoader::OnLevelLoaded);
}

void LevelsLoader::Load(const std::string& levelName, std::function<void()> onComplete,
                        std::function<void()> onError) {
    LoadWith(levelName, std::move(onComplete), std::move(onError));
}

void LevelsLoader::Load(int index, std::function<void()> onComplete, std::function<void()> onError) {
    LoadWith(index, std::move(onComplete), std::move(onError));
}

void LevelsLoader::OnLevelLoaded() {
    LevelLoaded();
    // The handlers have just run and may have destroyed the behaviour, so the reference is read
    // afresh.
    if (LevelsLoaderBehaviour* behaviour = levelsLoaderBehaviour.Get()) {
        behaviour->LevelLoaded -= Platform::Delegate<void()>(this, &LevelsLoader::OnLevelLoaded);
    }
}

void LevelsLoader::Dispose() {
    progressChanged.Disconnect();
}

} // namespace Framekit::Loaders::Level
