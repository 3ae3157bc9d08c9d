/*
 * Connects a level controller to the in-level controls for as long as it is shown. Show fills the
 * labels and subscribes to the controller's events; DoneStep then drives the undo control's
 * visibility and SweetsChanged the colour counters. Clicks and the back key go the other way,
 * calling undo or pause on the current target. The player's profile is looked up at each use and
 * may be absent, in which case the level label, coins and undo visibility are left alone.
 */
#include "screens/display/game_controller_viewer.h"

#include "framework/services/container.h"
#include "gameplay/sound/game_sounds.h"
#include "platform/input/input.h"
#include "platform/scene/scene_object.h"
#include "progress/data/backend_services.h"
#include "progress/data/data_holder_context.h"
#include "progress/economics/economics_helper.h"
#include "progress/logic/player_profile.h"
#include "screens/display/pause_control.h"

#include <fmt/format.h>

namespace Oozeway::View::Gui {

using Framekit::Services::Container;
using Logic::LevelController;
using Logic::PlayerProfile;
using Logic::Slimes::SlimeColor;
using Platform::Delegate;

namespace {

std::shared_ptr<PlayerProfile> Profile() {
    return Container::Contains<PlayerProfile>() ? Container::Get<PlayerProfile>() : nullptr;
}

// The pause control and the back key share this test; any one of the three end states rules both
// out.
bool InPlay(const LevelController& controller) {
    return !controller.IsWon() && !controller.IsLost() && !controller.IsFinallyLost();
}

} // namespace

void GameControllerViewer::Show(LevelController* controller) {
    BaseTargetViewer<LevelController>::Show(controller);
    if (!controller) {
        return;
    }
    if (auto profile = Profile()) {
        if (Platform::Text* label = levelLabel.Get()) {
            label->SetText(fmt::format("lvl {0}", profile->CurrentLevelIndex()));
        }
    }
    // The coins are a player's: a level file played without one shows none.
    if (CurrencyViewer* coins = currencyViewer.Get(); coins && Profile()) {
        coins->ShowFirstCurrency();
        // A level opened straight from the command line finds no balances: the counter follows the
        // list once they arrive. Without a backend (tests, tools) there is nothing to ask.
        if (!::Data::DataHelper::GlobalData()->VirtualCurrency() &&
            Container::Contains<::Data::BackendServices>()) {
            Economics::EconomicsHelper::RefreshVirtualCurrency();
        }
    }
    // Counts of an earlier level must not be compared with this one's: after an old 5, a first
    // count of 3 would pass for an eaten sweet and be delayed.
    counted.clear();
    KeepWhileShown(controller->DoneStep.Connect(Delegate<void()>(this, &GameControllerViewer::OnStepDo)));
    KeepWhileShown(controller->SweetsChanged.Connect(
        Delegate<void(SlimeColor, int)>(this, &GameControllerViewer::OnSweetsUpdate)));
}

void GameControllerViewer::Hide() {
    if (LevelController* controller = Target()) {
        controller->Dispose();
    }
    BaseTargetViewer<LevelController>::Hide();
}

// Runs on DoneStep, after an undo, and when the undo control is first shown. Both conditions must
// hold: at the unlock level with an empty stack the button stays hidden until the first step.
void GameControllerViewer::OnStepDo() {
    LevelController* controller = Target();
    Platform::SceneObject* button = undoButton.Get();
    auto profile = Profile();
    if (!controller || !button || !profile) {
        return;
    }
    button->SetActive(profile->CurrentLevelIndex() >= LevelController::UNDO_UNLOCK_LEVEL &&
                      controller->StepsStackCount() > 0);
}

// Tells eating from counting by comparing with the last count of the same colour. A first 3 has no
// predecessor and shows at once, as does a rise to 4; a drop from 4 to 3 goes through the view's
// delay.
void GameControllerViewer::OnSweetsUpdate(SlimeColor color, int count) {
    auto last = counted.find(color);
    bool eaten = last != counted.end() && count < last->second;
    // Stored even when no view matches the colour, and only after the comparison above has used
    // the old value.
    counted[color] = count;
    for (const auto& ref : sweetsCountersView) {
        if (SweetsCountView* view = ref.Get(); view && view->SlimeColor() == color) {
            view->Show();
            if (eaten) {
                view->UpdateCount(count);
            } else {
                view->SetCount(count);
            }
            return;
        }
    }
}

void GameControllerViewer::OnUndoButtonClicked() {
    if (LevelController* controller = Target()) {
        controller->UndoStep();
        // The undo may have emptied the step stack, so the button's visibility is worked out
        // again.
        OnStepDo();
    }
}

void GameControllerViewer::OnPauseButtonClicked() {
    LevelController* controller = Target();
    // A finished level's clock must stay stopped: resuming it would run out the time of a won level.
    if (!controller || !InPlay(*controller) || controller->IsPaused()) {
        return;
    }
    // The level is paused before the window opens, so a resume from the window always has a pause
    // to end.
    controller->Pause(true);
    // The window's record may outlive this level: its resume reaches whatever controller is shown then.
    PauseControl::OpenPauseWindow([self = Platform::Ref<GameControllerViewer>(*this)] {
        if (GameControllerViewer* viewer = self.Get(); viewer && viewer->Target()) {
            viewer->Target()->Pause(false);
        }
    });
}

void GameControllerViewer::TapSound() {
    Sound::GameSounds::Play(Sound::GameSound::TapSound);
}

void GameControllerViewer::Update() {
    if (!Platform::Input::GetButtonDown("Cancel")) {
        return;
    }
    LevelController* controller = Target();
    // The order matters: TakeWasPaused clears its flag, so it is asked only once a controller is
    // shown and the pause window is closed. A press that finds the flag set is used up here and
    // undoes nothing.
    if (!controller || PauseControl::IsPaused() || PauseControl::TakeWasPaused()) {
        return;
    }
    Platform::SceneObject* blocker = inputBlocker.Get();
    if (InPlay(*controller) && !(blocker && blocker->ActiveInHierarchy())) {
        OnUndoButtonClicked();
    }
}

} // namespace Oozeway::View::Gui
