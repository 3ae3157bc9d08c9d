#pragma once

#include "platform/core/event.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_manager.h"

#include <functional>
#include <memory>
#include <string>

namespace Framekit::Loaders::Level {

/// Loads one scene at a time asynchronously and reports its progress every frame. Main thread only.
class LevelsLoaderBehaviour : public Platform::Component {
public:
    Platform::Event<float> ProgressChanged;
    Platform::Event<> LevelLoaded;

    /// Starts the load; a busy loader or an unknown scene logs an error and calls onError instead.
    void Load(const std::string& levelName, std::function<void()> onComplete, std::function<void()> onError);
    void Load(int index, std::function<void()> onComplete, std::function<void()> onError);
    bool IsLoading() const { return static_cast<bool>(loadingProcess); }

private:
    /// Named apart from the component's Start hook, which an overload here would hide.
    void BeginLoad(std::shared_ptr<Platform::AsyncOperation> operation, std::function<void()> onComplete);
    Platform::Routine Progress(std::shared_ptr<Platform::AsyncOperation> operation);

    std::function<void()> onComplete = [] {};
    Platform::RoutineHandle loadingProcess;
};

} // namespace Framekit::Loaders::Level
