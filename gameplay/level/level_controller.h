#pragma once

#include "framework/timers/timer.h"
#include "framework/view/viewer_interfaces.h"
#include "gameplay/elements/exit.h"
#include "gameplay/field/field.h"
#include "gameplay/level/lose_reason.h"
#include "gameplay/level_data/field_data.h"
#include "gameplay/slimes/islime.h"
#include "gameplay/stars/star_controller.h"
#include "gameplay/steps/slime_step.h"
#include "gameplay/steps/step_counter.h"
#include "platform/core/date_time.h"
#include "platform/core/disposable.h"
#include "platform/scene/scheduler.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Logic {
class SwipeManager;
}

namespace Oozeway::Logic {

/// The rules of one level while it is played: routes swipes to slimes, places slimes in cells when they
/// stop or sends them back from a busy cell, counts sweets per colour, releases colours, records steps
/// for the step limit and undo, runs the level clock, and wins or loses the level. A plain object owned
/// by the level builder, which must keep the field, the slimes' scene and the star controller alive
/// until Dispose (the destructor disposes). When made it displays its step counter and clock (each only
/// for a level with that limit), its star controller and the Container's profile (the energy counter).
/// Every handler runs on the main thread.
class LevelController : public Platform::IDisposable,
                        public Framekit::View::IViewerTarget,
                        public Framekit::View::Displayable {
public:
    /// Pick radius of a swipe in world units (20 itself is too far), first level with undo, time bought.
    static constexpr float MIN_DISTANCE_FOR_SWIPE = 20.0f;
    static constexpr int UNDO_UNLOCK_LEVEL = 4;
    static constexpr float ADD_TIME_SECONDS = 15.0f;
    /// The clock of a level without a time limit, so that pausing treats every level alike.
    static constexpr float UNTIMED_CLOCK_SECONDS = 100000.0f;
    /// Seconds from a win to its music and save; from a loss to the lose window.
    static constexpr float WIN_WINDOW_DELAY = 2.5f;
    static constexpr float LOSE_WINDOW_DELAY = 1.5f;

    /// A colour's count of uneaten sweets changed.
    Platform::Event<Slimes::SlimeColor, int> SweetsChanged;
    /// A step was recorded.
    Platform::Event<> DoneStep;

    /// The designed-level builder's form.
    LevelController(const ::Logic::LevelGeneration::FieldData& levelData, GameField::IField* field,
                    const std::vector<Slimes::ISlime*>& slimes, const std::vector<GameField::Exit*>& exits,
                    Platform::SceneObject* inputBlocker, StarRating::StarController* starController);
    /// The generated-level builder's form (it passes no star controller).
    LevelController(const ::Logic::LevelGeneration::FieldData& levelData, GameField::IField* field,
                    const std::vector<Slimes::ISlime*>& slimes, const std::vector<GameField::Exit*>& exits,
                    StarRating::StarController* starController, Platform::SceneObject* inputBlocker);
    LevelController(const LevelController&) = delete;
    LevelController& operator=(const LevelController&) = delete;
    ~LevelController() override;

    /// Counts the sweets per colour (raising SweetsChanged per exit); called once the objects are placed.
    void Init();

    /// The SwipeManager's Swiped: moves the nearest unreleased slime within 20 units unless paused, the hints
    /// show or a slime moves (a falling one included).
    void OnSwiped(Platform::Vector2 startPoint, Platform::Vector2 direction);
    /// Every slime's MoveStart: shows the input blocker and remembers the starting cell.
    void OnSlimeMoveStart(Platform::Vector3 position);
    /// Every slime's MoveFinished: places the slime, bounces it off a busy cell or retires a destroyer;
    /// records the step. A swipe is sent back once: a slime that stops on a busy cell again goes back to
    /// the cell the swipe began in. Undo of a step returns the slime to that cell.
    void OnSlimeMoveFinished(Platform::Vector3 position, Platform::Vector2 direction,
                             GameField::IPlaceable& placeable);
    /// A normal slime's Released: counts the eaten sweet, records the step, releases the colour, may win.
    void OnSlimeExit(Slimes::ISlime& slime);
    /// Every cell's SomethingPlaced: listens to the placed object's Destroyed.
    void PlacebleListener(GameField::IPlaceable& placeable);
    /// A placed object's Destroyed: remembered for the current step and for hints.
    void OnObstacleDestroy(GameField::IPlaceable& placeable, Platform::Vector3 position);
    /// While paused, swipes are ignored and the clock stands. A pause while paused, or a resume while
    /// running, changes nothing; pausing or resuming a level that has ended leaves its clock stopped and
    /// the time its loss saved.
    void Pause(bool pause);
    /// Called by the hints as they open and close: while they show the slimes stand on hinted cells,
    /// so no swipe and no undo reaches the level.
    void SetHintsShown(bool shown) { hintsShown = shown; }
    bool HintsShown() const { return hintsShown; }
    /// Every object the level has destroyed and undo has not brought back, without repeats.
    std::vector<GameField::IPlaceable*> DestroyableObstacles() const;

    /// Drops every subscription and stops the clock; a second call does nothing.
    void Dispose() override;

    Framekit::View::TypeKey TargetType() const override { return typeid(LevelController); }
    Framekit::View::DisplayTarget Target() override { return Framekit::View::DisplayTarget(*this); }

    /// The level is lost: stops the clock and the swipes. With a player profile in the Container, 1.5 s
    /// later (game time) saves the profile, plays the lose sound, hides the input blocker and displays the
    /// LoseWindowData; a second loss before then replaces the pending one.
    virtual void OnLose(View::Gui::LoseReason loseReason);
    /// Every colour is released: stops the clock and the swipes and cancels a pending lose window. With a
    /// profile: asks LevelReward for the reward (its answer displays WinWindowData; a refused or failed
    /// reward is logged and displays it with no coins), records the level
    /// (SaveCurLevelIndex) and 2.5 s later saves again and plays the win sound.
    virtual void OnWin();
    /// Writes the won level into the Container's profile (lastLevelIndex never falls, the level record
    /// keeps the best stars and score) and saves it; nothing without a profile.
    virtual void SaveCurLevelIndex();
    /// Asks LevelReward for the reward of the won level; its answer displays WinWindowData.
    virtual void RequestReward(int level, int stars, int steps, float seconds);

    /// The lose window after time was bought: the level continues with `timeToAdd` seconds on the clock.
    /// `purchaseKey`, the idempotency key of the confirmed subtract, goes into PlayedMoves
    /// ("continue:time:KEY") so that the backend can find the purchase behind the extra time.
    void OnTimeAdd(float timeToAdd, const std::string& purchaseKey);
    /// The lose window after steps were bought: the clock resumes where it stood, the limit grows; the
    /// purchase goes into PlayedMoves as "continue:steps:KEY".
    void OnStepsAdded(int stepsToAdd, const std::string& purchaseKey);
    /// The lose window when the player gives up: every slime takes its defeated pose; swipes stay off.
    void OnFinalLose(float timeSpent);

    /// Takes a slime created during play (the destroyer booster's) into the level: a swipe candidate from
    /// now on; a destroyer is retired through OnDestroyerSlimeDie and never counts toward the win, and its
    /// cell goes into PlayedMoves ("destroyer:x,y"). Nothing for null or a slime already in the level.
    void AddSlime(Slimes::ISlime* slime);
    /// A spent destroyer's Released: empties the first cell that still holds it.
    void OnDestroyerSlimeDie(Slimes::ISlime& slime);

    /// The level's score, handed to the level record (nothing in play changes it from 0).
    int Score() const { return score; }
    void SetScore(int value) { score = value; }
    /// When the controller was built (UTC); the level's time spent counts from it.
    Platform::Clock::TimePoint StartTime() const { return startTime; }
    /// Whether OnFinalLose ran.
    bool IsFinallyLost() const { return finallyLost; }

    /// Records a step (raises StepsChanged, then DoneStep).
    void StepPopOnStack(GameField::ICell* prevCell, GameField::ICell* curCell,
                        GameField::IPlaceable* placeable, GameField::IPlaceable* tdestroyebleObstacle,
                        GameField::ICell* tdestroyebleObstacleCell);
    /// Undoes the newest step; drops it without change when its slime's colour is released. Nothing once
    /// the level is won or lost, while a slime moves or while the hints show.
    void UndoStep();
    /// Recorded steps; the level clock.
    int StepsStackCount() const { return static_cast<int>(stepsStack.size()); }
    Korvane::Timers::Timer& GetTimer() { return timer; }
    /// Adds 15 s to the running clock.
    void AddTime() { timer.IncreaseSeconds(ADD_TIME_SECONDS); }
    /// The clock's Finished on a timed level: the loss by time.
    void OnTimerFinished();
    /// The star controller's count, 0 without one.
    int Stars() const;

    /// What the player did, in the notation of the play command: "x,y:D" for every swipe handed to a slime
    /// (its cell, the direction), "undo" for every step taken back, "destroyer:x,y" for every destroyer put
    /// on the field and "continue:steps:KEY" / "continue:time:KEY" for every continue bought, separated by
    /// single blanks. The backend replays it to judge the reward of a won level (Rules::ReplayPlayed).
    std::string PlayedMoves() const;
    /// Steps taken, undos used, colours released in order.
    const Steps::StepCounter& GetStepCounter() const { return *stepCounter; }
    int UndoCounter() const { return undoCounter; }
    const std::vector<Slimes::SlimeColor>& ReleasedSlimes() const { return releasedSlimes; }
    /// The slimes in the order given (destroyed ones read null).
    std::vector<Slimes::ISlime*> Slimes() const;
    /// Whether Pause(true) is in force.
    bool IsPaused() const { return paused; }
    /// How the level ended so far: won, lost (with the last reason), or neither.
    bool IsWon() const { return won; }
    bool IsLost() const { return lost.has_value(); }
    std::optional<View::Gui::LoseReason> LoseReasonOfLoss() const { return lost; }

private:
    void Construct(const std::vector<Slimes::ISlime*>& givenSlimes,
                   const std::vector<GameField::Exit*>& givenExits, Platform::SceneObject* blocker,
                   StarRating::StarController* stars);
    void OnStepsChanged(int steps);
    float SecondsSinceStart() const;
    std::function<void()> Guarded(std::function<void(LevelController&)> action);
    void SubscribeSwipes();
    void Watch(Slimes::ISlime& slime);
    bool AnySlimeMoving() const;
    void ShowInputBlocker(bool shown);

    ::Logic::LevelGeneration::FieldData levelData;
    GameField::IField* field;
    std::vector<Platform::Ref<Slimes::ISlime>> slimes;
    std::vector<Platform::Ref<GameField::Exit>> exits;
    std::vector<Slimes::SlimeColor> releasedSlimes;
    std::map<Slimes::SlimeColor, int> exitsCounter;
    Platform::Ref<Platform::SceneObject> inputBlocker;
    // The cell the running move began in; the cell the swipe began in (a reversal continues the swipe);
    // whether this swipe has been sent back already, and the reversal being started now.
    GameField::ICell* previousCell = nullptr;
    GameField::ICell* swipeStartCell = nullptr;
    bool reversed = false;
    bool reversing = false;
    Platform::Ref<GameField::IPlaceable> destroyebleObstacle;
    GameField::ICell* destroyebleObstacleCell = nullptr;
    std::vector<Platform::Ref<GameField::IPlaceable>> destroyableObstacles;
    int slimesToEscapeCount = 0;
    Platform::Disposable delayedCall;
    bool paused = false;
    bool hintsShown = false;
    Platform::ScopedConnection swipes;
    Platform::Ref<StarRating::StarController> starController;

    std::unique_ptr<Steps::StepCounter> stepCounter;
    std::vector<Steps::SlimeStep> stepsStack;
    Korvane::Timers::Timer timer;
    float timeLeft = 0;
    int undoCounter = 0;
    std::vector<std::string> playedMoves;
    Platform::ScopedConnection timerFinished;
    std::vector<Platform::ScopedConnection> slimeConnections;
    std::vector<Platform::ScopedConnection> cellConnections;
    std::vector<std::pair<Platform::Ref<GameField::IPlaceable>, Platform::ScopedConnection>>
        destroyedConnections;

    bool won = false;
    std::optional<View::Gui::LoseReason> lost;
    bool finallyLost = false;
    bool disposed = false;
    int score = 0;
    Platform::Clock::TimePoint startTime{};
    // Window data and the reward's answer may outlive the controller; their calls check this first.
    std::shared_ptr<char> lifeToken = std::make_shared<char>(0);
};

} // namespace Oozeway::Logic
