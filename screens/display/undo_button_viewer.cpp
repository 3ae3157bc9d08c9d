/*
 * Spends the player's undo moves and passes the undo itself on to GameControllerViewer, which also
 * decides whether the button is visible. A click takes one of three paths: without a profile it
 * undoes freely, with no moves left it opens the purchase window, and otherwise it spends one move
 * and undoes a step. The badge is refreshed on enabling, after a purchase and after a click made
 * with a profile.
 */
#include "screens/display/undo_button_viewer.h"

#include "framework/analytics/events_controller.h"
#include "framework/services/container.h"
#include "gameplay/level/level_controller.h"
#include "platform/scene/scene_object.h"
#include "progress/logic/player_profile.h"
#include "screens/display/badge.h"

#include <fmt/format.h>

namespace Oozeway::View::Gui {

using Framekit::Services::Container;
using Logic::PlayerProfile;

namespace {

std::shared_ptr<PlayerProfile> Profile() {
    return Container::Contains<PlayerProfile>() ? Container::Get<PlayerProfile>() : nullptr;
}

} // namespace

void UndoButtonViewer::Start() {
    purchaseComplete = NotEnoughBoostersWindow::PurchaseComplete().Connect(
        Platform::Delegate<void()>(this, &UndoButtonViewer::UpdateText));
}

void UndoButtonViewer::OnEnable() {
    auto profile = Profile();
    if (!profile) {
        return;
    }
    // The hint animation is switched on just at the level where undo unlocks, not at later ones.
    if (Platform::SceneObject* animation = firstTimeAnimation.Get();
        animation && profile->CurrentLevelIndex() == Logic::LevelController::UNDO_UNLOCK_LEVEL) {
        animation->SetActive(true);
    }
    UpdateText();
}

void UndoButtonViewer::Show() {
    BaseViewer::Show();
    // Shown by type when the level is ready, before any step: the level's rule decides at once.
    if (GameControllerViewer* viewer = gameControllerViewer.Get()) {
        viewer->OnStepDo();
    }
}

void UndoButtonViewer::UpdateText() {
    if (auto profile = Profile()) {
        SetBadgeText(buttonText.Get(), fmt::format("{0}", profile->UndoAmount()));
    }
}

void UndoButtonViewer::OnButtonClicked() {
    if (Platform::SceneObject* animation = firstTimeAnimation.Get()) {
        animation->SetActive(false);
        // OnEnable can switch this object on again at the same level; the zero scale is set so
        // that it takes up no space then.
        animation->GetTransform().SetLocalScale({0, 0, 0});
    }
    auto profile = Profile();
    GameControllerViewer* viewer = gameControllerViewer.Get();
    if (!profile) {
        // A level file played without a player (the play command, level design) has no moves to count.
        if (viewer) {
            viewer->OnUndoButtonClicked();
        }
        return;
    }
    if (profile->UndoAmount() <= 0) {
        if (NotEnoughBoostersWindow* window = notEnoughBoostersWindow.Get()) {
            // A completed purchase repeats the click: with 3 moves bought, the second pass takes
            // the spending branch, leaves 2 and undoes the step the player first asked for. The
            // reference is checked because this button may be gone by then.
            window->Show(std::make_shared<NotEnoughBoostersWindowData>(
                [self = Platform::Ref<UndoButtonViewer>(*this)] {
                    if (UndoButtonViewer* viewer = self.Get()) {
                        viewer->OnButtonClicked();
                    }
                }));
        }
        EventsController::SendEvent("Backturn_buy_attempt", "Level",
                                    fmt::format("{0}", profile->CurrentLevelIndex()));
    } else {
        EventsController::SendEvent("Button_backturn", "Level",
                                    fmt::format("{0}", profile->CurrentLevelIndex()));
        // The move is taken here, since the viewer's undo does not touch the profile's amount.
        profile->SetUndoAmount(profile->UndoAmount() - 1);
        if (viewer) {
            viewer->OnUndoButtonClicked();
        }
    }
    // Needed after spending, as PurchaseComplete covers only bought moves.
    UpdateText();
}

} // namespace Oozeway::View::Gui
