#include "screens/windows/game_pause_window.h"

#include "framework/extensions/behaviour_extensions.h"
#include "framework/loaders/scenes_loader.h"
#include "gameplay/handlers/energy.h"
#include "gameplay/sound/game_sounds.h"
#include "platform/input/input.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/kit.h"
#include "screens/windows/window_parts.h"

namespace Oozeway::View::Gui {

using Platform::SceneObject;

namespace {

void SetScale(Platform::Component* component, float scale) {
    if (component) {
        component->GetTransform().SetLocalScale({scale, scale, 1});
    }
}

/// A dark pill with an icon and a counter with automation id `id`.
Platform::Kit::CounterText& CounterPill(Platform::Transform& parent, const std::string& id,
                                        const std::string& icon, const Platform::RectLayout& place) {
    using namespace Platform::Kit;
    Platform::Transform& pill = Panel(parent, "Pill", place, "UI/counter").GetTransform();
    Picture(pill, icon, At(Anchor::Left, {36, 0}, {52, 52}));
    return Counter(pill, id, At(Anchor::Left, {124, 0}, {130, 60}), 40);
}

} // namespace

GamePauseWindow& GamePauseWindow::Build(Platform::Transform& parent) {
    using namespace Platform::Kit;
    SceneObject& root = Identify(Panel(parent, "", Fill()), "PauseWindow");
    Shade(root.GetTransform(), "Shade", Platform::Color::Hex(0x1d1030, 0.6f));
    Platform::Transform& panel =
        Panel(root.GetTransform(), "Panel", At(Anchor::Center, {0, 0}, {600, 640}), "UI/panel", Taps::Block)
            .GetTransform();
    Picture(panel, "UI/ribbon", At(Anchor::Top, {0, 6}, {440, 104}));
    Label(panel, "Pause", At(Anchor::Top, {0, -2}, {380, 76}), 46);

    auto& window = root.AddComponent<GamePauseWindow>();
    window.energy = Platform::Ref<Platform::Kit::CounterText>(
        CounterPill(panel, "PauseWindow/Energy", "Icons/Molniya", At(Anchor::Top, {-135, 150}, {250, 72})));
    window.coins = Platform::Ref<Platform::Kit::CounterText>(
        CounterPill(panel, "PauseWindow/Coins", "Icons/coin", At(Anchor::Top, {135, 150}, {250, 72})));
    Platform::Button& resume = Windows::CaptionButton(
        panel, "PauseWindow/Resume", At(Anchor::Top, {0, 300}, {420, 110}), "UI/button_green", "Resume");
    OnClick(resume, window, &GamePauseWindow::OnResumeButtonClicked);
    Platform::Button& exit = Windows::CaptionButton(
        panel, "PauseWindow/Exit", At(Anchor::Top, {0, 450}, {420, 110}), "UI/button_red", "Exit");
    OnClick(exit, window, &GamePauseWindow::OnExitButton);
    return window;
}

void GamePauseWindow::Show(GamePauseWindowData* target) {
    BaseTargetViewer::Show(target);
    leaving = false;
    SetScale(energy.Get(), 1);
    SetScale(coins.Get(), 1);
    if (auto* counter = energy.Get()) {
        counter->SetValue(Logic::Energy::Amount());
    }
    if (auto* counter = coins.Get()) {
        counter->SetValue(Windows::CoinsNow());
    }
}

void GamePauseWindow::Hide() {
    SetScale(energy.Get(), 0);
    SetScale(coins.Get(), 0);
    BaseTargetViewer::Hide();
}

void GamePauseWindow::OnResumeButtonClicked() {
    if (GamePauseWindowData* data = Target(); data && data->onResume) {
        data->onResume();
    }
    if (IsPaused) {
        IsPaused = false;
        WasPaused = true;
    }
    Hide();
}

void GamePauseWindow::OnExitButton() {
    TapSound();
    // The energy is spent when the press's shake ends; a second press in that time must not spend again.
    if (leaving) {
        return;
    }
    leaving = true;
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
    if (IsPaused && Platform::Input::GetButtonDown("Cancel")) {
        OnResumeButtonClicked();
    }
}

} // namespace Oozeway::View::Gui
