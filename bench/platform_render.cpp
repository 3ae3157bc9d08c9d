// Drawing a full level scene offscreen at 720 x 1280: background, board, 72 cells, 40 field elements
// (walls, sweets, traps, stars, teleports, animated slimes) and the HUD texts.
#include "platform/animation/skeleton_animation.h"
#include "platform/host/headless_host.h"
#include "platform/render/assets.h"
#include "platform/render/canvas.h"
#include "platform/render/image.h"
#include "platform/render/renderer.h"
#include "platform/render/text.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

using namespace Platform;

namespace {

// Both anchors sit at the parent's zero corner, so the centre is measured from there and sizeDelta
// is the full size: centre (360, 640) with size (720, 1280) covers the whole canvas.
SceneObject& Box(Engine& engine, Transform& parent, const std::string& name, Vector2 centre, Vector2 size) {
    SceneObject& o = engine.CreateObject(name, &parent);
    RectLayout layout;
    layout.anchorMin = layout.anchorMax = {0, 0};
    layout.anchoredPosition = centre;
    layout.sizeDelta = size;
    o.GetTransform().SetLayout(layout);
    return o;
}

// Both benchmarks build their scene here, which keeps their times comparable; a change to the
// scene shifts both.
void BuildLevel(Engine& engine) {
    Assets::RegisterSprites(engine.GetResources());
    SceneObject& root = engine.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    Transform& canvas = root.GetTransform();
    Box(engine, canvas, "bg", {360, 640}, {720, 1280}).AddComponent<Image>("Background/level");
    SceneObject& grid = Box(engine, canvas, "grid", {360, 610}, {640, 720});
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Cell centres run from 40 to 600 across and from 40 to 680 up, which fills the 640 x
            // 720 grid exactly.
            Box(engine, grid.GetTransform(), "cell", {80.0f * x + 40, 80.0f * y + 40}, {80, 80})
                .AddComponent<Image>((x + y) % 2 ? "Field/cell_light" : "Field/cell_dark");
        }
    }
    const char* kinds[] = {"Obstacle/A", "Obstacle/3", "Destroyable/1", "Trap/spikes",    "Star/star",
                           "Sweet/red",  "Sweet/blue", "Teleport/cyan", "BlackHole/hole", "Obstacle/9"};
    int placed = 0;
    // Steps of two visit 36 of the 72 cells, and odd rows shift by one column, giving a
    // checkerboard of four elements a row: i = 8 gives x = 1, y = 1, and i = 14 gives x = 7, y =
    // 1.
    for (int i = 0; i < 72 && placed < 36; i += 2) {
        int x = i % 8 + (i / 8) % 2;
        int y = i / 8;
        Box(engine, grid.GetTransform(), "element", {80.0f * static_cast<float>(x % 8) + 40, 80.0f * y + 40},
            {80, 80})
            .AddComponent<Image>(kinds[placed % 10]);
        ++placed;
    }
    const char* slimes[] = {"slime_red", "slime_green", "slime_blue", "slime_yellow"};
    for (int i = 0; i < 4; ++i) {
        SceneObject& s = engine.CreateObject("slime", &grid.GetTransform());
        // These offsets fit an origin at the grid's centre, unlike Box's corner: (-280, -320) is
        // the middle of the first cell, and steps of 160 put the slimes in every second column.
        s.GetTransform().SetLocalPosition({-280.0f + 160 * i, -320, 0});
        s.AddComponent<SkeletonAnimation>(slimes[i]).SetAnimation(0, i % 2 ? "wait" : "sleep_loop", true);
    }
    Box(engine, canvas, "title", {360, 1180}, {400, 80}).AddComponent<Text>("Level 12", 44);
    Box(engine, canvas, "steps", {150, 1060}, {120, 64}).AddComponent<Text>("18", 38);
    Box(engine, canvas, "coins", {610, 1060}, {140, 64}).AddComponent<Text>("1250", 34);
    for (int i = 0; i < 4; ++i) {
        Box(engine, canvas, "sweets", {160.0f + 153 * i, 160}, {80, 56}).AddComponent<Text>("0/1", 30);
    }
}

void BM_DrawLevelScene(benchmark::State& state) {
    HeadlessHost host;
    BuildLevel(host.GetEngine());
    auto renderer = Renderer::CreateOffscreen(Screen::Width(), Screen::Height());
    if (!renderer) {
        // Leaving here keeps the failed result's renderer from being used below.
        state.SkipWithError(renderer.ErrorMessage().c_str());
        return;
    }
    host.RunFrame();
    renderer.Value()->Render(host.GetEngine()); // warm the sprite and text caches
    for (auto _ : state) {
        // The timed part holds both the frame and its drawing, so BM_LevelSceneFrameOnly's time
        // has to be subtracted to get the drawing alone.
        host.RunFrame();
        renderer.Value()->Render(host.GetEngine());
    }
    state.counters["textures"] = static_cast<double>(renderer.Value()->CachedTextures());
}
BENCHMARK(BM_DrawLevelScene)->Unit(benchmark::kMillisecond);

// The frame without drawing, to show what the drawing itself costs.
void BM_LevelSceneFrameOnly(benchmark::State& state) {
    HeadlessHost host;
    BuildLevel(host.GetEngine());
    // No frame runs before this loop, so the scene's first frame is part of the measurement.
    for (auto _ : state) {
        host.RunFrame();
    }
}
BENCHMARK(BM_LevelSceneFrameOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
