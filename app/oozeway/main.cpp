/*
 * Reads the command line and runs the one mode it asks for. Requests that need no running game are
 * answered first and return; the others load their level file and script, set up the shared
 * services and then start a headless or a windowed host. Both hosts go through Run, which loads
 * the first scene and hands control to the loop it was given. A bad command line, input file or
 * scene name gives 2; a renderer or window that cannot be had gives 1.
 */
#include "app/oozeway/ads_setup.h"
#include "app/oozeway/analytics_setup.h"
#include "app/oozeway/backend_setup.h"
#include "app/oozeway/drive_script.h"
#include "app/oozeway/endless_level_maker.h"
#include "app/oozeway/headless_run.h"
#include "app/oozeway/level_start.h"
#include "app/oozeway/options.h"
#include "app/oozeway/profile_command.h"
#include "app/oozeway/scenes.h"
#include "gameplay/play/play_session.h"
#include "platform/ads/mobile_ads.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/host/headless_host.h"
#include "platform/host/window_host.h"
#include "platform/render/assets.h"
#include "platform/render/canvas.h"
#include "platform/render/renderer.h"
#include "platform/storage/persistent_data.h"
#include "progress/tables/game_tables.h"
#include "screens/level_template/level_template_scene.h"
#include "screens/splash/startup_scene.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace Oozeway::App;

namespace {

// The shared start of a headless or windowed game. `loop` is called last, once the first scene is
// loaded, and its result becomes the exit code.
int Run(Platform::Engine& engine, const Options& options, const std::function<int()>& loop,
        std::shared_ptr<const Logic::LevelGeneration::FieldData> givenLevel = nullptr) {
    Platform::Assets::RegisterSprites(engine.GetResources());
    RegisterScenes(engine, givenLevel);
    // The first match wins: a given level file, then a named scene, then "Boot" for a level
    // number, else the startup scene. A named scene does not cancel the level number: StartLevel
    // below still runs.
    std::string scene = givenLevel               ? Oozeway::Screens::LevelTemplateScene::NAME
                        : !options.scene.empty() ? options.scene
                        : options.level > 0      ? "Boot"
                                                 : Oozeway::Screens::StartupScene::NAME;
    if (!engine.Scenes().LoadScene(scene)) {
        std::fprintf(stderr, "oozeway: no scene named '%s'\n", scene.c_str());
        return 2;
    }
    // Comes after the scene check, so an unknown scene name returns with no ads installed. Callers
    // of Run take the ads out again when it returns.
    InstallAds(engine, options.ads);
    if (options.level > 0) {
        // Opens the level scene by name, so it has to follow RegisterScenes.
        StartLevel(engine, options.level);
    }
    return loop();
}

} // namespace

int main(int argc, char** argv) {
    auto parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed) {
        std::fprintf(stderr, "oozeway: %s\n%s", parsed.ErrorMessage().c_str(), Usage().c_str());
        return 2;
    }
    // Refers into `parsed`, which lives until main returns, so the lambdas below can use it as
    // well.
    const Options& options = parsed.Value();
    if (options.help) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    // Has to come before everything that touches saved data: PrintEndlessLevel below, for one,
    // looks in this folder for a stored level.
    if (!options.dataDir.empty()) {
        auto directory = Platform::PersistentData::ResolveDirectory(options.dataDir);
        if (!directory) {
            std::fprintf(stderr, "oozeway: %s\n", directory.ErrorMessage().c_str());
            return 2;
        }
        Platform::PersistentData::SetDirectory(directory.Value());
    }
    if (options.printProfile) {
        return PrintProfile(stdout, stderr);
    }
    if (options.printLevel > 0) {
        return PrintEndlessLevel(options.printLevel, stdout, stderr);
    }
    // With neither a picture nor a driver script, the play command does the whole job. It takes
    // the path and loads the file itself, so this stands before the loading and the service setup
    // below.
    if (!options.levelFile.empty() && options.headless && options.screenshot.empty() &&
        options.drive.empty()) {
        return Oozeway::Play::RunPlayCommand(options.levelFile, options.play, options.report, stdout, stderr,
                                             &Oozeway::Screens::LevelTemplateScene::Open);
    }
    std::shared_ptr<const Logic::LevelGeneration::FieldData> givenLevel;
    if (!options.levelFile.empty()) {
        auto level = Logic::LevelGeneration::FieldData::Load(options.levelFile);
        if (!level) {
            std::fprintf(stderr, "oozeway: %s\n", level.ErrorMessage().c_str());
            return 2;
        }
        givenLevel = std::make_shared<const Logic::LevelGeneration::FieldData>(std::move(level).Value());
    }
    std::vector<DriveStep> steps;
    // Read in full before any service or host exists, so a mistake in the last line of a script
    // ends the run before its first step is played.
    if (!options.drive.empty()) {
        auto script = ReadDriveScript(options.drive);
        if (!script) {
            std::fprintf(stderr, "oozeway: --drive %s\n", script.ErrorMessage().c_str());
            return 2;
        }
        steps = std::move(script).Value();
    }
    Oozeway::Data::Tables::RegisterGameTables();
    // These setup objects stay until main returns and go in reverse order: analytics, then the
    // endless levels, then the backend. The hosts below are declared later and so are gone before
    // them.
    BackendSetup backend(options.backend);
    UseSandboxStore(options.sandboxPay);
    // Needs a name: an unnamed temporary would take the maker out of the Container at the end of
    // this very statement.
    const EndlessLevelsInPlay endless;
    AnalyticsSetup analytics(options.analyticsLog);
    // The play command above has already taken the runs without a picture, so `options.screenshot`
    // is set here.
    if (options.headless && givenLevel && options.drive.empty()) {
        // A level in play: the script runs first, then the frames, then the picture.
        auto capture = OffscreenCapture(options.frames, options.screenshot);
        // Tested before the host is made, so a machine without an offscreen renderer is told so
        // without playing the level first.
        if (!capture) {
            std::fprintf(stderr, "oozeway: %s\n", capture.ErrorMessage().c_str());
            return 1;
        }
        Platform::HeadlessHost host;
        return RunLevelScreenshot(host, *capture.Value(), *givenLevel, options.play, options.frames, stderr);
    }
    if (options.headless) {
        Platform::HeadlessHost host;
        // Lets real time pass while work is awaited, such as an endless level on its worker
        // thread; game frames alone would not give it time to finish.
        host.SetRealTimeWhileAwaiting(true);
        int status = Run(
            host.GetEngine(), options,
            [&] {
                // Captures by reference, which holds because Run calls the loop before it returns,
                // while the host and the steps are still in scope.
                return options.drive.empty() ? RunHeadless(host, options, stderr)
                                             : RunDrive(host, options, steps, stdout, stderr);
            },
            givenLevel);
        // InstallAds was given this host's engine, so the ads are taken out here, before the host
        // is destroyed at the end of the block.
        Platform::Ads::MobileAds::Use(nullptr);
        return status;
    }
    Platform::WindowHost host({});
    if (auto opened = host.Open(); !opened) {
        std::fprintf(stderr, "oozeway: %s\n", opened.ErrorMessage().c_str());
        return 1;
    }
    // Only a windowed game opens addresses in the browser and quits by itself; headless runs record.
    Platform::Application::Use(std::make_shared<Platform::DesktopApplication>());
    int status = Run(
        host.GetEngine(), options,
        [&] {
            // The windowed loop reports no status and counts as success; the 2 for an unknown
            // scene still comes through, since Run returns it without calling the loop.
            host.Run(options.frames);
            return 0;
        },
        givenLevel);
    Platform::Ads::MobileAds::Use(nullptr);
    return status;
}
