// A frame of the level map ("Map") as a player who has won five levels sees it: the page of 17 level
// buttons with their marks and locks, the marker, the energy and coin counters. Frame alone, and frame
// plus drawing offscreen at 720 x 1280 with the software renderer (target: under 4 ms together in
// release).
#include "framework/services/container.h"
#include "platform/core/date_time.h"
#include "platform/host/headless_host.h"
#include "platform/render/assets.h"
#include "platform/render/canvas.h"
#include "platform/render/renderer.h"
#include "platform/storage/persistent_data.h"
#include "progress/data/data_holder_context.h"
#include "progress/economics/economics_helper.h"
#include "progress/logic/player_profile.h"
#include "screens/map/map_scene.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>

namespace {

using Platform::HeadlessHost;

/// The map's profile saves into a folder of the benchmark's own, removed with it.
struct MapOnHost {
    std::filesystem::path directory;
    HeadlessHost host;

    MapOnHost() {
        std::string pattern = (std::filesystem::temp_directory_path() / "oozeway-bench-map-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            directory = pattern;
            Platform::PersistentData::SetDirectory(directory.string());
        }
        auto profile = std::make_shared<Oozeway::Logic::PlayerProfile>();
        profile->SetLastEnergyRestoreTime(Platform::Clock::UtcNow());
        for (int level = 1; level <= 5; ++level) {
            profile->LevelsManager().LevelComplete(level, 1 + level % 3, 10);
        }
        profile->SetLastLevelIndex(5);
        Framekit::Services::Container::AddOrReplace(profile);
        Data::DataHelper::GlobalData()->SetVirtualCurrency(
            Data::CurrencyList{Economics::EconomicsHelper::CreateCurrency("SC", 500)});
        Platform::Assets::RegisterSprites(host.GetEngine().GetResources());
        Oozeway::Screens::MapScene::Register(host.GetEngine());
        host.GetEngine().Scenes().LoadScene(Oozeway::Screens::MapScene::NAME);
        host.RunFrames(2);
    }
    ~MapOnHost() {
        Framekit::Services::Container::Clear();
        Platform::PersistentData::Reset();
        if (!directory.empty()) {
            std::filesystem::remove_all(directory);
        }
    }
};

void BM_MapFrame(benchmark::State& state) {
    MapOnHost map;
    for (auto _ : state) {
        map.host.RunFrame();
    }
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMillisecond);

void BM_MapFrameDrawn(benchmark::State& state) {
    MapOnHost map;
    auto renderer =
        Platform::Renderer::CreateOffscreen(Platform::Screen::Width(), Platform::Screen::Height());
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    renderer.Value()->Render(map.host.GetEngine()); // warm the sprite and text caches
    for (auto _ : state) {
        map.host.RunFrame();
        renderer.Value()->Render(map.host.GetEngine());
    }
}
BENCHMARK(BM_MapFrameDrawn)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
