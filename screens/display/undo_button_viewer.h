#pragma once

#include "framework/view/viewer.h"
#include "platform/render/text.h"
#include "screens/display/game_controller_viewer.h"
#include "screens/display/not_enough_boosters_window.h"

namespace Oozeway::View::Gui {

/// The undo control, displayed by type once the level is ready: shows the profile's undo moves, spends
/// one per undo, and opens the boosters window when none are left (without a profile it undoes without
/// counting). On level UNDO_UNLOCK_LEVEL, the first
/// with undo, it draws the eye to itself until first pressed. Main thread only.
class UndoButtonViewer : public Framekit::View::BaseViewer {
public:
    Platform::Ref<Platform::Text> buttonText;
    Platform::Ref<Platform::SceneObject> firstTimeAnimation;
    Platform::Ref<GameControllerViewer> gameControllerViewer;
    Platform::Ref<NotEnoughBoostersWindow> notEnoughBoostersWindow;

    /// Shows the control where the level's undo rule allows it.
    void Show() override;
    /// `buttonText` = the profile's undo moves.
    void UpdateText();
    void OnButtonClicked();

protected:
    void Start() override;
    void OnEnable() override;

private:
    Platform::ScopedConnection purchaseComplete;
};

} // namespace Oozeway::View::Gui
