#pragma once

#include "framework/additions/singletone.h"
#include "framework/loaders/levels_loader_behaviour.h"
#include "framework/view/displayable.h"
#include "platform/core/disposable.h"
#include "platform/core/event.h"
#include "platform/scene/object.h"

#include <functional>
#include <string>

namespace Framekit::Loaders::Level {

/// The process-wide scene loader with progress: shows itself through the Displayer (the LoadingViewer
/// shows its progress) and drives a LevelsLoaderBehaviour that survives scene changes.
class LevelsLoader : public Additions::Singletone<LevelsLoader>,
                     public View::Displayable,
                     public Platform::IDisposable {
public:
    Platform::Event<float> ProgressChanged;
    Platform::Event<> LevelLoaded;

    void Load(const std::string& levelName, std::function<void()> onComplete, std::function<void()> onError);
    void Load(int index, std::function<void()> onComplete, std::function<void()> onError);
    void Dispose() override;

private:
    friend class Additions::Singletone<LevelsLoader>;
    LevelsLoader() = default;
    LevelsLoaderBehaviour& GetLevelsLoaderBehaviour();
    void OnProgressChanged(float progress) { ProgressChanged(progress); }
    void OnLevelLoaded();
    template <class Key>
    void LoadWith(const Key& key, std::function<void()> onComplete, std::function<void()> onError);

    Platform::Ref<LevelsLoaderBehaviour> levelsLoaderBehaviour;
    // The loader outlives every behaviour it drives (they go with their engine).
    Platform::ScopedConnection progressChanged;
};

} // namespace Framekit::Loaders::Level
