#pragma once

#include "app/oozeway/drive_script.h"
#include "platform/host/headless_host.h"
#include "platform/render/renderer.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace Oozeway::App {

/// What a step came to.
struct StepOutcome {
    bool ok = true;
    /// Why it failed; empty when it held.
    std::string error;
    /// Fields the step adds to its report line, in order (dump: "scene", "widgets", and "level" while a
    /// level is in play; tap-if: "tapped").
    nlohmann::ordered_json extra = nlohmann::ordered_json::object();
};

/// Plays driver steps on a headless host whose game has started. Taps, swipes and the back key go
/// through the host's input as a player's finger and keys would, so the event system, the swipe
/// manager and the back-key handlers see them. Main thread only; the host must outlive the driver.
class Driver {
public:
    explicit Driver(Platform::HeadlessHost& host) : host(host) {}

    StepOutcome Run(const DriveStep& step);

private:
    StepOutcome Tap(const DriveStep& step, bool onlyIfVisible);
    StepOutcome Swipe(const DriveStep& step);
    StepOutcome ExpectText(const DriveStep& step);
    StepOutcome Shot(const DriveStep& step);
    StepOutcome Dump();
    /// A finger pressed and lifted at a point of the logical screen (origin lower left).
    void TapAt(Platform::Vector2 screenPoint);

    Platform::HeadlessHost& host;
    /// Made on the first shot.
    std::unique_ptr<Platform::Renderer> offscreen;
};

} // namespace Oozeway::App
