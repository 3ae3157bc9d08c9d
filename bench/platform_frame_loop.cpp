/*
 * Times one frame of a headless engine whose scene mixes colliders, moving bodies, routines and
 * scheduled calls. FrameLoop builds the scene once and runs ten frames before timing; every
 * iteration then advances that same scene, whose routines and scheduled calls renew themselves to
 * keep the load up.
 */
#include "platform/core/log.h"
#include "platform/host/headless_host.h"
#include "platform/physics/collider2d.h"

#include <benchmark/benchmark.h>
#include <cmath>

using namespace Platform;

namespace {

/// Slides its object back and forth like a moving slime, probing ahead once per physics step.
class Mover : public Component {
public:
    float phase = 0;

protected:
    void FixedUpdate() override {
        phase += Time::FixedDeltaTime();
        Vector3 p = GetTransform().Position();
        float dx = std::sin(phase * 3) * 8;
        // Mask bit 8 is the layer of the even-numbered walls and the slimes; the result is
        // dropped, as only the query's cost counts.
        Physics2D::Raycast(p.XY(), {1, 0}, 3, 1u << 8, &GameObject());
        // dx is a step from the current x, at most 8 units, so the sine's sign turns the mover
        // back.
        GetTransform().SetPosition({p.x + dx, p.y, p.z});
    }
};

class Ticker : public Component {
public:
    int ticks = 0;
    Routine Tick() {
        for (;;) {
            // Without this suspension the endless loop would never hand control back.
            co_await WaitForNextFrame{};
            ++ticks;
        }
    }
};

/// A level-sized scene: 100 static colliders (walls and triggers) on an 8 × 9 grid and around it,
/// 4 kinematic movers, 26 plain objects carrying 20 routines, and 10 scheduled calls re-armed as they fire.
void FrameLoop(benchmark::State& state) {
    Log::SetConsoleLevel(LogType::Error);
    HeadlessHost host(1.0 / 60.0);
    Engine& engine = host.GetEngine();
    for (int i = 0; i < 100; ++i) {
        auto& wall = engine.CreateObject("wall");
        wall.SetLayer(i % 2 == 0 ? 8 : 0);
        // Ten columns by ten rows: i = 37 is column 7, row 3, at (600, 280).
        wall.GetTransform().SetPosition(
            {static_cast<float>(i % 10) * 80 + 40, static_cast<float>(i / 10) * 80 + 40, 0});
        auto& box = wall.AddComponent<BoxCollider2D>();
        box.SetSize({80, 80});
        box.SetIsTrigger(i % 2 == 1);
    }
    for (int i = 0; i < 4; ++i) {
        auto& slime = engine.CreateObject("slime");
        slime.SetLayer(8);
        slime.GetTransform().SetPosition({120.0f + 160 * i, 360, 0});
        slime.AddComponent<CircleCollider2D>().SetRadius(30);
        slime.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
        slime.AddComponent<Mover>().phase = static_cast<float>(i);
    }
    for (int i = 0; i < 46; ++i) {
        auto& plain = engine.CreateObject("plain");
        if (i < 20) {
            auto& ticker = plain.AddComponent<Ticker>();
            ticker.StartRoutine(ticker.Tick());
        }
    }
    Scheduler& scheduler = engine.GetScheduler();
    // The stored call refers to arm itself, so arm must outlive every frame that may fire it;
    // delays run from 0.05 to 0.14.
    std::function<void(int)> arm = [&](int i) { scheduler.Schedule(0.05 + 0.01 * i, [&arm, i] { arm(i); }); };
    for (int i = 0; i < 10; ++i) {
        arm(i);
    }
    host.RunFrames(10);
    for (auto _ : state) {
        host.RunFrame();
    }
    state.counters["objects"] = static_cast<double>(engine.ObjectCount());
    state.counters["bodies"] = static_cast<double>(engine.Physics().BodyCount());
}
BENCHMARK(FrameLoop)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
