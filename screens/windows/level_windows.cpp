/*
 * Creates the windows and panels of the level scene under one screen transform, then links those
 * that must reach each other. Building and linking are separate passes because the lose window
 * refers to the store and the overlay, which are built after it to keep the drawing order.
 */
#include "screens/windows/level_windows.h"

#include "platform/scene/scene_object.h"
#include "screens/handlers/info_panel.h"
#include "screens/handlers/out_of_panel.h"
#include "screens/map/not_enough_energy_window.h"
#include "screens/windows/choice_window.h"
#include "screens/windows/game_pause_window.h"
#include "screens/windows/loading_overlay.h"
#include "screens/windows/lose_window.h"
#include "screens/windows/store_view.h"
#include "screens/windows/win_window.h"

namespace Oozeway::View::Windows {

void BuildLevelWindows(Platform::Transform& screen) {
    using Platform::Ref;
    Gui::GamePauseWindow& pause = Gui::GamePauseWindow::Build(screen);
    Gui::WinWindow& win = Gui::WinWindow::Build(screen);
    Gui::LoseWindow& lose = Gui::LoseWindow::Build(screen);
    Gui::ChoiceWindow::Build(screen);
    Gui::NotEnoughEnergyWindow::Build(screen);
    Gui::StoreView& store = Gui::StoreView::Build(screen);
    Logic::OutOfPanel::Build(screen);
    Gui::LoadingOverlay& overlay = Gui::LoadingOverlay::Build(screen);
    Logic::InfoPanel::Build(screen);

    // The win window gets the pause window's scene object, while the lose window gets the
    // component itself, since it calls Hide on it.
    win.pauseWindow = Ref<Platform::SceneObject>(pause.GameObject());
    lose.pauseWindow = Ref<Gui::GamePauseWindow>(pause);
    lose.storeView = Ref<Gui::StoreView>(store);
    lose.loadingView = Ref<Gui::LoadingOverlay>(overlay);
}

} // namespace Oozeway::View::Windows
