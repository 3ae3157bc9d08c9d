/*
 * Runs one level from its construction to a win or a loss. Construct connects the controller to
 * the slimes, cells, clock and swipe source. OnSwiped then picks a slime, and that slime's events
 * lead through OnSlimeMoveStart to OnSlimeMoveFinished or OnSlimeExit, which record the step
 * through StepPopOnStack and so may reach the step limit. These handlers share the start cells and
 * the last destroyed obstacle, which are set during a move and read when it ends. A win and a loss
 * share one delayed call, so the later outcome replaces the earlier. Init has to run before play,
 * because eaten sweets are subtracted from its counts.
 */
#include "gameplay/level/level_controller.h"

#include "framework/services/container.h"
#include "framework/view/displayer.h"
#include "gameplay/helpers/interface_ref.h"
#include "gameplay/input/swipe_manager.h"
#include "gameplay/level/level_analytics.h"
#include "gameplay/outcome/level_reward.h"
#include "gameplay/outcome/window_data.h"
#include "gameplay/slimes/slime_destroyer.h"
#include "gameplay/sound/game_sounds.h"
#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "progress/logic/player_profile.h"
#include "rules/played_level.h"
#include "rules/swipe_notation.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace Oozeway::Logic {

using Framekit::Services::Container;
using Framekit::View::Displayer;
using GameField::ICell;
using GameField::IPlaceable;
using Platform::Delegate;
using Platform::Vector2;
using Platform::Vector3;
using Slimes::ISlime;
using Slimes::SlimeColor;
using Sound::GameSound;
using Sound::GameSounds;
using View::Gui::LoseReason;

namespace {

const char* BoolText(bool value) {
    return value ? "True" : "False";
}

// Looked up again on each use and null when the Container holds no profile, so callers check the
// result before using it.
std::shared_ptr<PlayerProfile> Profile() {
    return Container::Contains<PlayerProfile>() ? Container::Get<PlayerProfile>() : nullptr;
}

/// The level's end: the falling sound and the music stop, the result sound plays once.
void PlayEndSound(GameSound sound) {
    GameSounds::StopIfPlaying(GameSound::FallingSound);
    GameSounds::Stop(GameSound::MainMusic);
    GameSounds::PlayUnlessPlaying(sound);
}

} // namespace

LevelController::LevelController(const ::Logic::LevelGeneration::FieldData& levelData,
                                 GameField::IField* field, const std::vector<ISlime*>& slimes,
                                 const std::vector<GameField::Exit*>& exits,
                                 Platform::SceneObject* inputBlocker,
                                 StarRating::StarController* starController)
    : levelData(levelData), field(field) {
    Construct(slimes, exits, inputBlocker, starController);
}

// Differs from the constructor above only in the order of the last two parameters. The pointer
// types pick the overload, so a call passing a bare nullptr for both would be ambiguous.
LevelController::LevelController(const ::Logic::LevelGeneration::FieldData& levelData,
                                 GameField::IField* field, const std::vector<ISlime*>& slimes,
                                 const std::vector<GameField::Exit*>& exits,
                                 StarRating::StarController* starController,
                                 Platform::SceneObject* inputBlocker)
    : levelData(levelData), field(field) {
    Construct(slimes, exits, inputBlocker, starController);
}

// A virtual call made during destruction resolves to this class, so an override of Dispose in a
// derived class does not run from here.
LevelController::~LevelController() {
    Dispose();
}

void LevelController::Construct(const std::vector<ISlime*>& givenSlimes,
                                const std::vector<GameField::Exit*>& givenExits,
                                Platform::SceneObject* blocker, StarRating::StarController* stars) {
    // A null slime still takes its place in the list, which keeps Slimes() in the order given; the
    // loop further down skips it for subscriptions and for the win count.
    for (ISlime* slime : givenSlimes) {
        slimes.push_back(Helpers::InterfaceRef(slime));
    }
    for (GameField::Exit* exit : givenExits) {
        exits.emplace_back(exit);
    }
    inputBlocker = Platform::Ref<Platform::SceneObject>(blocker);
    ShowInputBlocker(false);
    for (ISlime* slime : givenSlimes) {
        if (!slime) {
            continue;
        }
        Watch(*slime);
        // Destroyers stay out of the count that OnSlimeExit compares with the released colours.
        // With three coloured slimes and one destroyer, three releases win.
        if (slime->Color() != SlimeColor::Destroyer) {
            ++slimesToEscapeCount;
        }
    }

    // The counter exists even without a step limit, because undo, the reward request and the
    // analytics read it. Only its display depends on the limit.
    stepCounter = std::make_unique<Steps::StepCounter>(levelData.Steps);
    if (levelData.Steps > 0) {
        Displayer::Instance().Display(*stepCounter);
    }
    if (levelData.Time > 0) {
        timer.Start(levelData.Time, nullptr);
        timerFinished = timer.Finished.Connect(Delegate<void()>(this, &LevelController::OnTimerFinished));
        Displayer::Instance().Display(timer);
    } else {
        // Finished is left unconnected here, so even if these 100000 seconds (almost 28 hours) ran
        // out, the level would not be lost by time.
        timer.Start(UNTIMED_CLOCK_SECONDS, nullptr);
    }
    startTime = Platform::Clock::UtcNow();

    starController = Platform::Ref<StarRating::StarController>(stars);
    if (stars) {
        Displayer::Instance().Display(*stars);
    }
    if (field) {
        for (ICell* cell : field->Cells()) {
            cellConnections.push_back(cell->SomethingPlaced().Connect(
                Delegate<void(IPlaceable&)>(this, &LevelController::PlacebleListener)));
        }
    }
    if (auto profile = Profile()) {
        Platform::Log::Info(fmt::format("Load Level (Actual Value) - {0}", profile->CurrentLevelIndex()));
        Displayer::Instance().Display(Framekit::View::DisplayTarget(profile)); // the energy counter
        LevelAnalytics::Started(profile->CurrentLevelIndex(), undoCounter);
    }
    // World units are screen pixels in the level scenes, so a swipe's screen point is its world point
    // and the field canvas and camera need no conversion.
    SubscribeSwipes();
    // Connected after the counter is built and displayed; from here on each change of the step
    // count passes through the limit check.
    stepCounter->StepsChanged += Delegate<void(int)>(this, &LevelController::OnStepsChanged);
}

// Does nothing while a connection exists, so a swipe cannot be handled twice. The continue
// handlers therefore disconnect first when they want a fresh subscription.
void LevelController::SubscribeSwipes() {
    if (swipes.Connected() || !Container::Contains<::Logic::SwipeManager>()) {
        return;
    }
    swipes = Container::Get<::Logic::SwipeManager>()->Swiped.Connect(
        Delegate<void(Vector2, Vector2)>(this, &LevelController::OnSwiped));
}

// Used both for the slimes given at construction and for those that AddSlime brings in later. The
// connections are kept in slimeConnections so that Dispose can cut them all together.
void LevelController::Watch(ISlime& slime) {
    slimeConnections.push_back(
        slime.MoveStart().Connect(Delegate<void(Vector3)>(this, &LevelController::OnSlimeMoveStart)));
    slimeConnections.push_back(slime.MoveFinished().Connect(
        Delegate<void(Vector3, Vector2, IPlaceable&)>(this, &LevelController::OnSlimeMoveFinished)));
    // A destroyer eats no sweets, never dies and is never released by colour: its Released only means it
    // is spent.
    if (slime.Color() != SlimeColor::Destroyer) {
        slimeConnections.push_back(
            slime.Died().Connect(Delegate<void(LoseReason)>(this, &LevelController::OnLose)));
        slimeConnections.push_back(
            slime.Released().Connect(Delegate<void(ISlime&)>(this, &LevelController::OnSlimeExit)));
    } else {
        slimeConnections.push_back(
            slime.Released().Connect(Delegate<void(ISlime&)>(this, &LevelController::OnDestroyerSlimeDie)));
    }
}

void LevelController::ShowInputBlocker(bool shown) {
    if (Platform::SceneObject* blocker = inputBlocker.Get()) {
        blocker->SetActive(shown);
    }
}

// Counts one sweet per exit, so three exits of one colour raise SweetsChanged with 1, 2 and 3. A
// second call would add the same exits again and the colour could not be released on time.
void LevelController::Init() {
    for (const auto& exitRef : exits) {
        GameField::Exit* exit = exitRef.Get();
        if (!exit) {
            continue;
        }
        int& count = exitsCounter[exit->Color()];
        ++count;
        SweetsChanged(exit->Color(), count);
    }
}

std::vector<ISlime*> LevelController::Slimes() const {
    std::vector<ISlime*> all;
    for (const auto& slime : slimes) {
        all.push_back(slime.Get());
    }
    return all;
}

bool LevelController::AnySlimeMoving() const {
    return std::any_of(slimes.begin(), slimes.end(), [](const auto& slime) {
        ISlime* s = slime.Get();
        return s && s->IsMoving();
    });
}

void LevelController::OnSwiped(Vector2 startPoint, Vector2 direction) {
    if (paused || hintsShown || AnySlimeMoving()) {
        return;
    }
    std::vector<ISlime*> candidates;
    for (const auto& slime : slimes) {
        ISlime* s = slime.Get();
        // A deactivated slime (a spent destroyer) is off the field.
        if (!s || !s->Transform().GameObject().ActiveInHierarchy() ||
            std::find(releasedSlimes.begin(), releasedSlimes.end(), s->Color()) != releasedSlimes.end()) {
            continue;
        }
        candidates.push_back(s);
    }
    // Measured in the XY plane from the point where the swipe began, not from where it ended.
    auto distance = [&](ISlime* s) { return Vector2::Distance(s->Transform().Position().XY(), startPoint); };
    // The stable sort settles ties: of two slimes equally far from the start point, the one
    // earlier in the slimes list is chosen.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](ISlime* a, ISlime* b) { return distance(a) < distance(b); });
    if (!candidates.empty() && distance(candidates.front()) < MIN_DISTANCE_FOR_SWIPE) {
        ISlime* chosen = candidates.front();
        if (field) {
            // Rounds instead of truncating, so a component of 0.9999 becomes 1 and not 0.
            const Helpers::IntVector2 step(static_cast<int>(std::lround(direction.x)),
                                           static_cast<int>(std::lround(direction.y)));
            // Written before Move, while the slime still stands on the cell the swipe found it in.
            // The entry stays even if the slime ends where it began and no step is recorded.
            playedMoves.push_back(
                Play::FormatSwipe({field->GetCellPosition(chosen->Transform().Position().XY()), step}));
        }
        chosen->Move(direction);
    }
}

void LevelController::OnSlimeMoveStart(Vector3 position) {
    if (!field) {
        return;
    }
    // Stays up until the move finishes, a sweet is eaten or the delayed lose call runs. A bounce
    // hides it and shows it again when the reversal starts.
    ShowInputBlocker(true);
    previousCell = &field->GetCell(position.XY());
    // A reversal also raises MoveStart. Keeping swipeStartCell and reversed in that case makes the
    // way there and the way back count as one swipe.
    if (!reversing) {
        swipeStartCell = previousCell;
        reversed = false;
    }
    // Forgets the obstacle of the previous move, so that a step does not carry an object destroyed
    // in an earlier one.
    destroyebleObstacle = nullptr;
    destroyebleObstacleCell = nullptr;
}

void LevelController::OnSlimeMoveFinished(Vector3 position, Vector2, IPlaceable& placeable) {
    if (!field) {
        return;
    }
    ShowInputBlocker(false);
    ICell* restCell = &field->GetCell(position.XY());
    auto* slime = dynamic_cast<ISlime*>(&placeable);
    if (!slime) {
        return;
    }
    if (slime->Color() == SlimeColor::Destroyer) {
        slime->Die();
        restCell->Clear();
    } else if (restCell->IsBusy() && !reversed) {
        reversed = true;
        // The flag covers only the ReversMove call, during which MoveStart is raised. It must be
        // down again afterwards, or the next swipe would keep the old start cell.
        reversing = true;
        slime->ReversMove();
        reversing = false;
    } else {
        // Sent back once already and stopped on a busy cell again: another reversal could bounce it
        // between the two for ever, so it goes back to where the swipe began, which it left empty.
        if (restCell->IsBusy() && swipeStartCell) {
            restCell = swipeStartCell;
        }
        restCell->Place(&placeable);
    }
    // Read only now: a reversal's MoveStart has already moved previousCell to this cell. Undo takes the
    // slime back to where the swipe began, the one cell on its way known to be free.
    if (previousCell && previousCell != restCell) {
        StepPopOnStack(swipeStartCell, restCell, &placeable, destroyebleObstacle.Get(),
                       destroyebleObstacleCell);
    }
}

void LevelController::OnSlimeExit(ISlime& slime) {
    auto* placeable = dynamic_cast<IPlaceable*>(&slime);
    Platform::Log::Info(fmt::format("slimePlaceable - {0}", BoolText(placeable != nullptr)));
    // A reference into the map, so the decrement is stored for the next sweet. A colour with three
    // sweets gives 2, 1 and then 0, and the 0 releases it.
    int& count = exitsCounter[slime.Color()];
    --count;
    int left = count;
    Platform::Log::Info(fmt::format("ecounter - {0}", left));
    ShowInputBlocker(false);
    SweetsChanged(slime.Color(), left);
    // The current cell is null because the slime ends on an exit instead of resting in a cell. The
    // step is recorded before the colour is released, so the limit check inside still sees this
    // colour as missing.
    StepPopOnStack(swipeStartCell, nullptr, placeable, destroyebleObstacle.Get(), destroyebleObstacleCell);
    if (left <= 0) {
        slime.ShowEat();
        releasedSlimes.push_back(slime.Color());
        Platform::Log::Info(
            fmt::format("win c1 - {0}   c2 - {1}", releasedSlimes.size(), slimesToEscapeCount));
        // Compares the number of releases with the slimes counted in Construct, so the win comes
        // with the last colour still missing.
        if (static_cast<int>(releasedSlimes.size()) == slimesToEscapeCount) {
            OnWin();
        }
    }
    if (field) {
        field->GetCell(slime.Transform().Position().XY()).Place(nullptr);
    }
}

void LevelController::PlacebleListener(IPlaceable& placeable) {
    // One subscription per object however often it is placed: the handler only records.
    auto ref = Helpers::InterfaceRef(&placeable);
    auto known = std::find_if(destroyedConnections.begin(), destroyedConnections.end(),
                              [&](const auto& entry) { return entry.first == ref; });
    if (known != destroyedConnections.end() && known->second.Connected()) {
        return;
    }
    auto connection = placeable.Destroyed().Connect(
        Delegate<void(IPlaceable&, Vector3)>(this, &LevelController::OnObstacleDestroy));
    // An object already listed whose connection has ended gets a new connection in its old entry,
    // which keeps the list at one entry per object.
    if (known != destroyedConnections.end()) {
        known->second = std::move(connection);
    } else {
        destroyedConnections.emplace_back(ref, std::move(connection));
    }
}

// Runs while the slime is still moving. The obstacle and its cell wait in the two fields until the
// end of the move hands them to StepPopOnStack.
void LevelController::OnObstacleDestroy(IPlaceable& placeable, Vector3 position) {
    destroyebleObstacle = Helpers::InterfaceRef(&placeable);
    if (std::find(destroyableObstacles.begin(), destroyableObstacles.end(), destroyebleObstacle) ==
        destroyableObstacles.end()) {
        destroyableObstacles.push_back(destroyebleObstacle);
    }
    destroyebleObstacleCell = field ? &field->GetCell(position.XY()) : nullptr;
}

// An entry whose object no longer exists reads null, so callers must check each pointer.
std::vector<IPlaceable*> LevelController::DestroyableObstacles() const {
    std::vector<IPlaceable*> all;
    for (const auto& placeable : destroyableObstacles) {
        all.push_back(placeable.Get());
    }
    return all;
}

void LevelController::Pause(bool pause) {
    // A second pause would store the stopped clock's 0 and a second resume would give back time spent.
    if (pause == paused) {
        return;
    }
    paused = pause;
    // An ended level's clock stays stopped, and the time a loss saved for a bought continue stays.
    if (won || lost) {
        return;
    }
    if (pause) {
        // The clock is stopped and later started anew with what was left: a pause at 42 seconds
        // stores 42, and the resume starts a run of 42.
        timeLeft = timer.TimeLeft();
        timer.Stop();
    } else {
        timer.Start(timeLeft, nullptr);
    }
}

void LevelController::StepPopOnStack(ICell* prevCell, ICell* curCell, IPlaceable* placeable,
                                     IPlaceable* tdestroyebleObstacle, ICell* tdestroyebleObstacleCell) {
    // Raises StepsChanged at once, so OnLose may already have run before the step is on the stack.
    stepCounter->SetSteps(stepCounter->Steps() + 1);
    // A spent destroyer is not put back on the field, so its step is stored without a slime. It
    // still carries the obstacle destroyed on the way.
    if (dynamic_cast<Slimes::SlimeDestroyer*>(placeable)) {
        placeable = nullptr;
    }
    stepsStack.emplace_back(prevCell, curCell, placeable, tdestroyebleObstacle, tdestroyebleObstacleCell);
    DoneStep();
}

// With a limit of 10, step 9 passes and step 10 loses unless all colours are released. If step 10
// eats the last sweet, the loss is declared first, since the release follows the step, and OnWin
// then cancels it. Undo comes through here too, with a lower count.
void LevelController::OnStepsChanged(int steps) {
    if (levelData.Steps <= 0 || steps < stepCounter->Limit()) {
        return;
    }
    if (static_cast<int>(releasedSlimes.size()) != slimesToEscapeCount) {
        OnLose(LoseReason::NotEnoughSteps);
    }
}

void LevelController::UndoStep() {
    // An ended level, a slime on its way, or slimes on hinted cells: undo would move what it must not.
    if (stepsStack.empty() || won || lost || hintsShown || AnySlimeMoving()) {
        return;
    }
    Steps::SlimeStep step = std::move(stepsStack.back());
    stepsStack.pop_back();
    // Noted before the released check, so taking back a step of a released colour also appears in
    // PlayedMoves, although the step count and the undo count stay as they are.
    playedMoves.emplace_back(Rules::UNDO_ITEM);
    if (auto* slime = dynamic_cast<ISlime*>(step.Placeable())) {
        if (std::find(releasedSlimes.begin(), releasedSlimes.end(), slime->Color()) != releasedSlimes.end()) {
            return;
        }
        slime->SetVisible(true);
    }
    step.Undo();
    // What undo brought back stands on the field again; the hints must not take it away.
    if (IPlaceable* restored = step.DestroyedObject()) {
        std::erase(destroyableObstacles, Helpers::InterfaceRef(restored));
    }
    stepCounter->SetSteps(stepCounter->Steps() - 1);
    ++undoCounter;
    LevelAnalytics::UndoUsed();
}

// Joins the items in the order they happened, with a blank before each one except the first:
// "undo" and "destroyer:2,3" give "undo destroyer:2,3".
std::string LevelController::PlayedMoves() const {
    std::string text;
    for (const std::string& item : playedMoves) {
        text += text.empty() ? "" : " ";
        text += item;
    }
    return text;
}

void LevelController::OnTimerFinished() {
    OnLose(LoseReason::NotEnoughTime);
}

int LevelController::Stars() const {
    StarRating::StarController* stars = starController.Get();
    return stars ? stars->Calculate() : 0;
}

// The returned call holds a plain pointer to the controller and a weak reference to lifeToken. The
// token goes when the controller is destroyed, and the call then does nothing. Dispose alone does
// not end the token; it cancels the delayed call itself. The check has no lock and relies on the
// main thread.
std::function<void()> LevelController::Guarded(std::function<void(LevelController&)> action) {
    std::weak_ptr<char> alive = lifeToken;
    return [this, alive, action = std::move(action)] {
        if (!alive.expired()) {
            action(*this);
        }
    };
}

// Real time since construction: pauses and time spent in the lose window count, and a continue
// does not reset it. Sixty seconds of play with a pause of twenty give 80.
float LevelController::SecondsSinceStart() const {
    return std::chrono::duration<float>(Platform::Clock::UtcNow() - startTime).count();
}

void LevelController::OnLose(LoseReason loseReason) {
    // A paused clock is stopped already and its time saved; reading it now would save 0.
    if (!paused) {
        timeLeft = timer.TimeLeft();
    }
    timer.Stop();
    swipes.Disconnect();
    // Drops a pending outcome, so two losses in quick succession open one window, with the later
    // reason.
    delayedCall.Dispose();
    lost = loseReason;
    // Without a profile or a running engine the level still counts as lost, with clock and swipes
    // stopped, but no window follows.
    if (!Profile() || !Platform::Engine::HasCurrent()) {
        return;
    }
    // Taken now and carried along by value, so neither the delay nor the player's thinking time at
    // the window is added to the time reported.
    float timeSpent = SecondsSinceStart();
    delayedCall = Platform::Engine::Current().GetScheduler().Schedule(
        LOSE_WINDOW_DELAY, Guarded([loseReason, timeSpent](LevelController& self) {
            if (auto profile = Profile()) {
                profile->SaveProfile();
            }
            PlayEndSound(GameSound::LoseSound);
            self.ShowInputBlocker(false);
            std::weak_ptr<char> alive = self.lifeToken;
            LevelController* controller = &self;
            // Wraps each window callback in the same lifetime check as Guarded, but passes on the
            // arguments of the button's call. The window data is shared and may be used after the
            // controller is gone.
            auto guard = [alive, controller](auto call) {
                return [alive, controller, call](auto... args) {
                    if (!alive.expired()) {
                        call(*controller, args...);
                    }
                };
            };
            Displayer::Instance().Display(std::make_shared<View::Gui::LoseWindowData>(
                loseReason, guard([](LevelController& c, float seconds, const std::string& key) {
                    c.OnTimeAdd(seconds, key);
                }),
                guard([](LevelController& c, int steps, const std::string& key) {
                    c.OnStepsAdded(steps, key);
                }),
                guard([timeSpent](LevelController& c) { c.OnFinalLose(timeSpent); })));
        }));
}

void LevelController::OnWin() {
    Platform::Log::Info("OnWin");
    // Stopped first, so the clock cannot run out and declare a loss on a level already won.
    timer.Stop();
    // Cancels a lose window that the step limit declared on this very step.
    delayedCall.Dispose();
    won = true;
    lost.reset();
    if (auto profile = Profile()) {
        float timeSpent = SecondsSinceStart();
        int stars = Stars();
        // The answer to this request opens the win window; the delayed call below only saves and
        // plays the sound. The moves are turned into text here, at the moment of the win.
        RequestReward(profile->CurrentLevelIndex(), stars, stepCounter->Steps(), timeSpent);
        // Has to come before the analytics call, which reads the last level index that this
        // raises.
        SaveCurLevelIndex();
        LevelAnalytics::Won(profile->CurrentLevelIndex(),
                            {stepCounter->Steps(), static_cast<int>(timeSpent), undoCounter}, stars,
                            profile->LastLevelIndex());
        if (Platform::Engine::HasCurrent()) {
            delayedCall = Platform::Engine::Current().GetScheduler().Schedule(
                WIN_WINDOW_DELAY, Guarded([](LevelController&) {
                    if (auto p = Profile()) {
                        p->SaveProfile();
                    }
                    PlayEndSound(GameSound::WinSound);
                }));
        }
    }
    swipes.Disconnect();
}

void LevelController::RequestReward(int level, int stars, int steps, float seconds) {
    LevelReward::Request(
        level, stars, steps, seconds, PlayedMoves(),
        {[stars](int reward) {
             Platform::Log::Info(fmt::format("Level reward: {0} coins", reward));
             Displayer::Instance().Display(std::make_shared<View::Gui::WinWindowData>(stars, reward));
         },
         // The win stands on the device whatever the backend paid: its window shows without coins.
         [stars](const std::string& error) {
             Platform::Log::Error(
                 fmt::format("Level reward refused, the win is shown without coins: {0}", error));
             Displayer::Instance().Display(std::make_shared<View::Gui::WinWindowData>(stars, 0));
         }});
}

void LevelController::SaveCurLevelIndex() {
    auto profile = Profile();
    if (!profile) {
        return;
    }
    int level = profile->CurrentLevelIndex();
    // Replaying level 5 when the last one won is 12 leaves 12 in place, while the record of level
    // 5 still receives the new result.
    if (profile->LastLevelIndex() < level) {
        profile->SetLastLevelIndex(level);
    }
    profile->LevelsManager().LevelComplete(level, Stars(), Score());
    profile->SaveProfile();
}

void LevelController::OnTimeAdd(float timeToAdd, const std::string& purchaseKey) {
    playedMoves.push_back(Rules::ContinueTimeItem(purchaseKey));
    swipes.Disconnect();
    SubscribeSwipes();
    timerFinished.Disconnect();
    timerFinished = timer.Finished.Connect(Delegate<void()>(this, &LevelController::OnTimerFinished));
    // The bought time replaces what was on the clock: 15 seconds bought means a run of 15.
    timer.Start(timeToAdd, nullptr);
    Displayer::Instance().Display(timer);
    paused = false;
    // Until the loss is cleared, Pause leaves the clock alone and UndoStep refuses to work.
    lost.reset();
}

void LevelController::OnStepsAdded(int stepsToAdd, const std::string& purchaseKey) {
    playedMoves.push_back(Rules::ContinueStepsItem(purchaseKey));
    paused = false;
    // Resumes from the time saved by OnLose, or by Pause if the level was paused when it was lost.
    timer.Start(timeLeft, nullptr);
    swipes.Disconnect();
    SubscribeSwipes();
    stepCounter->AddSteps(stepsToAdd);
    Displayer::Instance().Display(*stepCounter);
    lost.reset();
}

// Leaves the loss reason set, so undo stays blocked and the analytics below can still name the
// reason.
void LevelController::OnFinalLose(float timeSpent) {
    for (const auto& ref : slimes) {
        if (ISlime* slime = ref.Get()) {
            slime->OnSlimeDie();
        }
    }
    if (auto profile = Profile()) {
        LevelAnalytics::FinallyLost(profile->CurrentLevelIndex(),
                                    {stepCounter->Steps(), static_cast<int>(timeSpent), undoCounter}, Stars(),
                                    lost ? Platform::EnumToString(*lost) : std::string_view());
    }
    swipes.Disconnect();
    finallyLost = true;
}

// A slime already listed is turned away, since watching it twice would run each handler twice per
// event. The slime must already stand on its cell, because the cell noted in PlayedMoves is read
// from its position. The number of releases needed to win stays as built.
void LevelController::AddSlime(ISlime* slime) {
    if (!slime) {
        return;
    }
    auto ref = Helpers::InterfaceRef(slime);
    if (std::find(slimes.begin(), slimes.end(), ref) != slimes.end()) {
        return;
    }
    slimes.push_back(ref);
    Watch(*slime);
    if (field && slime->Color() == SlimeColor::Destroyer) {
        playedMoves.push_back(
            Rules::DestroyerItem(field->GetCellPosition(slime->Transform().Position().XY())));
    }
}

void LevelController::OnDestroyerSlimeDie(ISlime& slime) {
    if (!field) {
        return;
    }
    auto* placeable = dynamic_cast<IPlaceable*>(&slime);
    // Finds the cell by its occupant and not by the slime's position, so it does not matter where
    // the slime stopped. If no cell holds it, nothing changes.
    for (ICell* cell : field->Cells()) {
        if (placeable && cell->CurrentPlaceble() == placeable) {
            cell->Clear();
            return;
        }
    }
}

// The handlers are bound to this object by plain pointer, so the connections must be cut before it
// goes. The flag lets the owner call this early and the destructor call it again.
void LevelController::Dispose() {
    if (disposed) {
        return;
    }
    disposed = true;
    // The slimes, cells and placed objects may outlive the controller (the builder drops it first).
    slimeConnections.clear();
    cellConnections.clear();
    destroyedConnections.clear();
    delayedCall.Dispose();
    timer.Stop();
    timerFinished.Disconnect();
    swipes.Disconnect();
}

} // namespace Oozeway::Logic
