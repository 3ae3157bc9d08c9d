/*
 * Runs the pause window: it builds the counters and controls, refreshes the counters on show, and
 * ends the pause by resuming, restarting or leaving for the map. Resume is reached from its button
 * and from the back key, and both go through one method, so the flags change in the same way.
 * IsPaused and WasPaused are static and outlive the window, which is why destruction clears them.
 * Restart is left to its own handler component on the button.
 */
#include "screens/windows/game_pause_window.h"

#include "framework/extensions/behaviour_extensions.h"
#include "framework/loaders/scenes_loader.h"
#include "gameplay/handlers/energy.h"
#include "gameplay/sound/game_sounds.h"
#include "platform/input/input.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/kit.h"
#include "platform/ui/window_frame.h"
#include "screens/handlers/on_reastart_handler.h"
#include "screens/windows/window_parts.h"

namespace Oozeway::View::Gui {

namespace {

// Accepts null, so a counter reference that no longer resolves is skipped. Depth stays at 1.
void SetScale(Platform::Component* component, float scale) {
    if (component) {
        component->GetTransform().SetLocalScale({scale, scale, 1});
    }
}

} // namespace

GamePauseWindow& GamePauseWindow::Build(Platform::Transform& parent) {
    using namespace Platform::Kit;
    Platform::Kit::WindowFrame frame =
        Platform::Kit::Window(parent, "PauseWindow", {600, 740}, "UI/panel", "Pause");
    Platform::Transform& panel = frame.panel;

    auto& window = frame.root.AddComponent<GamePauseWindow>();
    // The whole pill is kept, not just its counter, because its icon is needed below to build the
    // flying energy icon.
    Windows::CounterPill energy = Windows::BuildCounterPill(panel, "PauseWindow/Energy", "Icons/Molniya",
                                                            At(Anchor::Top, {-135, 150}, {250, 72}));
    window.energy = Platform::Ref<Platform::Kit::CounterText>(energy.counter);
    window.coins = Platform::Ref<Platform::Kit::CounterText>(
        Windows::BuildCounterPill(panel, "PauseWindow/Coins", "Icons/coin",
                                  At(Anchor::Top, {135, 150}, {250, 72}))
            .counter);
    Platform::Button& resume = Windows::CaptionButton(
        panel, "PauseWindow/Resume", At(Anchor::Top, {0, 300}, {420, 110}), "UI/button_green", "Resume");
    OnClick(resume, window, &GamePauseWindow::OnResumeButtonClicked);
    // Restarting from the pause costs the energy point that flies from the counter to the control.
    Platform::Button& restart =
        Windows::CaptionButton(panel, Logic::OnReastartHandler::ID, At(Anchor::Top, {0, 420}, {420, 110}),
                               "UI/button_yellow", "Restart");
    auto& restartHandler = restart.GameObject().AddComponent<Logic::OnReastartHandler>();
    restartHandler.decreaseEnergy = true;
    restartHandler.energyTween = Platform::Ref<TweenElement>(Windows::BuildFlyingIcon(energy.icon));
    OnClick(restart, restartHandler, &Logic::OnReastartHandler::OnRestart);
    Platform::Button& exit = Windows::CaptionButton(
        panel, "PauseWindow/Exit", At(Anchor::Top, {0, 560}, {420, 110}), "UI/button_red", "Exit");
    OnClick(exit, window, &GamePauseWindow::OnExitButton);
    return window;
}

void GamePauseWindow::Show(GamePauseWindowData* target) {
    BaseTargetViewer::Show(target);
    // Makes Exit usable again on a window that is shown anew.
    leaving = false;
    SetScale(energy.Get(), 1);
    SetScale(coins.Get(), 1);
    if (auto* counter = energy.Get()) {
        counter->SetValue(Logic::Energy::Amount());
    }
    if (auto* counter = coins.Get()) {
        Windows::ShowCoins(*counter);
    }
}

void GamePauseWindow::Hide() {
    // Undone by Show, which sets both counters back to scale 1.
    SetScale(energy.Get(), 0);
    SetScale(coins.Get(), 0);
    BaseTargetViewer::Hide();
}

void GamePauseWindow::OnResumeButtonClicked() {
    TapSound();
    // The level's own callback runs first, while the target is still held and IsPaused is still
    // set.
    if (GamePauseWindowData* data = Target(); data && data->onResume) {
        data->onResume();
    }
    // A resume without a pause must not set WasPaused, or the next back key in the level would be
    // swallowed.
    if (IsPaused) {
        IsPaused = false;
        WasPaused = true;
    }
    Hide();
}

void GamePauseWindow::OnExitButton() {
    // The click sounds on repeated presses too; the guard below covers only the spending and the
    // load.
    TapSound();
    // The energy is spent when the press's shake ends; a second press in that time must not spend again.
    if (leaving) {
        return;
    }
    leaving = true;
    // The delayed call captures nothing, so it reads no window state when it runs. The energy is
    // spent before the scene changes.
    Framekit::Extensions::BehaviourExtensions::DelayedCall(*this, EXIT_DELAY, [] {
        Logic::Energy::SpendOne();
        Services::ScenesLoader::LoadScene("Map", true);
    });
}

void GamePauseWindow::TapSound() {
    Sound::GameSounds::Play(Sound::GameSound::TapSound);
}

void GamePauseWindow::OnDestroy() {
    IsPaused = false;
    WasPaused = false;
    BaseTargetViewer::OnDestroy();
}

void GamePauseWindow::Update() {
    // Resuming clears IsPaused, so the back key acts here once per pause and is left alone while
    // the level runs.
    if (IsPaused && Platform::Input::GetButtonDown("Cancel")) {
        OnResumeButtonClicked();
    }
}

} // namespace Oozeway::View::Gui
