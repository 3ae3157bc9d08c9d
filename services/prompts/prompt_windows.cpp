/*
 * Builds the update and rate prompts under a canvas, wires their buttons and returns them hidden.
 * The update component sits on the frame's root, so it is deactivated together with its window.
 * The rate component sits on an outer holder that stays active, and it is given the root as
 * objectToHide.
 */
#include "services/prompts/prompt_windows.h"

#include "platform/ui/kit.h"
#include "platform/ui/window_frame.h"

namespace Tartlings::View {
namespace {

using namespace Platform::Kit;
using Platform::SceneObject;

// Buttons are 240 by 96, and callers place them in pairs at x = -135 and 135, which leaves a gap
// of 30 between them. The rate window's rows at 300 and 420 are 24 apart.
Platform::Button& TextButton(Platform::Transform& panel, std::string id, Platform::Vector2 centre,
                             const char* sprite, std::string text) {
    Platform::Button& button = Button(panel, std::move(id), At(Anchor::Top, centre, {240, 96}), sprite);
    Label(button.GetTransform(), std::move(text), Fill(8), 36);
    return button;
}

} // namespace

UpdateWindow& PromptWindows::BuildUpdateWindow(Platform::Transform& canvas) {
    WindowFrame frame = Window(canvas, "UpdateWindow", {600, 460}, "UI/panel", "A new version!");
    SceneObject& root = frame.root;
    Platform::Transform& panel = frame.panel;
    // Built empty and handed to the component below; wrapping keeps a longer text within the 520
    // width.
    Platform::Text& description = Label(panel, "", At(Anchor::Top, {0, 190}, {520, 110}), 34, INK);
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
    WindowFrame frame = Window(holder.GetTransform(), "RateWindow", {600, 620}, "UI/panel", "Enjoying it?");
    SceneObject& root = frame.root;
    Platform::Transform& panel = frame.panel;
    Platform::Text& question = Label(panel, "Tell us how you like it: a good rating helps a lot.",
                                     At(Anchor::Top, {0, 180}, {520, 90}), 30, INK);
    question.Style().wrap = true;
    auto& rate = holder.AddComponent<Logic::RateWindow>();
    // The root is hidden explicitly at the end of this method, so hiding on creation is switched
    // off.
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
