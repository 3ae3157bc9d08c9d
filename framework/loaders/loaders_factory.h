#pragma once

#include "framework/loaders/web_download.h"
#include "platform/core/event.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

#include <functional>
#include <memory>
#include <vector>

namespace Framekit::Loaders {

/// A pooled download waiter: busy while its object is active, ready again once it hands its download
/// over.
class LoaderBehaviour : public Platform::Component, public ILoader {
public:
    Platform::Event<LoaderBehaviour&> Destroyed;

    bool ReadyToLoad() const;
    void Load(std::shared_ptr<WebDownload> www,
              std::function<void(std::shared_ptr<WebDownload>)> onReady) override;

protected:
    void OnDestroy() override;

private:
    Platform::Routine Wait(std::shared_ptr<WebDownload> www,
                           std::function<void(std::shared_ptr<WebDownload>)> onReady);
};

/// The pool of LoaderBehaviours under the scene object "_Loaders".
class LoadersFactory {
public:
    static constexpr const char* PARENT_NAME = "_Loaders";

    static LoadersFactory& Instance();
    /// A free loader, creating one when none is free; null (warning logged) without a container.
    ILoader* GetLoader();

private:
    LoadersFactory() { CreateLoadersParent(); }
    void CreateLoadersParent();
    LoaderBehaviour* CreateLoaderBehaviour();
    void OnLoaderBehaviourDestroyed(LoaderBehaviour& loader);

    Platform::Ref<Platform::SceneObject> loadersParent;
    std::vector<Platform::Ref<LoaderBehaviour>> loaders;
};

} // namespace Framekit::Loaders
