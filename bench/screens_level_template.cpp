// A frame of the real level scene ("LevelTemplate" with two_colours.json): 72 cell views, the level's
// items with their views and thought bubbles, the heads-up strip. Frame alone, and frame plus drawing
// offscreen at 720 x 1280 with the software renderer (target: under 4 ms together in release).
#include "gameplay/level_data/field_data.h"
#include "gameplay/play/play_session.h"
#include "platform/host/headless_host.h"
#include "platform/render/assets.h"
#include "platform/render/canvas.h"
#include "platform/render/renderer.h"
#include "screens/level_template/level_template_scene.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

using Platform::HeadlessHost;

std::unique_ptr<Oozeway::Play::PlaySession> Open(HeadlessHost& host) {
    auto file = std::filesystem::path(__FILE__).parent_path() / ".." / "content" / "levels" / "examples" /
                "two_colours.json";
    auto level = Logic::LevelGeneration::FieldData::Load(file.string());
    if (!level) {
        return nullptr;
    }
    Platform::Assets::RegisterSprites(host.GetEngine().GetResources());
    return std::make_unique<Oozeway::Play::PlaySession>(host, level.Value(),
                                                        &Oozeway::Screens::LevelTemplateScene::Open);
}

void BM_LevelTemplateFrame(benchmark::State& state) {
    HeadlessHost host;
    auto session = Open(host);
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
    auto session = Open(host);
    auto renderer =
        Platform::Renderer::CreateOffscreen(Platform::Screen::Width(), Platform::Screen::Height());
    if (!session || !renderer) {
        state.SkipWithError("no level or no offscreen renderer");
        return;
    }
    renderer.Value()->Render(host.GetEngine()); // warm the sprite and text caches
    for (auto _ : state) {
        host.RunFrame();
        renderer.Value()->Render(host.GetEngine());
    }
}
BENCHMARK(BM_LevelTemplateFrameDrawn)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
