#pragma once

#include "gameplay/level/lose_reason.h"
#include "gameplay/level_data/field_data.h"
#include "gameplay/play/level_scene.h"
#include "platform/core/result.h"
#include "platform/host/headless_host.h"
#include "rules/int_vector2.h"
#include "rules/slime_color.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Oozeway::Play {

/// One item of a play script: a swipe at a cell, an undo, or a wait.
struct PlayItem {
    /// What the item does, the cell and direction of a swipe, the seconds of a wait.
    enum class Kind { Swipe, Undo, Wait };
    Kind kind = Kind::Swipe;
    Helpers::IntVector2 cell{};
    Platform::Vector2 direction{};
    double seconds = 0;
};

/// Reads "x,y:D x,y:D undo wait:SECONDS …" (D one of U, D, L, R; items separated by blanks).
Platform::Result<std::vector<PlayItem>> ParsePlayScript(std::string_view script);

/// How a played level stands.
struct PlayReport {
    /// A slime's colour, the cell under it, whether it is active.
    struct SlimeState {
        Logic::Slimes::SlimeColor color;
        Helpers::IntVector2 cell;
        bool active;
    };
    /// See docs/gameplay.md for the meaning of each field.
    bool won = false;
    bool lost = false;
    std::optional<View::Gui::LoseReason> loseReason;
    int steps = 0;
    int stars = 0;
    std::vector<Logic::Slimes::SlimeColor> released;
    std::vector<SlimeState> slimes;
    double gameTime = 0;
    /// The swipes and undos the level controller recorded (LevelController::PlayedMoves).
    std::string moves;

    /// One JSON line: won, lost, loseReason, steps, stars, released, slimes, gameTime, moves, in this order.
    std::string ToJson() const;
};

/// Plays a level headless through the input layer: each swipe presses at a cell's centre, drags 60 px
/// and lifts, so the SwipeManager sees it; then frames run until nothing moves (teleport passes and
/// death delays included) or the level has ended. Main thread only; the host must outlive the session.
class PlaySession {
public:
    /// How far a swipe drags, at least the 40 px the play command promises.
    static constexpr float DRAG_PIXELS = 60.0f;
    /// A settle that takes longer than this gives up waiting; no swipe keeps a slime moving nearly as long.
    static constexpr double SETTLE_LIMIT_SECONDS = 60.0;

    /// Builds a level scene on the current engine for a level (the stand-in LevelScene::Build, or the
    /// game's own level scene).
    using SceneBuilder = std::function<LevelScene(const ::Logic::LevelGeneration::FieldData&)>;

    /// Builds the level on the host's engine and runs frames until it is ready.
    PlaySession(Platform::HeadlessHost& host, const ::Logic::LevelGeneration::FieldData& level,
                StarCounting counting = StarCounting::Multiplier);
    /// The same with the scene built by `build` (which must use a MultiplierStarController for the play
    /// command's star counts).
    PlaySession(Platform::HeadlessHost& host, const ::Logic::LevelGeneration::FieldData& level,
                const SceneBuilder& build);
    /// Plays a level scene built elsewhere (the game's own, opened by the game), once it is ready.
    PlaySession(Platform::HeadlessHost& host, LevelScene scene);

    /// A swipe at the centre of a cell, then Settle.
    void Swipe(Helpers::IntVector2 cell, Platform::Vector2 direction);
    /// The controller's UndoStep, then Settle.
    void Undo();
    /// Runs `seconds` of game time.
    void Wait(double seconds);
    /// One script item.
    void Run(const PlayItem& item);
    /// Runs frames until nothing moves or the level has ended.
    void Settle();
    /// Nothing moves: no slime slides and no tween runs.
    bool Settled() const;
    /// The level is won or lost.
    bool Ended() const;

    /// How the level stands now; the scene and its controller.
    PlayReport Report() const;
    LevelScene& Scene() { return scene; }
    Logic::LevelController& Controller() const { return *scene.Controller(); }

private:
    Platform::HeadlessHost& host;
    LevelScene scene;
};

/// The game executable's headless play command: reads the level file, plays the script on an 8 × 9
/// field with a MultiplierStarController, runs one more second, and with `report` prints the report line
/// to `out`. A missing or malformed level file or script prints one line to `err` and returns 2. While
/// it plays, only errors reach the console; the console level is the caller's again when it returns.
/// `build` makes the scene on the command's fresh engine (empty: LevelScene::Build).
int RunPlayCommand(const std::string& levelFile, const std::string& script, bool report, std::FILE* out,
                   std::FILE* err, const PlaySession::SceneBuilder& build = {});

} // namespace Oozeway::Play
