#include "services/prompts/prompt_windows.h"

#include "platform/ui/kit.h"

namespace Tartlings::View {
namespace {

using namespace Platform::Kit;
using Platform::Color;
using Platform::SceneObject;

constexpr Color INK = Color::Hex(0x3a2450);
constexpr Color SHADE = Color(0.08f, 0.04f, 0.16f, 0.6f);

/// A window: a shade over the screen and a panel in its middle; returns the panel.
SceneObject& Window(SceneObject& root, Platform::Vector2 size) {
    Shade(root.GetTransform(), "Shade", SHADE);
    return Panel(root.GetTransform(), "Panel", At(Anchor::Center, {0, 0}, size), "UI/panel", Taps::Block);
}

Platform::Button& TextButton(SceneObject& panel, std::string id, Platform::Vector2 centre, const char* sprite,
                             std::string text) {
    Platform::Button& button =
        Button(panel.GetTransform(), std::move(id), At(Anchor::Top, centre, {240, 96}), sprite);
    Label(button.GetTransform(), std::move(text), Fill(8), 36);
    return button;
}

} // namespace

UpdateWindow& PromptWindows::BuildUpdateWindow(Platform::Transform& canvas) {
    SceneObject& root = Identify(Panel(canvas, "", Fill()), "UpdateWindow");
    SceneObject& panel = Window(root, {600, 460});
    Label(panel.GetTransform(), "A new version!", At(Anchor::Top, {0, 90}, {520, 70}), 52, INK);
    Platform::Text& description =
        Label(panel.GetTransform(), "", At(Anchor::Top, {0, 190}, {520, 110}), 34, INK);
    description.Style().wrap = true;
    auto& window = root.AddComponent<UpdateWindow>();
    window.description = Platform::Ref<Platform::Text>(description);
    OnClick(TextButton(panel, "UpdateWindow/Update", {-135, 350}, "UI/button_green", "Update"), window,
            &UpdateWindow::OnUpdateButtonClicked);
    OnClick(TextButton(panel, "UpdateWindow/Quit", {135, 350}, "UI/button_grey", "Quit"), window,
            &UpdateWindow::OnQuitButtonClicked);
    root.SetActive(false);
    return window;
}

Logic::RateWindow& PromptWindows::BuildRateWindow(Platform::Transform& canvas) {
    SceneObject& holder = Panel(canvas, "RateWindowHolder", Fill());
    SceneObject& root = Identify(Panel(holder.GetTransform(), "", Fill()), "RateWindow");
    SceneObject& panel = Window(root, {600, 620});
    Label(panel.GetTransform(), "Enjoying Oozeway?", At(Anchor::Top, {0, 90}, {540, 70}), 50, INK);
    Platform::Text& question =
        Label(panel.GetTransform(), "Tell us how you like it: a good rating helps a lot.",
              At(Anchor::Top, {0, 180}, {520, 90}), 30, INK);
    question.Style().wrap = true;
    auto& rate = holder.AddComponent<Logic::RateWindow>();
    rate.hideOnCreate = false;
    rate.objectToHide = Platform::Ref<SceneObject>(root);
    using Logic::RateWindow;
    OnClick(TextButton(panel, "RateWindow/Bad", {-135, 300}, "UI/button_red", "Not really"), rate,
            &RateWindow::OnBadButtonClicked);
    OnClick(TextButton(panel, "RateWindow/Avarange", {135, 300}, "UI/button_yellow", "It's OK"), rate,
            &RateWindow::OnAvarangeButtonClicked);
    OnClick(TextButton(panel, "RateWindow/Good", {-135, 420}, "UI/button_green", "Love it!"), rate,
            &RateWindow::OnGoodButtonClicked);
    OnClick(TextButton(panel, "RateWindow/Later", {135, 420}, "UI/button_grey", "Later"), rate,
            &RateWindow::OnLaterButtonClicked);
    root.SetActive(false);
    return rate;
}

} // namespace Tartlings::View
