#include "gameplay/level/level_controller.h"

#include "framework/services/container.h"
#include "framework/view/displayer.h"
#include "gameplay/helpers/interface_ref.h"
#include "gameplay/input/swipe_manager.h"
#include "gameplay/slimes/slime_destroyer.h"
#include "platform/core/log.h"
#include "platform/scene/scene_object.h"

#include <algorithm>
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
using View::Gui::LoseReason;

namespace {

const char* BoolText(bool value) {
    return value ? "True" : "False";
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

LevelController::LevelController(const ::Logic::LevelGeneration::FieldData& levelData,
                                 GameField::IField* field, const std::vector<ISlime*>& slimes,
                                 const std::vector<GameField::Exit*>& exits,
                                 StarRating::StarController* starController,
                                 Platform::SceneObject* inputBlocker)
    : levelData(levelData), field(field) {
    Construct(slimes, exits, inputBlocker, starController);
}

LevelController::~LevelController() {
    Dispose();
}

void LevelController::Construct(const std::vector<ISlime*>& givenSlimes,
                                const std::vector<GameField::Exit*>& givenExits,
                                Platform::SceneObject* blocker, StarRating::StarController* stars) {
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
        slime->MoveStart() += Delegate<void(Vector3)>(this, &LevelController::OnSlimeMoveStart);
        slime->MoveFinished() +=
            Delegate<void(Vector3, Vector2, IPlaceable&)>(this, &LevelController::OnSlimeMoveFinished);
        slime->Died() += Delegate<void(LoseReason)>(this, &LevelController::OnLose);
        // A destroyer eats no sweets and is never released by colour: its Released only means it is spent.
        if (slime->Color() != SlimeColor::Destroyer) {
            slime->Released() += Delegate<void(ISlime&)>(this, &LevelController::OnSlimeExit);
            ++slimesToEscapeCount;
        }
    }

    stepCounter = std::make_unique<Steps::StepCounter>(levelData.Steps);
    if (levelData.Steps > 0) {
        Displayer::Instance().Display(*stepCounter);
    }
    if (levelData.Time > 0) {
        timer.Start(levelData.Time, nullptr);
        timer.Finished += Delegate<void()>(this, &LevelController::OnTimerFinished);
        timerSubscribed = true;
        // The time display of the in-level screen shows the timer once the clock is displayable.
    } else {
        timer.Start(UNTIMED_CLOCK_SECONDS, nullptr);
    }

    starController = Platform::Ref<StarRating::StarController>(stars);
    if (stars) {
        Displayer::Instance().Display(*stars);
    }
    if (field) {
        for (ICell* cell : field->Cells()) {
            cell->SomethingPlaced() += Delegate<void(IPlaceable&)>(this, &LevelController::PlacebleListener);
        }
    }
    // World units are screen pixels in the level scenes, so a swipe's screen point is its world point
    // and the field canvas and camera need no conversion.
    SubscribeSwipes();
    stepCounter->StepsChanged += Delegate<void(int)>(this, &LevelController::OnStepsChanged);
}

void LevelController::SubscribeSwipes() {
    if (swipesSubscribed || !Container::Contains<::Logic::SwipeManager>()) {
        return;
    }
    auto manager = Container::Get<::Logic::SwipeManager>();
    manager->Swiped += Delegate<void(Vector2, Vector2)>(this, &LevelController::OnSwiped);
    swipeManager = manager;
    swipesSubscribed = true;
}

void LevelController::UnsubscribeSwipes() {
    if (auto manager = swipeManager.lock(); manager && swipesSubscribed) {
        manager->Swiped -= Delegate<void(Vector2, Vector2)>(this, &LevelController::OnSwiped);
    }
    swipesSubscribed = false;
}

void LevelController::ShowInputBlocker(bool shown) {
    if (Platform::SceneObject* blocker = inputBlocker.Get()) {
        blocker->SetActive(shown);
    }
}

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

void LevelController::OnSwiped(Vector2 startPoint, Vector2 direction) {
    if (paused) {
        return;
    }
    for (const auto& slime : slimes) {
        if (ISlime* s = slime.Get(); s && s->IsMoving()) {
            return;
        }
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
    auto distance = [&](ISlime* s) { return Vector2::Distance(s->Transform().Position().XY(), startPoint); };
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](ISlime* a, ISlime* b) { return distance(a) < distance(b); });
    if (!candidates.empty() && distance(candidates.front()) < MIN_DISTANCE_FOR_SWIPE) {
        candidates.front()->Move(direction);
    }
}

void LevelController::OnSlimeMoveStart(Vector3 position) {
    if (!field) {
        return;
    }
    ShowInputBlocker(true);
    previousCell = &field->GetCell(position.XY());
    destroyebleObstacle = nullptr;
    destroyebleObstacleCell = nullptr;
}

void LevelController::OnSlimeMoveFinished(Vector3 position, Vector2, IPlaceable& placeable) {
    if (!field) {
        return;
    }
    ShowInputBlocker(false);
    ICell& curCell = field->GetCell(position.XY());
    auto* slime = dynamic_cast<ISlime*>(&placeable);
    if (!slime) {
        return;
    }
    if (slime->Color() == SlimeColor::Destroyer) {
        slime->Die();
        curCell.Clear();
    } else if (curCell.IsBusy()) {
        slime->ReversMove();
    } else {
        curCell.Place(&placeable);
    }
    // Read only now: a reversal's MoveStart has already moved previousCell to this cell.
    if (previousCell && previousCell != &curCell) {
        StepPopOnStack(previousCell, &curCell, &placeable, destroyebleObstacle.Get(),
                       destroyebleObstacleCell);
    }
}

void LevelController::OnSlimeExit(ISlime& slime) {
    auto* placeable = dynamic_cast<IPlaceable*>(&slime);
    Platform::Log::Info(fmt::format("slimePlaceable - {0}", BoolText(placeable != nullptr)));
    int& count = exitsCounter[slime.Color()];
    --count;
    int left = count;
    Platform::Log::Info(fmt::format("ecounter - {0}", left));
    ShowInputBlocker(false);
    SweetsChanged(slime.Color(), left);
    StepPopOnStack(previousCell, nullptr, placeable, destroyebleObstacle.Get(), destroyebleObstacleCell);
    if (left <= 0) {
        slime.ShowEat();
        releasedSlimes.push_back(slime.Color());
        Platform::Log::Info(
            fmt::format("win c1 - {0}   c2 - {1}", releasedSlimes.size(), slimesToEscapeCount));
        if (static_cast<int>(releasedSlimes.size()) == slimesToEscapeCount) {
            OnWin();
        }
    }
    if (field) {
        field->GetCell(slime.Transform().Position().XY()).Place(nullptr);
    }
}

void LevelController::PlacebleListener(IPlaceable& placeable) {
    placeable.Destroyed() -= Delegate<void(IPlaceable&, Vector3)>(this, &LevelController::OnObstacleDestroy);
    placeable.Destroyed() += Delegate<void(IPlaceable&, Vector3)>(this, &LevelController::OnObstacleDestroy);
    auto ref = Helpers::InterfaceRef(&placeable);
    if (std::find(destroyedSubscriptions.begin(), destroyedSubscriptions.end(), ref) ==
        destroyedSubscriptions.end()) {
        destroyedSubscriptions.push_back(ref);
    }
}

void LevelController::OnObstacleDestroy(IPlaceable& placeable, Vector3 position) {
    destroyebleObstacle = Helpers::InterfaceRef(&placeable);
    if (std::find(destroyableObstacles.begin(), destroyableObstacles.end(), destroyebleObstacle) ==
        destroyableObstacles.end()) {
        destroyableObstacles.push_back(destroyebleObstacle);
    }
    destroyebleObstacleCell = field ? &field->GetCell(position.XY()) : nullptr;
}

std::vector<IPlaceable*> LevelController::DestroyableObstacles() const {
    std::vector<IPlaceable*> all;
    for (const auto& placeable : destroyableObstacles) {
        all.push_back(placeable.Get());
    }
    return all;
}

void LevelController::Pause(bool pause) {
    paused = pause;
    if (pause) {
        timeLeft = timer.TimeLeft();
        timer.Stop();
    } else {
        timer.Start(timeLeft, nullptr);
    }
}

void LevelController::StepPopOnStack(ICell* prevCell, ICell* curCell, IPlaceable* placeable,
                                     IPlaceable* tdestroyebleObstacle, ICell* tdestroyebleObstacleCell) {
    stepCounter->SetSteps(stepCounter->Steps() + 1);
    if (dynamic_cast<Slimes::SlimeDestroyer*>(placeable)) {
        placeable = nullptr;
    }
    stepsStack.emplace_back(prevCell, curCell, placeable, tdestroyebleObstacle, tdestroyebleObstacleCell);
    DoneStep();
}

void LevelController::OnStepsChanged(int steps) {
    if (levelData.Steps <= 0 || steps < stepCounter->Limit()) {
        return;
    }
    if (static_cast<int>(releasedSlimes.size()) != slimesToEscapeCount) {
        OnLose(LoseReason::NotEnoughSteps);
    }
}

void LevelController::UndoStep() {
    if (stepsStack.empty()) {
        return;
    }
    Steps::SlimeStep step = std::move(stepsStack.back());
    stepsStack.pop_back();
    if (auto* slime = dynamic_cast<ISlime*>(step.Placeable())) {
        if (std::find(releasedSlimes.begin(), releasedSlimes.end(), slime->Color()) != releasedSlimes.end()) {
            return;
        }
        slime->SetVisible(true);
    }
    step.Undo();
    stepCounter->SetSteps(stepCounter->Steps() - 1);
    ++undoCounter;
    // The booster-use analytics event ("BoosterUse", BoosterType "Undo") joins here with the analytics layer.
}

void LevelController::OnTimerFinished() {
    OnLose(LoseReason::NotEnoughTime);
}

int LevelController::Stars() const {
    StarRating::StarController* stars = starController.Get();
    return stars ? stars->Calculate() : 0;
}

void LevelController::OnLose(LoseReason loseReason) {
    timeLeft = timer.TimeLeft();
    timer.Stop();
    UnsubscribeSwipes();
    delayedCall.Dispose();
    lost = loseReason;
}

void LevelController::OnWin() {
    Platform::Log::Info("OnWin");
    timer.Stop();
    delayedCall.Dispose();
    // Without a player profile a win only stops the level: the reward, the level record and the win
    // window come with the profile.
    UnsubscribeSwipes();
    won = true;
    lost.reset();
}

void LevelController::Dispose() {
    if (disposed) {
        return;
    }
    disposed = true;
    for (const auto& ref : slimes) {
        ISlime* slime = ref.Get();
        if (!slime) {
            continue;
        }
        slime->MoveStart() -= Delegate<void(Vector3)>(this, &LevelController::OnSlimeMoveStart);
        slime->MoveFinished() -=
            Delegate<void(Vector3, Vector2, IPlaceable&)>(this, &LevelController::OnSlimeMoveFinished);
        slime->Died() -= Delegate<void(LoseReason)>(this, &LevelController::OnLose);
        slime->Released() -= Delegate<void(ISlime&)>(this, &LevelController::OnSlimeExit);
    }
    delayedCall.Dispose();
    timer.Stop();
    if (timerSubscribed) {
        timer.Finished -= Delegate<void()>(this, &LevelController::OnTimerFinished);
        timerSubscribed = false;
    }
    UnsubscribeSwipes();
    // The cells and placed objects may outlive the controller (the builder drops it first), so their
    // handlers pointing here go too.
    if (field) {
        for (ICell* cell : field->Cells()) {
            cell->SomethingPlaced() -= Delegate<void(IPlaceable&)>(this, &LevelController::PlacebleListener);
        }
    }
    for (const auto& ref : destroyedSubscriptions) {
        if (IPlaceable* placeable = ref.Get()) {
            placeable->Destroyed() -=
                Delegate<void(IPlaceable&, Vector3)>(this, &LevelController::OnObstacleDestroy);
        }
    }
    destroyedSubscriptions.clear();
}

} // namespace Oozeway::Logic
