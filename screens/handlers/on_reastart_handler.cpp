/*
 * Restarts the level by loading the current scene again, after a check of the energy. With none
 * left, a window gets ReloadLevel as its callback; a free restart sends an event and reloads; a
 * paid one goes through SpendAndReload, at once or when the flying picture arrives.
 */
#include "screens/handlers/on_reastart_handler.h"

#include "framework/analytics/events_controller.h"
#include "framework/loaders/scenes_loader.h"
#include "framework/services/container.h"
#include "framework/view/displayer.h"
#include "gameplay/handlers/energy.h"
#include "gameplay/outcome/window_data.h"
#include "platform/scene/scene_object.h"
#include "progress/logic/player_profile.h"

namespace Oozeway::Logic {

namespace {

void ReloadLevel() {
    Services::ScenesLoader::LoadScene(Services::ScenesLoader::CurrentSceneName(), true);
}

} // namespace

void OnReastartHandler::OnRestart() {
    if (restarting) {
        return;
    }
    // Free restarts pass this check too, so at 0 energy the window opens whatever decreaseEnergy
    // says. The restarting flag is still false here, so the control stays usable afterwards.
    if (Energy::Amount() <= 0) {
        Framekit::View::Displayer::Instance().Display(
            std::make_shared<View::Gui::NotEnoughEnergyWindowData>(&ReloadLevel));
        return;
    }
    restarting = true;
    if (!decreaseEnergy) {
        using Framekit::Services::Container;
        int level =
            Container::Contains<PlayerProfile>() ? Container::Get<PlayerProfile>()->CurrentLevelIndex() : 0;
        EventsController::SendEvent("Level_rest", "Level", std::to_string(level));
        ReloadLevel();
        return;
    }
    View::TweenElement* icon = energyTween.Get();
    if (!icon) {
        SpendAndReload();
        return;
    }
    icon->GameObject().SetActive(true);
    View::TweenElementsController::ScaleElemement(*icon, {0, 0, 0}, {}, 0.5f);
    // The callback keeps a Ref and not a bare this, because the handler may be gone when the
    // flight ends; then no energy is spent.
    View::TweenElementsController::SendElemement(*icon, GetTransform().Position(),
                                                 [self = Platform::Ref<OnReastartHandler>(this)] {
                                                     if (OnReastartHandler* handler = self.Get()) {
                                                         handler->SpendAndReload();
                                                     }
                                                 });
}

void OnReastartHandler::SpendAndReload() {
    Energy::SpendOne();
    ReloadLevel();
}

} // namespace Oozeway::Logic
