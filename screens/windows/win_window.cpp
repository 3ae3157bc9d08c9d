/*
 * Builds the window of a won level and plays it through from the reward to the loading of the map.
 * Show resets the state and, after a delay, ShowReward swings in the coin text and starts the
 * ShowStars routine. Next moves the profile on to the following level before the coins fly; their
 * arrival, or the lack of coins to send, leads to OnCoinsArrived, which sets the counter and loads
 * the map after a last delay. Two flags guard that way out, and Show clears both for the next win.
 */
#include "screens/windows/win_window.h"

#include "framework/analytics/events_controller.h"
#include "framework/extensions/behaviour_extensions.h"
#include "framework/loaders/scenes_loader.h"
#include "framework/services/container.h"
#include "gameplay/handlers/interstitial.h"
#include "gameplay/sound/game_sounds.h"
#include "platform/core/log.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/kit.h"
#include "platform/ui/window_frame.h"
#include "progress/logic/player_profile.h"
#include "screens/windows/window_parts.h"

#include <fmt/format.h>

namespace Oozeway::View::Gui {

using Framekit::Extensions::BehaviourExtensions;
using Framekit::Services::Container;
using Platform::Ref;
using Platform::SceneObject;

namespace {

constexpr int COINS_FLYING = 5;

std::shared_ptr<Logic::PlayerProfile> Profile() {
    return Container::Contains<Logic::PlayerProfile>() ? Container::Get<Logic::PlayerProfile>() : nullptr;
}

} // namespace

WinWindow& WinWindow::Build(Platform::Transform& parent) {
    using namespace Platform::Kit;
    Platform::Kit::WindowFrame frame =
        Platform::Kit::Window(parent, ID, {620, 840}, "UI/panel", "Well done!");
    Platform::Transform& panel = frame.panel;
    auto& window = frame.root.AddComponent<WinWindow>();

    Windows::CounterPill coins =
        Windows::BuildCounterPill(panel, COINS_ID, "Icons/coin", At(Anchor::Top, {0, 150}, {250, 72}));
    window.coinsCounter = Ref<CounterText>(coins.counter);
    window.coinsTarget = Ref<SceneObject>(coins.icon.GameObject());

    // The middle star stands a little higher, as on a podium.
    const float starX[3] = {-180, 0, 180};
    const float starY[3] = {330, 290, 330};
    for (int i = 0; i < 3; ++i) {
        Platform::Image& slot =
            Picture(panel, "Star/star_empty", At(Anchor::Top, {starX[i], starY[i]}, {150, 150}));
        Platform::Image& star =
            Picture(slot.GetTransform(), "Star/star", At(Anchor::Center, {0, 0}, {150, 150}));
        star.GameObject().SetActive(false);
        window.stars.emplace_back(star.GameObject());
    }

    // The text's grandparent swings when the reward appears.
    SceneObject& rewardRow = Panel(panel, "Reward", At(Anchor::Top, {0, 500}, {320, 96}));
    // ShowReward finds the row as the parent of the text's parent, so this nesting must stay: one
    // more level between pill and text would swing the pill instead of the row.
    Platform::Transform& pill = Panel(rewardRow.GetTransform(), "Pill", Fill(), "UI/counter").GetTransform();
    Picture(pill, "Icons/coin", At(Anchor::Left, {48, 0}, {72, 72}));
    Platform::Text& reward = Label(pill, "", At(Anchor::Left, {190, 0}, {200, 80}), 56);
    Identify(reward.GameObject(), REWARD_ID);
    reward.GameObject().SetActive(false);
    window.rewardCoinsText = Ref<Platform::Text>(reward);

    SceneObject& flying = Panel(panel, "FlyingCoins", At(Anchor::Top, {0, 500}, {320, 96}));
    auto& sequence = flying.AddComponent<TweenSequence>();
    for (int i = 0; i < COINS_FLYING; ++i) {
        Platform::Image& coin = Picture(flying.GetTransform(), "Icons/coin",
                                        At(Anchor::Left, {48.0f + 12 * i, -6.0f * i}, {64, 64}));
        auto& element = coin.GameObject().AddComponent<TweenElement>();
        // Move and shrink take the same 0.6 seconds and ease, so a coin reaches zero size as it
        // reaches the counter.
        element.duration = 0.6f;
        element.scaleDuration = 0.6f;
        element.ease = Platform::Ease::InQuad;
        element.scaleEase = Platform::Ease::InQuad;
        sequence.tweenElements.emplace_back(element);
    }
    flying.SetActive(false);
    window.coinsTween = Ref<TweenSequence>(sequence);

    Platform::Button& next = Windows::CaptionButton(panel, NEXT_ID, At(Anchor::Top, {0, 700}, {420, 110}),
                                                    "UI/button_green", "Next");
    OnClick(next, window, &WinWindow::OnNext);
    window.nextButton = Ref<Platform::Button>(next);

    if (auto profile = Profile()) {
        window.lastLevel = profile->LastLevelIndex();
    }
    return window;
}

void WinWindow::Show(WinWindowData* target) {
    Platform::Log::Info("Win Show");
    BaseTargetViewer::Show(target);
    if (SceneObject* pause = pauseWindow.Get()) {
        pause->SetActive(false);
    }
    if (!target) {
        return;
    }
    if (auto* counter = coinsCounter.Get()) {
        Windows::ShowCoins(*counter);
    }
    // Ends the star routine of an earlier show, which would otherwise go on lighting stars for the
    // new one. It stands before the delayed call so that this show's own work is not stopped.
    StopAllRoutines();
    coinAnimation = false;
    leaving = false;
    if (auto* next = nextButton.Get()) {
        next->SetInteractable(true);
    }
    BehaviourExtensions::DelayedCall(*this, REWARD_DELAY, [this] { ShowReward(); });
}

void WinWindow::ShowReward() {
    const WinWindowData* data = Target();
    if (!data) {
        return;
    }
    // A win the backend paid nothing for (a refused or failed reward) shows its stars without coins.
    const bool paid = data->reward > 0;
    if (Platform::Text* text = rewardCoinsText.Get()) {
        if (TweenSequence* coins = coinsTween.Get()) {
            coins->GameObject().SetActive(paid);
        }
        text->GameObject().SetActive(paid);
        text->SetText(fmt::format("+{0}", data->reward));
        Platform::Transform* parent = text->GetTransform().Parent();
        if (Platform::Transform* swinging = paid && parent ? parent->Parent() : nullptr) {
            Platform::Tweens::PunchRotation(*swinging, {0, 0, 40}, 1.5f, 10, 1)
                ->OnComplete([row = Ref<SceneObject>(swinging->GameObject())] {
                    if (SceneObject* object = row.Get()) {
                        object->GetTransform().SetLocalRotation(Platform::Quaternion::Identity());
                    }
                });
        }
    }
    // Without a first star nothing below runs: no star routine and no level events.
    if (stars.empty() || !stars.front()) {
        return;
    }
    for (const auto& star : stars) {
        if (SceneObject* object = star.Get()) {
            // Zero size and hidden are both needed for a repeated show: ShowStars switches a star
            // on and grows it to 1 from here.
            object->GetTransform().SetLocalScale({0, 0, 0});
            object->SetActive(false);
        }
    }
    StartRoutine(ShowStars(data->stars));
    auto profile = Profile();
    int level = profile ? profile->CurrentLevelIndex() : 0;
    if (data->stars == 3) {
        EventsController::SendEvent("Lvl_stars3", "Level", std::to_string(level));
    }
    EventsController::LevelEnded(level);
}

Platform::Routine WinWindow::ShowStars(int count) {
    co_await Platform::WaitForSeconds(starShowingDelay);
    for (int i = 0; i < count && i < static_cast<int>(stars.size()); ++i) {
        // The target can go during a wait, so it is tested again before each star.
        if (!Target()) {
            co_return;
        }
        if (SceneObject* star = stars[static_cast<std::size_t>(i)].Get()) {
            star->SetActive(true);
            Platform::Tweens::Scale(star->GetTransform(), 1, 0.35f)->SetEase(Platform::Ease::OutBack);
        }
        co_await Platform::WaitForSeconds(delayBeforeNextStar);
    }
}

void WinWindow::OnNext() {
    // Once pressed, the window only leaves: no second flight, no second level step, no second load.
    if (coinAnimation || leaving) {
        return;
    }
    coinAnimation = true;
    // coinAnimation ends when the coins arrive, but leaving stays set until the next Show, so taps
    // during the half second before the map loads are ignored too.
    leaving = true;
    if (auto* next = nextButton.Get()) {
        next->SetInteractable(false);
    }
    Sound::GameSounds::PlayUnlessPlaying(Sound::GameSound::TapSound);
    if (auto profile = Profile()) {
        profile->SetRestartLevelCount(0);
        // lastLevel dates from Build: 7 then and 8 now means this win completed a new level, while
        // replaying an old one leaves both at 7.
        if (lastLevel < profile->LastLevelIndex()) {
            profile->SetLevelIncreased(true);
        }
        // Asked with the index of the level just won, so it must come before the increase: after
        // winning index 5 the test gets 5, then 6 is stored.
        if (Logic::Interstitial::IsDue(profile->CurrentLevelIndex())) {
            Logic::Interstitial::Show();
        }
        profile->SetCurrentLevelIndex(profile->CurrentLevelIndex() + 1);
    }
    TweenSequence* coins = coinsTween.Get();
    SceneObject* target = coinsTarget.Get();
    const WinWindowData* data = Target();
    // With no coins to send or nowhere to send them, the arrival is run directly, so the counter
    // and the map loading still follow.
    if (!coins || !target || !data || data->reward <= 0) {
        OnCoinsArrived();
        return;
    }
    // Next can be pressed before ShowReward has switched the coins on, so they are switched on
    // here as well.
    coins->GameObject().SetActive(true);
    coins->Scale({0, 0, 0});
    coins->Move(target->GetTransform().Position(), [self = Ref<WinWindow>(this)] {
        if (WinWindow* window = self.Get()) {
            window->OnCoinsArrived();
        }
    });
}

void WinWindow::OnCoinsArrived() {
    coinAnimation = false;
    if (auto* counter = coinsCounter.Get()) {
        // Takes the balance as it stands now; the reward is not added here.
        counter->SetValue(Windows::CoinsNow());
    }
    BehaviourExtensions::DelayedCall(*this, MAP_DELAY,
                                     [] { Services::ScenesLoader::LoadScene("Map", true); });
}

} // namespace Oozeway::View::Gui
