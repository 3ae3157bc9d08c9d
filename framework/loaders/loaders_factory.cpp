/*
 * Waits for web downloads on pooled scene objects. GetLoader returns a loader whose object is
 * inactive or creates one; Load activates the object, polls the download each frame, hands it over
 * and deactivates the object, which frees the loader. That activity is the sole busy mark, so a
 * reused loader should be given its download at once: until then GetLoader can return it again.
 */
#include "framework/loaders/loaders_factory.h"

#include "framework/timers/timer.h"
#include "platform/core/log.h"
#include "platform/scene/engine.h"

#include <fmt/format.h>

namespace Framekit::Loaders {

bool LoaderBehaviour::ReadyToLoad() const {
    return !GameObject().ActiveInHierarchy();
}

void LoaderBehaviour::Load(std::shared_ptr<WebDownload> www,
                           std::function<void(std::shared_ptr<WebDownload>)> onReady) {
    // Activation comes first: it marks the loader busy, and a routine does not survive on an
    // inactive object.
    GameObject().SetActive(true);
    StartRoutine(Wait(std::move(www), std::move(onReady)));
}

// `www` must not be null. The routine shares ownership, so the download lives at least until it is
// handed over.
Platform::Routine LoaderBehaviour::Wait(std::shared_ptr<WebDownload> www,
                                        std::function<void(std::shared_ptr<WebDownload>)> onReady) {
    Platform::Log::Info(fmt::format("{0} starts loading from {1}", GameObject().Name(), www->Url()));
    while (!www->IsDone()) {
        co_await Platform::WaitForNextFrame{};
    }
    Platform::Log::Info(fmt::format("{0} finished loading from {1}", GameObject().Name(), www->Url()));
    if (onReady) {
        // The object is still active here, so a GetLoader call made inside the callback gets a
        // different loader.
        onReady(www);
    }
    // Has to be the last step, since deactivating the object ends its routines, this one included.
    GameObject().SetActive(false);
}

void LoaderBehaviour::OnDestroy() {
    StopAllRoutines();
    Destroyed(*this);
}

LoadersFactory& LoadersFactory::Instance() {
    static LoadersFactory instance;
    return instance;
}

void LoadersFactory::CreateLoadersParent() {
    // Without an engine the container stays null, and CreateLoaderBehaviour tries again on a later
    // request.
    if (!Platform::Engine::HasCurrent()) {
        return;
    }
    Platform::Engine& engine = Platform::Engine::Current();
    if (!loadersParent) {
        Platform::SceneObject* parent = engine.Find(PARENT_NAME);
        if (!parent) {
            parent = &engine.CreateObject(PARENT_NAME);
        }
        Korvane::Timers::TimersHelper::ResetGlobal(parent->GetTransform());
        loadersParent = Platform::Ref<Platform::SceneObject>(parent);
    }
    loaders.clear();
    // Refills the pool from the container's children, so loaders already there are used again.
    for (LoaderBehaviour* loader : loadersParent->GetComponentsInChildren<LoaderBehaviour>(false)) {
        loaders.emplace_back(loader);
    }
}

ILoader* LoadersFactory::GetLoader() {
    for (auto& ref : loaders) {
        // A reference reads as null once its loader is destroyed; such entries are skipped.
        if (LoaderBehaviour* loader = ref.Get(); loader && loader->ReadyToLoad()) {
            return loader;
        }
    }
    return CreateLoaderBehaviour();
}

LoaderBehaviour* LoadersFactory::CreateLoaderBehaviour() {
    if (!loadersParent) {
        CreateLoadersParent();
    }
    if (!loadersParent) {
        Platform::Log::Warning("LoadersFactory: can't create a loader without its container.");
        return nullptr;
    }
    Platform::SceneObject& parent = *loadersParent;
    // The name uses the child count before the new object is parented: with two children present
    // it becomes "Loader_2".
    auto& object =
        parent.GetEngine().CreateObject(fmt::format("Loader_{0}", parent.GetTransform().ChildCount()));
    auto& loader = object.AddComponent<LoaderBehaviour>();
    object.GetTransform().SetParent(&parent.GetTransform());
    Korvane::Timers::TimersHelper::ResetLocal(object.GetTransform());
    loader.Destroyed +=
        Platform::Delegate<void(LoaderBehaviour&)>(this, &LoadersFactory::OnLoaderBehaviourDestroyed);
    loaders.emplace_back(&loader);
    return &loader;
}

void LoadersFactory::OnLoaderBehaviourDestroyed(LoaderBehaviour& loader) {
    loader.Destroyed -=
        Platform::Delegate<void(LoaderBehaviour&)>(this, &LoadersFactory::OnLoaderBehaviourDestroyed);
    // Empty references go as well, which covers a loader whose reference no longer resolves while
    // it is being destroyed.
    std::erase_if(loaders,
                  [&](const Platform::Ref<LoaderBehaviour>& ref) { return ref.Get() == &loader || !ref; });
}

} // namespace Framekit::Loaders
