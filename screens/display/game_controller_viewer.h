#pragma once

#include "framework/view/viewer.h"
#include "gameplay/level/level_controller.h"
#include "platform/render/text.h"
#include "screens/counters/currency_viewer.h"
#include "screens/counters/sweets_panel.h"

#include <map>
#include <vector>

namespace Oozeway::View::Gui {

/// The in-level display of the level controller, shown by the level builder: the level's number, the
/// coins, the undo control's visibility, the colour counters, the pause control and the back key. Hiding it
/// ends the controller's life (it is disposed). Main thread only.
class GameControllerViewer : public Framekit::View::BaseTargetViewer<Logic::LevelController> {
public:
    /// "lvl N" with the profile's current level.
    Platform::Ref<Platform::Text> levelLabel;
    /// The undo control's object: hidden below UNDO_UNLOCK_LEVEL, else shown while there is a step.
    Platform::Ref<Platform::SceneObject> undoButton;
    /// The coin counter: the player's first balance, following every refresh.
    Platform::Ref<CurrencyViewer> currencyViewer;
    /// The colour counters, the first of each colour counting it.
    std::vector<Platform::Ref<SweetsCountView>> sweetsCountersView;
    /// While it is up (a slime moves, the hints are open) the back key waits, as the controls do.
    Platform::Ref<Platform::SceneObject> inputBlocker;

    using BaseTargetViewer<Logic::LevelController>::Show;
    void Show(Logic::LevelController* controller) override;
    /// Disposes the shown controller, then hides.
    void Hide() override;

    /// Undoes the newest step (no undo booster is spent here) and updates the undo control.
    void OnUndoButtonClicked();
    /// Pauses a level in play and opens the pause window; nothing once the level is won or lost.
    void OnPauseButtonClicked();
    /// The shared click of the controls.
    void TapSound();
    /// Applies the undo control's rule for the shown level (also when the control is first shown).
    void OnStepDo();

protected:
    /// The back key: nothing while paused or right after a resume, else one step undone while the level
    /// is in play.
    void Update() override;

private:
    /// Counting shows at once; an eaten sweet's count waits for its flight to the view.
    void OnSweetsUpdate(Logic::Slimes::SlimeColor color, int count);

    std::map<Logic::Slimes::SlimeColor, int> counted;
};

} // namespace Oozeway::View::Gui
