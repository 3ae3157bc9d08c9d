/*
 * Opens one chosen level without going through the game's menus. StartLevel puts the level number
 * into the player's profile, sees to the level file and opens the level scene, either at once or
 * from the callbacks of a login and a download. RunLevelScreenshot instead plays a script straight
 * through in a session on a headless host and then draws a picture. In StartLevel the profile is
 * in the Container before any path can open the scene.
 */
#include "app/oozeway/level_start.h"

#include "app/oozeway/endless_level_maker.h"
#include "framework/loaders/scenes_loader.h"
#include "framework/services/container.h"
#include "gameplay/play/play_session.h"
#include "platform/core/log.h"
#include "platform/render/assets.h"
#include "progress/data/backend_services.h"
#include "progress/data/remote_repository.h"
#include "progress/logic/player_profile.h"
#include "progress/logic/services/saver_and_loader.h"
#include "progress/startup/device_login.h"
#include "screens/level_template/level_template_scene.h"

#include <fmt/format.h>
#include <functional>

namespace Oozeway::App {
namespace {

using Logic::Services::SaverAndLoader;

/// Logs in, then runs `then` (also when the login fails or there is no backend).
void LogIn(std::function<void()> then) {
    auto services = ::Data::BackendServices::Find();
    // Without services or a client, `then` runs before LogIn returns; otherwise one of the two
    // callbacks runs it. Callers must cope with both.
    Platform::Backend::BackendClient* client = services ? services->Client() : nullptr;
    if (!client) {
        then();
        return;
    }
    client->LoginWithDevice(
        Logic::DeviceLogin::Request(),
        [then](const Platform::Backend::LoginResult& result) {
            Platform::Log::Info(fmt::format("Backend: logged in as {0}", result.PlayerId));
            // Comes before `then`, so whatever that starts finds the login already remembered.
            Logic::DeviceLogin::Remember(result);
            then();
        },
        [then](const Platform::Backend::BackendError& error) {
            Platform::Log::Error("Backend: login failed: " + error.ErrorMessage);
            then();
        });
}

void OpenLevel() {
    Oozeway::Services::ScenesLoader::LoadScene("LevelTemplate", false);
}

} // namespace

void StartLevel(Platform::Engine&, int level) {
    auto profile = std::make_shared<Logic::PlayerProfile>(
        SaverAndLoader::Load<Logic::PlayerProfile>(Logic::PlayerProfile::PLAYER_PROFILE_KEY));
    // The new index goes into the loaded copy that the Container receives; nothing here writes it
    // back to storage.
    profile->SetCurrentLevelIndex(level);
    Framekit::Services::Container::AddOrReplace(profile);
    std::string name = fmt::format("Level{0}", level);
    if (level >= Logic::IEndlessLevels::FIRST_LEVEL && EndlessLevelMaker::Stored(level).empty()) {
        // An endless level is made here, not downloaded: the same player and number give the same level.
        auto text = EndlessLevelMaker::MakeNow(level);
        // Store is reached only when a text was made, so the message can tell the two failures
        // apart by `text`. Either one is just logged, and the check below goes by what the folder
        // holds.
        if (!text || !EndlessLevelMaker::Store(level, Logic::DeviceLogin::PlayerId(), text.Value())) {
            Platform::Log::Error(fmt::format("Endless level {0} could not be made: {1}", level,
                                             text ? "the data folder refused it" : text.ErrorMessage()));
        }
    }
    // With the file at hand the level opens without waiting for the backend; the login runs beside
    // it and has nothing to start afterwards.
    if (!SaverAndLoader::LoadFromData(name).empty()) {
        OpenLevel();
        LogIn([] {});
        return;
    }
    // The download waits for the login to succeed or fail. `name` is copied into each callback
    // because StartLevel may have returned by the time they run.
    LogIn([name] {
        ::Data::RemoteRepository::LoadAssets(
            {fmt::format("B_Levels/{0}.json", name)}, nullptr,
            [name](const ::Data::RemoteRepository::LoadedFiles& files) {
                // The request uses a path but the result is looked up by bare file name: level 12
                // asks for "B_Levels/Level12.json", looks up "Level12.json" and is saved as
                // "Level12". An entry without content counts as not downloaded.
                auto it = files.find(name + ".json");
                if (it != files.end() && it->second) {
                    SaverAndLoader::SaveToData(name, *it->second);
                } else {
                    Platform::Log::Error(
                        fmt::format("The level file {0}.json could not be downloaded.", name));
                }
                OpenLevel();
            },
            [](const std::string& error) { Platform::Log::Error(error); });
    });
}

int RunLevelScreenshot(Platform::HeadlessHost& host, Platform::FrameCapture& capture,
                       const ::Logic::LevelGeneration::FieldData& level, const std::string& script,
                       int frames, std::FILE* err) {
    // Parsed before the session exists, so a bad script is reported without opening the level.
    auto items = Play::ParsePlayScript(script);
    if (!items) {
        std::fprintf(err, "oozeway: --play: %s\n", items.ErrorMessage().c_str());
        return 2;
    }
    Platform::Engine& engine = host.GetEngine();
    // This path does not pass through the Run function of the main program, so it registers the
    // sprites itself, before the session opens a scene that draws them.
    Platform::Assets::RegisterSprites(engine.GetResources());
    Play::PlaySession session(host, level, &Screens::LevelTemplateScene::Open);
    if (!session.Scene().Ready()) {
        std::fprintf(err, "oozeway: the level did not start\n");
        return 2;
    }
    for (const Play::PlayItem& item : items.Value()) {
        session.Run(item);
    }
    // These frames let what the script set going move on before the picture is taken.
    host.RunFrames(frames);
    capture.CaptureNow(engine);
    // CaptureNow is called for its effect; whether the picture was written is read from Outcome
    // afterwards.
    if (!capture.Outcome()) {
        std::fprintf(err, "oozeway: %s\n", capture.Outcome().ErrorMessage().c_str());
        return 1;
    }
    return 0;
}

} // namespace Oozeway::App
