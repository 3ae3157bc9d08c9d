/*
 * Plays one scripted step at a time against the running game and reports how it went. Run picks
 * the action by the step's kind: taps go through TapAt, swipes through a PlaySession, waits
 * through the host's run calls, and checks read the widgets or the scene name. A step that cannot
 * be done comes back as an outcome with `ok` false and an error text. The text and scene checks
 * run no frames, so they see the state the step before them left.
 */
#include "app/oozeway/drive_runner.h"

#include "gameplay/level/custom_level_initializer.h"
#include "platform/core/date_time.h"
#include "platform/render/canvas.h"
#include "platform/ui/widget_finder.h"
#include "screens/level_template/level_template_scene.h"

#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <optional>

namespace Oozeway::App {
namespace {

using Json = nlohmann::ordered_json;
using Kind = DriveStep::Kind;

StepOutcome Failed(std::string error) {
    StepOutcome outcome;
    outcome.ok = false;
    outcome.error = std::move(error);
    return outcome;
}

StepOutcome FromStatus(const Platform::Status& status) {
    return status ? StepOutcome{} : Failed(status.ErrorMessage());
}

std::string ActiveScene(Platform::Engine& engine) {
    return engine.Scenes().ActiveScene().name;
}

/// The game's level scene when one is in the active scene.
std::optional<Play::LevelScene> LevelInPlay(Platform::Engine& engine) {
    // Without an initializer there is no level in play, and Find is not asked at all.
    if (!engine.FindObjectOfType<Logic::CustomLevelInitializer>()) {
        return std::nullopt;
    }
    return Screens::LevelTemplateScene::Find(engine);
}

Json WidgetJson(const Platform::WidgetInfo& widget) {
    const Platform::Rect& r = widget.screenRect;
    // Rounds to tenths: 12.34 becomes 123.4, then 123, then 12.3.
    auto pixels = [](float v) { return std::round(v * 10) / 10; };
    return Json{{"id", widget.id},
                {"text", widget.text},
                {"rect", Json::array({pixels(r.x), pixels(r.y), pixels(r.width), pixels(r.height)})},
                {"interactable", widget.interactable}};
}

} // namespace

StepOutcome Driver::Run(const DriveStep& step) {
    Platform::Engine& engine = host.GetEngine();
    switch (step.kind) {
    case Kind::Wait:
        host.RunSeconds(step.amount);
        return {};
    case Kind::UntilScene:
        return FromStatus(host.RunUntilScene(step.target, step.amount));
    case Kind::UntilVisible:
        // A new finder on each check looks at the widgets as they are at that moment; `amount` is
        // the limit in real seconds.
        if (!host.RunUntilRealTime(
                [&] { return !Platform::WidgetFinder(engine).FindAll(step.target).empty(); }, step.amount)) {
            return Failed(
                fmt::format("no widget '{0}' became visible within {1:g} s", step.target, step.amount));
        }
        return {};
    case Kind::UntilHidden:
        // A widget that was never there counts as hidden, so this step can hold at once.
        if (!host.RunUntilRealTime(
                [&] { return Platform::WidgetFinder(engine).FindAll(step.target).empty(); }, step.amount)) {
            return Failed(
                fmt::format("the widget '{0}' was still visible after {1:g} s", step.target, step.amount));
        }
        return {};
    case Kind::Tap:
        return Tap(step, false);
    case Kind::TapIf:
        return Tap(step, true);
    case Kind::TapAt:
        // Script points and touches count y from opposite edges: on a screen 800 high, y 100 in
        // the script is touched at 700.
        TapAt({step.point.x, static_cast<float>(Platform::Screen::Height()) - step.point.y});
        return {};
    case Kind::Swipe:
        return Swipe(step);
    case Kind::Back:
        // The key goes down in one frame and up in the next, as the input layer takes it.
        host.PressBack();
        host.RunFrames(2);
        return {};
    case Kind::ExpectText:
        return ExpectText(step);
    case Kind::ExpectScene:
        if (ActiveScene(engine) != step.target) {
            return Failed(
                fmt::format("the active scene is '{0}', not '{1}'", ActiveScene(engine), step.target));
        }
        return {};
    case Kind::Shot:
        return Shot(step);
    case Kind::Dump:
        return Dump();
    case Kind::AdvanceClock:
        // `amount` is in hours, fractions included: 1.5 is 5400 seconds. The cast is needed
        // because a duration in double does not convert to whole clock ticks by itself.
        Platform::Clock::Advance(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double, std::ratio<3600>>(step.amount)));
        return {};
    }
    return Failed("unknown step");
}

// With `onlyIfVisible` a missing widget is a success with "tapped":false, while one that is
// visible but not interactable fails in both modes. A failure returns a new outcome, without the
// "tapped" field.
StepOutcome Driver::Tap(const DriveStep& step, bool onlyIfVisible) {
    Platform::WidgetFinder finder(host.GetEngine());
    StepOutcome outcome;
    if (onlyIfVisible) {
        outcome.extra["tapped"] = false;
        if (finder.FindAll(step.target).empty()) {
            return outcome;
        }
    }
    auto widget = finder.Find(step.target);
    if (!widget) {
        return Failed(widget.ErrorMessage());
    }
    if (!widget.Value().interactable) {
        return Failed(fmt::format("'{0}' is not interactable: {1}", step.target,
                                  finder.Obstacle(*widget.Value().object)));
    }
    const Platform::Rect& r = widget.Value().screenRect;
    // Aims at the centre and flips y: on a screen 800 high, a rect with y 100 and height 50 has
    // its centre at 125, so the touch goes to 675.
    TapAt({r.x + r.width / 2, static_cast<float>(Platform::Screen::Height()) - (r.y + r.height / 2)});
    if (onlyIfVisible) {
        outcome.extra["tapped"] = true;
    }
    return outcome;
}

// Press and release each get a frame of their own, so the game can see the finger down before it
// goes up.
void Driver::TapAt(Platform::Vector2 screenPoint) {
    host.TouchDown(0, screenPoint);
    host.RunFrame();
    host.TouchUp(0, screenPoint);
    host.RunFrame();
}

StepOutcome Driver::Swipe(const DriveStep& step) {
    auto level = LevelInPlay(host.GetEngine());
    if (!level) {
        return Failed(fmt::format("swipe needs a level in play (the active scene is '{0}')",
                                  ActiveScene(host.GetEngine())));
    }
    Play::PlaySession session(host, *level);
    // Asked before Ended, so a level that is still starting is reported as such and not judged as
    // won or lost.
    if (!session.Scene().Ready()) {
        return Failed("the level has not started");
    }
    if (session.Ended()) {
        return Failed(session.Controller().IsWon() ? "the level is already won"
                                                   : "the level is already lost");
    }
    session.Run(step.swipe);
    return {};
}

StepOutcome Driver::ExpectText(const DriveStep& step) {
    auto widget = Platform::WidgetFinder(host.GetEngine()).Find(step.target);
    if (!widget) {
        return Failed(widget.ErrorMessage());
    }
    const std::string& shown = widget.Value().text;
    // A part of the text is enough, and case counts: expecting "Level 1" also holds when the
    // widget shows "Level 12". An empty `expected` matches any text.
    if (shown.find(step.expected) == std::string::npos) {
        return Failed(fmt::format("'{0}' shows \"{1}\", not \"{2}\"", step.target, shown, step.expected));
    }
    return {};
}

StepOutcome Driver::Shot(const DriveStep& step) {
    // Created at the first shot with the screen's size at that moment, then kept for later ones. A
    // failed creation leaves it empty, so a later shot would try again.
    if (!offscreen) {
        auto created =
            Platform::Renderer::CreateOffscreen(Platform::Screen::Width(), Platform::Screen::Height());
        if (!created) {
            return Failed(created.ErrorMessage());
        }
        offscreen = std::move(created).Value();
    }
    offscreen->Render(host.GetEngine());
    return FromStatus(offscreen->SavePng(step.target));
}

StepOutcome Driver::Dump() {
    Platform::Engine& engine = host.GetEngine();
    StepOutcome outcome;
    outcome.extra["scene"] = ActiveScene(engine);
    Json widgets = Json::array();
    for (const Platform::WidgetInfo& widget : Platform::WidgetFinder(engine).Widgets()) {
        widgets.push_back(WidgetJson(widget));
    }
    outcome.extra["widgets"] = std::move(widgets);
    // Outside a started level the "level" field is left out. The report is parsed back from its
    // text so that it nests as an object, not as one quoted string.
    if (auto level = LevelInPlay(engine); level && level->Ready()) {
        outcome.extra["level"] = Json::parse(Play::PlaySession(host, *level).Report().ToJson());
    }
    return outcome;
}

} // namespace Oozeway::App
