/*
 * Runs the end of a lost level as two panels in one window, of which one is active at a time: an
 * offer to go on for coins, and the final lose. Show resets everything to the offer and fills it
 * from the loss reason; a death on spikes goes straight to the final panel. Buying goes through
 * CoinsOffer, whose later answer either hands the goods to the target's callbacks and hides the
 * window, or leaves the offer open for another try. Giving up spends the energy and switches
 * panels. The offer's state and `finallyLost` decide which presses still count.
 */
#include "screens/windows/lose_window.h"

#include "framework/analytics/events_controller.h"
#include "framework/services/container.h"
#include "gameplay/handlers/energy.h"
#include "gameplay/sound/game_sounds.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/kit.h"
#include "platform/ui/window_frame.h"
#include "progress/economics/economics_helper.h"
#include "progress/logic/player_profile.h"
#include "screens/handlers/info_panel.h"
#include "screens/handlers/on_exit_handler.h"
#include "screens/handlers/on_reastart_handler.h"
#include "screens/windows/game_pause_window.h"
#include "screens/windows/loading_overlay.h"
#include "screens/windows/store_view.h"
#include "screens/windows/window_parts.h"

#include <fmt/format.h>

namespace Oozeway::View::Gui {

using Platform::Ref;
using Platform::SceneObject;
using Windows::CoinsOffer;

namespace {

// A null component is skipped, so callers can pass Ref::Get() unchecked.
void SetScale(Platform::Component* component, float scale) {
    if (component) {
        component->GetTransform().SetLocalScale({scale, scale, 1});
    }
}

void SetActive(const Ref<SceneObject>& object, bool active) {
    if (SceneObject* o = object.Get()) {
        o->SetActive(active);
    }
}

void SetText(const Ref<Platform::Text>& text, const std::string& value) {
    if (Platform::Text* t = text.Get()) {
        t->SetText(value);
    }
}

// Falls back to 0 when no profile is registered, so the title then reads "lvl 0" and the analytics
// carry level 0.
int CurrentLevel() {
    using Framekit::Services::Container;
    return Container::Contains<Logic::PlayerProfile>()
               ? Container::Get<Logic::PlayerProfile>()->CurrentLevelIndex()
               : 0;
}

/// The offer: why the level was lost, what the coins buy, Buy and give up.
void BuildOffer(LoseWindow& window, Platform::Transform& panel) {
    using namespace Platform::Kit;
    SceneObject& offer = Panel(panel, "Offer", At(Anchor::Top, {0, 470}, {620, 560}));
    Platform::Transform& o = offer.GetTransform();
    Platform::Text& reason = Label(o, "", At(Anchor::Top, {0, 70}, {560, 70}), 46, INK);
    Identify(reason.GameObject(), LoseWindow::REASON_ID);
    window.loseReason = Ref<Platform::Text>(reason);

    Platform::Transform& gain =
        Panel(o, "Gain", At(Anchor::Top, {0, 185}, {340, 96}), "UI/counter").GetTransform();
    // The steps and clock icons share one spot; Show activates one of them by the loss reason.
    window.stepsIcon =
        Ref<SceneObject>(Picture(gain, "Icons/steps", At(Anchor::Left, {56, 0}, {64, 64})).GameObject());
    window.timeIcon =
        Ref<SceneObject>(Picture(gain, "Icons/clock", At(Anchor::Left, {56, 0}, {64, 64})).GameObject());
    // Empty until Show writes the amount on sale, which it does for the steps and time reasons
    // only.
    window.description = Ref<Platform::Text>(Label(gain, "", At(Anchor::Left, {200, 0}, {220, 80}), 44));

    Platform::Button& buy =
        Button(o, LoseWindow::BUY_ID, At(Anchor::Top, {0, 330}, {420, 110}), "UI/button_green");
    Picture(buy.GetTransform(), "Icons/coin", At(Anchor::Left, {120, -3}, {64, 64}));
    window.cost =
        Ref<Platform::Text>(Label(buy.GetTransform(), "", At(Anchor::Left, {240, -3}, {160, 80}), 48));
    OnClick(buy, window, &LoseWindow::OnBuyButtonClicked);
    window.buyButton = Ref<Platform::Button>(buy);

    Platform::Button& lose = Windows::CaptionButton(
        o, LoseWindow::LOSE_ID, At(Anchor::Top, {0, 470}, {420, 110}), "UI/button_red", "Give up");
    OnClick(lose, window, &LoseWindow::OnCloseResourcesWindow);
    window.loseButton = Ref<Platform::Button>(lose);
    window.notEnoughResources = Ref<SceneObject>(offer);
}

/// The final lose: the sad slime, and the ways on (restart, exit).
void BuildFinal(LoseWindow& window, Platform::Transform& panel) {
    using namespace Platform::Kit;
    SceneObject& final = Panel(panel, "Final", At(Anchor::Top, {0, 470}, {620, 560}));
    Platform::Transform& f = final.GetTransform();
    Picture(f, "Windows/slime_sad", At(Anchor::Top, {0, 110}, {180, 180}));
    Label(f, "Level lost", At(Anchor::Top, {0, 250}, {560, 70}), 46, INK);
    // Free: the final lose has paid its energy.
    auto& restart =
        Windows::CaptionButton(f, Logic::OnReastartHandler::ID, At(Anchor::Top, {0, 350}, {420, 110}),
                               "UI/button_yellow", "Restart");
    // Restart and exit belong to handler components on their own buttons; LoseWindow takes no part
    // in these presses.
    auto& restartHandler = restart.GameObject().AddComponent<Logic::OnReastartHandler>();
    OnClick(restart, restartHandler, &Logic::OnReastartHandler::OnRestart);
    auto& exit = Windows::CaptionButton(f, Logic::OnExitHandler::ID, At(Anchor::Top, {0, 470}, {420, 110}),
                                        "UI/button_blue", "Map");
    auto& exitHandler = exit.GameObject().AddComponent<Logic::OnExitHandler>();
    OnClick(exit, exitHandler, &Logic::OnExitHandler::OnExit);
    // Stays off until OnCloseResourcesWindow makes the loss final.
    final.SetActive(false);
    window.final = Ref<SceneObject>(final);
}

} // namespace

// Builds the controls and links them to the window. `pauseWindow`, `storeView` and `loadingView`
// are not set here; while one of them is empty, the steps that use it are skipped.
LoseWindow& LoseWindow::Build(Platform::Transform& parent) {
    using namespace Platform::Kit;
    // The title is left empty because Show writes the level number into it.
    Platform::Kit::WindowFrame frame = Platform::Kit::Window(parent, ID, {620, 800}, "UI/panel", "");
    Platform::Transform& panel = frame.panel;
    auto& window = frame.root.AddComponent<LoseWindow>();
    window.levelText = Ref<Platform::Text>(frame.title);

    Windows::CounterPill energy =
        Windows::BuildCounterPill(panel, ENERGY_ID, "Icons/Molniya", At(Anchor::Top, {-135, 150}, {250, 72}));
    window.energyView = Ref<CounterText>(energy.counter);
    Windows::CounterPill coins =
        Windows::BuildCounterPill(panel, COINS_ID, "Icons/coin", At(Anchor::Top, {135, 150}, {250, 72}));
    window.coinsView = Ref<CounterText>(coins.counter);

    BuildOffer(window, panel);
    BuildFinal(window, panel);

    // The energy the final lose spends flies off the counter.
    window.energyTween = Ref<TweenElement>(Windows::BuildFlyingIcon(energy.icon));
    return window;
}

// Can be called again for each loss, so it undoes what the previous one left behind: the active
// panel, the counter scales, the offer, `finallyLost` and the disabled Give up button. With a null
// target it stops after the balances and the level, and the reason and amount texts keep their
// earlier values.
void LoseWindow::Show(LoseWindowData* target) {
    SetActive(notEnoughResources, true);
    SetActive(final, false);
    if (GamePauseWindow* pause = pauseWindow.Get()) {
        pause->Hide();
    }
    // A confirmed purchase shrinks both counters to 0, so they are brought back here.
    SetScale(coinsView.Get(), 1);
    SetScale(energyView.Get(), 1);
    SetText(cost, std::to_string(BOOSTER_COST));
    BaseTargetViewer::Show(target);
    // Every loss is an offer of its own: a key of its own, and nothing it was answered before.
    offer.Renew();
    // Must be cleared, and the offer renewed, before the switch below: OnCloseResourcesWindow
    // returns at once while the flag is set or a request is pending, and a death on spikes would
    // then stay on the offer.
    finallyLost = false;
    ShowPending(false);
    ShowBalances();
    SetText(levelText, fmt::format("lvl {0}", CurrentLevel()));
    if (!target) {
        return;
    }
    // For a death on spikes this picks the clock, which is not seen because the offer panel is
    // switched off a few lines later.
    bool steps = target->LoseReason == LoseReason::NotEnoughSteps;
    SetActive(stepsIcon, steps);
    SetActive(timeIcon, !steps);
    switch (target->LoseReason) {
    case LoseReason::DieOnSpikes:
        // Nothing is sold after spikes: the loss becomes final during Show, energy cost included.
        OnCloseResourcesWindow();
        break;
    case LoseReason::NotEnoughSteps:
        SetText(loseReason, "Not enough steps");
        SetText(description, fmt::format("{0} steps", STEPS_BOUGHT));
        break;
    case LoseReason::NotEnoughTime:
        SetText(loseReason, "Not enough time");
        SetText(description, fmt::format("{0} seconds", SECONDS_BOUGHT));
        break;
    }
}

// Ignored without a target, after a final lose or once the offer was bought. A press while a
// request is pending is let through: it goes out under the same key, and only the first
// confirmation reaches OnPurchaseConfirmed.
void LoseWindow::OnBuyButtonClicked() {
    if (!Target() || finallyLost || offer.IsBought()) {
        return;
    }
    Sound::GameSounds::Play(Sound::GameSound::TapSound);
    // The window stays open under the store, so the same offer can still be bought once there are
    // enough coins.
    if (!offer.Affordable()) {
        if (StoreView* store = storeView.Get()) {
            store->OnStoreButtonClicked();
        }
        return;
    }
    EventsController::SendEvent("Additional_turns_button", "Level", std::to_string(CurrentLevel()));
    ShowPending(true);
    if (LoadingOverlay* overlay = loadingView.Get()) {
        overlay->Show();
    }
    // The handlers hold a Ref and test it, because the answer comes later. When no backend is
    // reachable, CoinsOffer posts the failure without checking that the offer still exists, so
    // this test is what covers a window that is gone by then.
    Ref<LoseWindow> self(this);
    offer.Buy(
        [self](const std::string& key) {
            if (LoseWindow* window = self.Get()) {
                window->OnPurchaseConfirmed(key);
            }
        },
        [self](CoinsOffer::Failure failure, const std::string&) {
            if (LoseWindow* window = self.Get()) {
                window->OnPurchaseFailed(failure);
            }
        });
}

void LoseWindow::OnPurchaseConfirmed(const std::string& key) {
    if (LoadingOverlay* overlay = loadingView.Get()) {
        overlay->Hide();
    }
    // CoinsOffer does not read the result in the backend's reply, so the balance is refreshed here
    // and drawn when the refresh calls back, by which time the window may be gone.
    Economics::EconomicsHelper::RefreshVirtualCurrency([self = Ref<LoseWindow>(this)] {
        if (LoseWindow* window = self.Get()) {
            window->ShowBalances();
        }
    });
    Sound::GameSounds::PlayUnlessPlaying(Sound::GameSound::MainMusic);
    SetScale(coinsView.Get(), 0);
    SetScale(energyView.Get(), 0);
    // The data goes with the window's target, so its calls run first.
    if (LoseWindowData* data = Target()) {
        // The amounts are the constants that Show put in the description, so the player gets what
        // was displayed. The key goes along as proof of the charge.
        switch (data->LoseReason) {
        case LoseReason::NotEnoughTime:
            data->OnUserBoughtTime(SECONDS_BOUGHT, key);
            break;
        case LoseReason::NotEnoughSteps:
            data->OnUserBoughtSteps(STEPS_BOUGHT, key);
            break;
        case LoseReason::DieOnSpikes:
            OnCloseResourcesWindow();
            // Returns without hiding, since the final panel has to stay visible.
            return;
        }
    }
    Hide();
}

// Leaves the offer on screen so that Buy can be pressed again. CoinsOffer has already chosen the
// key for that try: a new one after a refusal, the same one when no answer came.
void LoseWindow::OnPurchaseFailed(CoinsOffer::Failure failure) {
    // Asks the offer instead of passing false: with two requests out, the first failure leaves one
    // pending and Give up stays disabled; the second leaves none and enables it.
    ShowPending(offer.Pending());
    if (LoadingOverlay* overlay = loadingView.Get()) {
        overlay->Hide();
    }
    Logic::InfoPanel::Tell(failure == CoinsOffer::Failure::Refused ? PURCHASE_REFUSED : PURCHASE_UNANSWERED);
    if (StoreView* store = storeView.Get()) {
        store->OnStoreButtonClicked();
    }
}

// Makes the loss final once per Show. It is refused while a request is pending, because the charge
// may still be confirmed and the level would already be given up.
void LoseWindow::OnCloseResourcesWindow() {
    if (finallyLost || offer.Pending()) {
        return;
    }
    // Set before the callbacks and the spending, so that a repeated call returns above and costs
    // no second energy point.
    finallyLost = true;
    EventsController::SendEvent(
        "Level_lose", {{"Level", std::to_string(CurrentLevel())}, {"BackTurnClick", "1"}, {"Stars", "0"}});
    if (LoseWindowData* data = Target(); data && data->OnFinalLose) {
        data->OnFinalLose();
    }
    // Spent at the decision, not when the icon lands: leaving before it lands must not skip the cost.
    Logic::Energy::SpendOne();
    // Comes after the spending so that the counter shows what is left.
    ShowBalances();
    if (TweenElement* icon = energyTween.Get()) {
        icon->GameObject().SetActive(true);
        // The last flight shrank the icon to 0; without this reset it would be invisible on the
        // next loss.
        icon->GetTransform().SetLocalScale({1, 1, 1});
        Platform::Vector3 from = icon->GetTransform().Position();
        // Both tweens run side by side: the flight starts at once and the shrinking half a second
        // later. The target lies 400 above the current position, so an icon at y 100 flies to y
        // 500.
        TweenElementsController::ScaleElemement(*icon, {0, 0, 0}, {}, 0.5f);
        TweenElementsController::SendElemement(*icon, {from.x, from.y + 400, from.z});
    }
    SetActive(notEnoughResources, false);
    SetActive(final, true);
}

// Draws the balances held in memory and asks the backend for nothing; a counter that is not there
// is skipped.
void LoseWindow::ShowBalances() {
    if (auto* counter = coinsView.Get()) {
        Windows::ShowCoins(*counter);
    }
    if (auto* counter = energyView.Get()) {
        counter->SetValue(Logic::Energy::Amount());
    }
}

// Locks only the Give up button, leaving Buy as it is. Show unlocks it, and so does a failure that
// leaves no request pending.
void LoseWindow::ShowPending(bool pending) {
    if (Platform::Button* lose = loseButton.Get()) {
        lose->SetInteractable(!pending);
    }
}

} // namespace Oozeway::View::Gui
