/*
 * Steps the engine by fixed amounts of game time, for a count of frames or until a condition
 * holds. Each run method goes through `RunFrame`, which sleeps only when real-time pacing is on
 * and other threads still owe a result.
 */
#include "platform/host/headless_host.h"

#include "platform/core/main_thread_dispatcher.h"

#include <chrono>
#include <fmt/format.h>

namespace Platform {

void HeadlessHost::RunFrame() {
    engine.RunFrame(frameTime);
    if (!realTimeWhileAwaiting) {
        return;
    }
    if (MainThreadDispatcher::Awaiting()) {
        pacer.Wait();
    } else {
        // The next awaited stretch then starts a new schedule instead of continuing from a stale
        // deadline.
        pacer.Restart();
    }
}

void HeadlessHost::RunFrames(int count) {
    for (int i = 0; i < count; ++i) {
        RunFrame();
    }
}

void HeadlessHost::RunSeconds(double seconds) {
    // Game time stands still at scale 0, so the loop below would not end.
    if (engine.GetTime().timeScale <= 0) {
        return;
    }
    // The slack keeps rounding from costing an extra frame: 60 steps of 1/60 may sum to just under
    // 1.
    double until = engine.GetTime().time + seconds - 1e-9;
    while (engine.GetTime().time < until) {
        RunFrame();
    }
}

bool HeadlessHost::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) {
            return true;
        }
        RunFrame();
    }
    return done();
}

bool HeadlessHost::RunUntilRealTime(const std::function<bool()>& done, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // `done` is tested before the clock, so it gets one look even when `seconds` is negative, as
    // the time left in `RunUntilScene` can be.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        RunFrame();
    }
    return true;
}

Status HeadlessHost::RunUntilScene(std::string_view name, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto active = [this, name] { return engine.Scenes().ActiveScene().name == name; };
    for (;;) {
        double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
        if (!RunUntilRealTime(active, left)) {
            return Error{
                fmt::format("the scene '{0}' did not open within {1:g} s (the active scene is '{2}')", name,
                            seconds, engine.Scenes().ActiveScene().name)};
        }
        RunFrame();
        // A scene may open and give way to the next one at once; it counts once it is still there.
        if (active()) {
            return Success();
        }
    }
}

} // namespace Platform
