/*
 * Gives the engine a name and a build function for the startup scene and "Boot", then lets the
 * game and sandbox registrars add their own.
 */
#include "app/oozeway/scenes.h"

#include "app/oozeway/sandbox_scene.h"
#include "platform/core/log.h"
#include "screens/level_template/level_template_scene.h"
#include "screens/splash/startup_scene.h"

#include <fmt/format.h>

namespace Oozeway::App {
namespace {

/// Marks the blank scene that --level starts in while its level file arrives.
class BootMarker : public Platform::Component {
protected:
    void Start() override { Platform::Log::Info("Oozeway started"); }
};

} // namespace

void RegisterScenes(Platform::Engine& engine,
                    std::shared_ptr<const ::Logic::LevelGeneration::FieldData> givenLevel) {
    // The build functions hold the engine by reference, so it must outlive them. A scene inserted
    // here shifts the build index of those registered after it.
    engine.Scenes().RegisterScene(Screens::StartupScene::NAME,
                                  [&engine] { Screens::StartupScene::Build(engine); });
    engine.Scenes().RegisterScene("Boot",
                                  [&engine] { engine.CreateObject("Boot").AddComponent<BootMarker>(); });
    // Gives up this function's share of the level, so `givenLevel` must not be read below.
    Screens::RegisterGameScenes(engine, std::move(givenLevel));
    RegisterSandboxScenes(engine);
}

} // namespace Oozeway::App
