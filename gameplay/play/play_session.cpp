/*
 * Turns a text script into play items, feeds them to a level as touches and controller calls, and
 * reports how the level stands afterwards. RunPlayCommand drives the whole path: it parses the
 * script, loads the level, builds a session on its own host, runs the items in order and prints
 * the report. A session shares the host's clock with the scene, so game time passes only while one
 * of its calls runs frames. Its constructors wait a limited number of frames for the level, and
 * Controller dereferences the result, so Ready has to be checked before anything is played.
 */
#include "gameplay/play/play_session.h"

#include "gameplay/slimes/islime.h"
#include "platform/core/log.h"
#include "platform/scene/time.h"
#include "platform/tween/tween.h"
#include "rules/swipe_notation.h"

#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Oozeway::Play {
namespace {

using Platform::Error;
using Platform::Vector2;

// Whatever is neither "undo" nor starts with "wait:" goes to ParseSwipe, so a misspelt word is
// reported with the swipe parser's error.
Platform::Result<PlayItem> ParseItem(std::string_view token) {
    if (token == "undo") {
        return PlayItem{PlayItem::Kind::Undo};
    }
    if (token.starts_with("wait:")) {
        // strtod needs a terminated string, which a view into the script is not, hence the copy.
        std::string number(token.substr(5));
        char* end = nullptr;
        double seconds = std::strtod(number.c_str(), &end);
        // The end check rejects trailing text: "1.5s" stops at the "s". Empty text needs its own
        // test, because there strtod stops at the start, which is also the end. strtod also
        // accepts "inf" and "nan", so isfinite turns those away. Zero is allowed.
        if (number.empty() || end != number.c_str() + number.size() || !std::isfinite(seconds) ||
            seconds < 0) {
            return Error{fmt::format("'{0}': wait needs a number of seconds", token)};
        }
        PlayItem item{PlayItem::Kind::Wait};
        item.seconds = seconds;
        return item;
    }
    auto swipe = ParseSwipe(token);
    if (!swipe) {
        return Error{swipe.ErrorMessage()};
    }
    const Helpers::IntVector2 step = swipe.Value().direction;
    return PlayItem{PlayItem::Kind::Swipe, swipe.Value().cell,
                    Vector2(static_cast<float>(step.x), static_cast<float>(step.y))};
}

} // namespace

// The first bad item fails the whole script and the items before it are dropped. A script without
// items succeeds with an empty list.
Platform::Result<std::vector<PlayItem>> ParsePlayScript(std::string_view script) {
    std::vector<PlayItem> items;
    for (std::string_view token : SplitAtBlanks(script)) {
        auto item = ParseItem(token);
        if (!item) {
            return Error{item.ErrorMessage()};
        }
        items.push_back(item.Value());
    }
    return items;
}

std::string PlayReport::ToJson() const {
    using Json = nlohmann::ordered_json;
    // ordered_json keeps keys in the order they are inserted, which fixes the order of the fields
    // in the line.
    Json releasedJson = Json::array();
    for (auto color : released) {
        releasedJson.push_back(std::string(Platform::EnumToString(color)));
    }
    Json slimesJson = Json::array();
    for (const SlimeState& s : slimes) {
        slimesJson.push_back(Json{{"color", std::string(Platform::EnumToString(s.color))},
                                  {"x", s.cell.x},
                                  {"y", s.cell.y},
                                  {"active", s.active}});
    }
    // An absent lose reason becomes null rather than a missing key. Game time is rounded to
    // milliseconds: 12.34567 becomes 12346 / 1000 = 12.346.
    Json root{
        {"won", won},
        {"lost", lost},
        {"loseReason", loseReason ? Json(std::string(Platform::EnumToString(*loseReason))) : Json(nullptr)},
        {"steps", steps},
        {"stars", stars},
        {"released", releasedJson},
        {"slimes", slimesJson},
        {"gameTime", std::round(gameTime * 1000) / 1000},
        {"moves", moves}};
    return root.dump();
}

// Gives up after 10 frames without an error, so the caller has to ask Ready. The host must exist
// first, because the scene is built on the current engine.
PlaySession::PlaySession(Platform::HeadlessHost& host, const ::Logic::LevelGeneration::FieldData& level,
                         StarCounting counting)
    : host(host), scene(LevelScene::Build(level, counting)) {
    host.RunUntil([this] { return scene.Ready(); }, 10);
}

PlaySession::PlaySession(Platform::HeadlessHost& host, const ::Logic::LevelGeneration::FieldData& level,
                         const SceneBuilder& build)
    : host(host), scene(build(level)) {
    host.RunUntil([this] { return scene.Ready(); }, 10);
}

PlaySession::PlaySession(Platform::HeadlessHost& host, LevelScene scene)
    : host(host), scene(std::move(scene)) {
    // Plain "scene" would name the constructor's parameter, which has already been moved from.
    host.RunUntil([this] { return this->scene.Ready(); }, 10);
}

// Press, drag and lift each get a frame of their own, so the input layer meets them as separate
// steps. A swipe to the right at cell (2, 3) goes from (240, 568) to (300, 568). The direction is
// expected to have length one, or the drag is no longer DRAG_PIXELS long.
void PlaySession::Swipe(Helpers::IntVector2 cell, Vector2 direction) {
    Vector2 from = LevelScene::CellCentre(cell.x, cell.y);
    Vector2 to = from + direction * DRAG_PIXELS;
    host.TouchDown(0, from);
    host.RunFrame();
    host.TouchMove(0, to);
    host.RunFrame();
    host.TouchUp(0, to);
    host.RunFrame();
    Settle();
}

// Bypasses the touch input and calls the controller directly. One frame runs before Settle starts
// looking for movement.
void PlaySession::Undo() {
    Controller().UndoStep();
    host.RunFrame();
    Settle();
}

// Does not settle afterwards, so slimes may still be sliding when the next item starts.
void PlaySession::Wait(double seconds) {
    host.RunSeconds(seconds);
}

void PlaySession::Run(const PlayItem& item) {
    switch (item.kind) {
    case PlayItem::Kind::Swipe:
        Swipe(item.cell, item.direction);
        break;
    case PlayItem::Kind::Undo:
        Undo();
        break;
    case PlayItem::Kind::Wait:
        Wait(item.seconds);
        break;
    }
}

// The tween count covers the whole engine, so a tween that has nothing to do with slimes also
// keeps the level unsettled. Null entries in the slime list are skipped.
bool PlaySession::Settled() const {
    for (auto* slime : Controller().Slimes()) {
        if (slime && slime->IsMoving()) {
            return false;
        }
    }
    return Platform::Tweens::ActiveCount() == 0;
}

bool PlaySession::Ended() const {
    return Controller().IsWon() || Controller().IsLost();
}

// The limit is turned into frames: at 0.05 s a frame, 60 s allow 1200. Reaching it raises no
// error. An ended level stops the wait even if tweens still run.
void PlaySession::Settle() {
    int maxFrames = static_cast<int>(SETTLE_LIMIT_SECONDS / host.FrameTime());
    host.RunUntil([this] { return Settled() || Ended(); }, maxFrames);
}

// Needs a ready level, as the controller and field are used unchecked. Inactive slimes stay in the
// list with active false, and a slime caught in mid-move is given the cell under its current
// position.
PlayReport PlaySession::Report() const {
    const Logic::LevelController& controller = Controller();
    PlayReport report;
    report.won = controller.IsWon();
    report.lost = controller.IsLost();
    report.loseReason = controller.LoseReasonOfLoss();
    report.steps = controller.GetStepCounter().Steps();
    report.stars = controller.Stars();
    report.released = controller.ReleasedSlimes();
    const Logic::GameField::Field* field = scene.GetField();
    for (auto* slime : controller.Slimes()) {
        if (!slime) {
            continue;
        }
        Platform::Transform& t = slime->Transform();
        report.slimes.push_back(
            {slime->Color(), field->GetCellPosition(t.Position().XY()), t.GameObject().ActiveInHierarchy()});
    }
    report.gameTime = Platform::Time::TimeSinceStart();
    report.moves = controller.PlayedMoves();
    return report;
}

int RunPlayCommand(const std::string& levelFile, const std::string& script, bool report, std::FILE* out,
                   std::FILE* err, const PlaySession::SceneBuilder& build) {
    // Script and level are both checked before a host is created. If both are bad, only the
    // script's error is printed.
    auto items = ParsePlayScript(script);
    if (!items) {
        std::fprintf(err, "oozeway: --play: %s\n", items.ErrorMessage().c_str());
        return 2;
    }
    auto level = ::Logic::LevelGeneration::FieldData::Load(levelFile);
    if (!level) {
        std::fprintf(err, "oozeway: %s\n", level.ErrorMessage().c_str());
        return 2;
    }
    // The game's diagnostic lines would mix with the report; only errors reach the console, until the
    // command returns.
    const Platform::ScopedConsoleLevel quiet(Platform::LogType::Error);
    // Declared before the session, which keeps a reference to it, so it is destroyed after the
    // session.
    Platform::HeadlessHost host;
    PlaySession session = build ? PlaySession(host, level.Value(), build) : PlaySession(host, level.Value());
    if (!session.Scene().Ready()) {
        std::fprintf(err, "oozeway: the level did not start\n");
        return 2;
    }
    // The loop does not look at Ended: items after a win or a loss are still run.
    for (const PlayItem& item : items.Value()) {
        session.Run(item);
    }
    // Settle returns as soon as the level has ended, so this second lets what is still running
    // play on before the report is taken.
    host.RunSeconds(1.0);
    if (report) {
        std::fprintf(out, "%s\n", session.Report().ToJson().c_str());
    }
    // Winning and losing both return 0; the outcome is told by the report alone.
    return 0;
}

} // namespace Oozeway::Play
