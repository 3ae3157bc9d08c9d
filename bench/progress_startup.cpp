// Start-up of a fresh install up to the map, as the game runs it: the "Startup" scene (splash screen,
// start-up chain, update check) against the game service started inside the process on a fresh data
// folder, with the 99 level downloads. Wall time, split into the login (starting the service included),
// the level downloads, the other backend steps, and scene loading (building the start-up scene and
// loading "Map"). The hand-over waits 0.4 s of game time, which headless frames pass at once, so the
// figure leaves that designed pause out. Target: under 1 s in release.
#include "backend/embedded_backend.h"
#include "framework/services/container.h"
#include "platform/core/log.h"
#include "platform/host/headless_host.h"
#include "platform/render/assets.h"
#include "platform/storage/persistent_data.h"
#include "progress/data/backend_services.h"
#include "progress/startup/map_opening.h"
#include "progress/startup/splashscreen_initialization.h"
#include "screens/splash/startup_scene.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;
using Step = Oozeway::Logic::SplashscreenInitialization::Step;

std::filesystem::path Content() {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
}

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

struct Split {
    double login = 0;
    double levels = 0;
    double otherSteps = 0;
    double scenes = 0;
    double Total() const { return login + levels + otherSteps + scenes; }
};

/// One fresh start up to the map; none when it does not get there in 30 s.
std::optional<Split> StartOnce(const std::filesystem::path& directory) {
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    Platform::PersistentData::SetDirectory(directory.string());
    Framekit::Services::Container::Clear();
    auto services = std::make_shared<Data::BackendServices>(
        Platform::Backend::BackendClientSettings{},
        [&]() -> Platform::Result<Data::BackendServices::Connection> {
            auto started = Oozeway::Backend::EmbeddedBackend::Start({directory, Content()});
            if (!started) {
                return Platform::Error{started.ErrorMessage()};
            }
            std::shared_ptr<Oozeway::Backend::EmbeddedBackend> embedded = std::move(started).Value();
            return Data::BackendServices::Connection{embedded->BaseUrl(), embedded};
        });
    Framekit::Services::Container::AddOrReplace(services);

    std::optional<Split> split;
    {
        Platform::HeadlessHost host;
        Platform::Engine& engine = host.GetEngine();
        Platform::Assets::RegisterSprites(engine.GetResources());
        using Oozeway::Screens::StartupScene;
        engine.Scenes().RegisterScene(StartupScene::NAME, [&engine] { StartupScene::Build(engine); });
        engine.Scenes().RegisterScene(Oozeway::Logic::MapOpening::MAP_SCENE,
                                      [&engine] { engine.CreateObject("map-root"); });

        auto begun = Clock::now();
        engine.Scenes().LoadScene(StartupScene::NAME);
        // The chain starts in the first frame, whose login starts the service.
        auto built = Clock::now();
        Platform::Ref<Oozeway::Logic::SplashscreenInitialization> chain(
            engine.FindObjectOfType<Oozeway::Logic::SplashscreenInitialization>());
        std::optional<Clock::time_point> loggedIn, levelsBegun, levelsDone, checked;
        Clock::time_point mapAsked = built;
        while (chain && engine.Find("map-root") == nullptr && Seconds(begun, Clock::now()) < 30) {
            Step step = chain->CurrentStep();
            auto now = Clock::now();
            if (!loggedIn && step > Step::LogIn) {
                loggedIn = now;
            }
            if (!levelsBegun && step >= Step::LevelFiles) {
                levelsBegun = now;
            }
            if (!levelsDone && step > Step::LevelFiles) {
                levelsDone = now;
            }
            if (!checked && step == Step::UpdateCheck) {
                checked = now;
            }
            host.RunFrame();
            if (engine.Find("map-root") == nullptr) {
                mapAsked = Clock::now(); // the frame that loads the map counts as scene loading
            }
        }
        auto arrived = Clock::now();
        if (engine.Find("map-root") && loggedIn && levelsBegun && levelsDone && checked) {
            Split result;
            result.login = Seconds(built, *loggedIn);
            result.levels = Seconds(*levelsBegun, *levelsDone);
            // The update check's request and the frames of the 0.4 s pause (passed at once headless).
            result.otherSteps = Seconds(*loggedIn, *levelsBegun) + Seconds(*levelsDone, mapAsked);
            result.scenes = Seconds(begun, built) + Seconds(mapAsked, arrived);
            split = result;
        }
        Framekit::Services::Container::Clear();
    }
    services.reset();
    Platform::PersistentData::Reset();
    return split;
}

void BM_StartupToMap(benchmark::State& state) {
    Platform::Log::SetConsoleLevel(Platform::LogType::Warning);
    auto directory = std::filesystem::temp_directory_path() / "oozeway-bench-startup";
    Split sum;
    for (auto _ : state) {
        auto split = StartOnce(directory);
        if (!split) {
            state.SkipWithError("start-up did not reach the map within 30 s");
            break;
        }
        state.SetIterationTime(split->Total());
        sum.login += split->login;
        sum.levels += split->levels;
        sum.otherSteps += split->otherSteps;
        sum.scenes += split->scenes;
    }
    auto n = static_cast<double>(state.iterations());
    if (n > 0) {
        state.counters["login_ms"] = sum.login / n * 1000;
        state.counters["levels_ms"] = sum.levels / n * 1000;
        state.counters["other_steps_ms"] = sum.otherSteps / n * 1000;
        state.counters["scenes_ms"] = sum.scenes / n * 1000;
    }
    std::filesystem::remove_all(directory);
}
BENCHMARK(BM_StartupToMap)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
