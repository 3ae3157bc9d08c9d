// Frames of the real level scene ("LevelTemplate"): 72 cell views, the level's items with their views and
// thought bubbles, and the in-level display. Frame alone and frame plus drawing offscreen at 720 x 1280
// with the software renderer for two_colours.json without a player; and the full display drawn: a
// player's level 4 with a step and a time limit, so that every counter, the undo control with its count
// and first-time ring, the energy and the coins show; and the same with the pause window open over it
// (target: a drawn frame under 4 ms in release).
#include "framework/services/container.h"
#include "gameplay/level_data/field_data.h"
#include "gameplay/level_data/level_picture.h"
#include "gameplay/play/play_session.h"
#include "platform/host/headless_host.h"
#include "platform/render/assets.h"
#include "platform/render/canvas.h"
#include "platform/render/renderer.h"
#include "platform/storage/persistent_data.h"
#include "progress/economics/economics_helper.h"
#include "progress/logic/player_profile.h"
#include "screens/display/pause_control.h"
#include "screens/level_template/level_template_scene.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

using Platform::HeadlessHost;

std::unique_ptr<Oozeway::Play::PlaySession> Open(HeadlessHost& host,
                                                 const Logic::LevelGeneration::FieldData& level) {
    Platform::Assets::RegisterSprites(host.GetEngine().GetResources());
    return std::make_unique<Oozeway::Play::PlaySession>(host, level,
                                                        &Oozeway::Screens::LevelTemplateScene::Open);
}

std::unique_ptr<Oozeway::Play::PlaySession> OpenTwoColours(HeadlessHost& host) {
    // Run from the source folder, as the docs' command does.
    auto level = Logic::LevelGeneration::FieldData::Load("content/levels/examples/two_colours.json");
    return level ? Open(host, level.Value()) : nullptr;
}

void DrawFrames(benchmark::State& state, HeadlessHost& host) {
    auto renderer =
        Platform::Renderer::CreateOffscreen(Platform::Screen::Width(), Platform::Screen::Height());
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    renderer.Value()->Render(host.GetEngine()); // warm the sprite and text caches
    for (auto _ : state) {
        host.RunFrame();
        renderer.Value()->Render(host.GetEngine());
    }
}

void BM_LevelTemplateFrame(benchmark::State& state) {
    HeadlessHost host;
    auto session = OpenTwoColours(host);
    if (!session) {
        state.SkipWithError("the level file cannot be read");
        return;
    }
    for (auto _ : state) {
        host.RunFrame();
    }
}
BENCHMARK(BM_LevelTemplateFrame)->Unit(benchmark::kMillisecond);

void BM_LevelTemplateFrameDrawn(benchmark::State& state) {
    HeadlessHost host;
    auto session = OpenTwoColours(host);
    if (!session) {
        state.SkipWithError("the level file cannot be read");
        return;
    }
    DrawFrames(state, host);
}
BENCHMARK(BM_LevelTemplateFrameDrawn)->Unit(benchmark::kMillisecond);

/// Frames of a player's level 4 with the full display drawn, after `setUp` ran on the opened level.
void DrawFullDisplay(benchmark::State& state,
                     const std::function<void(HeadlessHost&, Oozeway::Play::PlaySession&)>& setUp) {
    // The profile saves (the energy restore), so the run gets a data folder of its own.
    std::string pattern = (std::filesystem::temp_directory_path() / "oozeway-bench-level-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::filesystem::path folder = pattern;
    Platform::PersistentData::SetDirectory(folder.string());
    auto profile = std::make_shared<Oozeway::Logic::PlayerProfile>();
    profile->SetCurrentLevelIndex(Oozeway::Logic::LevelController::UNDO_UNLOCK_LEVEL);
    Framekit::Services::Container::AddOrReplace(profile);
    Economics::EconomicsHelper::ReplaceVirtualCurrency({{"SC", 1250}});
    auto level = Logic::LevelGeneration::LevelPicture::Parse(
        "#......#\n.g..*...\n........\n...2....\nR..*...#\n........\n..#.....\n........\nG.....r.", 20, 600);
    {
        HeadlessHost host;
        auto session = Open(host, level.Value());
        session->Swipe({0, 4}, {1, 0}); // a step to undo: the undo control shows
        setUp(host, *session);
        DrawFrames(state, host);
    }
    Framekit::Services::Container::Clear();
    Platform::PersistentData::Reset();
    std::filesystem::remove_all(folder);
}

void BM_LevelTemplateFullDisplayDrawn(benchmark::State& state) {
    DrawFullDisplay(state, [](HeadlessHost&, Oozeway::Play::PlaySession&) {});
}
BENCHMARK(BM_LevelTemplateFullDisplayDrawn)->Unit(benchmark::kMillisecond);

void BM_LevelTemplateWithPauseWindowDrawn(benchmark::State& state) {
    // The pause control's own path: the level paused, the window over the display with its shade, the
    // player's energy and coins and its three buttons, its opening tween run out.
    DrawFullDisplay(state, [](HeadlessHost& host, Oozeway::Play::PlaySession& session) {
        session.Controller().Pause(true);
        Oozeway::View::Gui::PauseControl::OpenPauseWindow([] {});
        host.RunSeconds(1);
    });
}
BENCHMARK(BM_LevelTemplateWithPauseWindowDrawn)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
