/*
 * Builds the sandbox payment window and turns a tap on one of its buttons into a single call of
 * the stored callback. Show creates the canvas, fills the window and adds the component that
 * receives the clicks. Taps and destruction all end in Finish, which uses up the callback.
 */
#include "platform/purchasing/sandbox_payment_sheet.h"

#include "platform/render/canvas.h"
#include "platform/render/text.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/kit.h"
#include "platform/ui/window_frame.h"

namespace Platform::Purchasing {

namespace {

constexpr Color SHEET_INK = Color(0.25f, 0.2f, 0.35f, 1);

// Callers place the buttons 100 apart; at a height of 90 that leaves a gap of 10.
Platform::Button& AnswerButton(Transform& panel, const char* id, float y, const char* sprite,
                               const char* caption) {
    using namespace Kit;
    Platform::Button& button = Kit::Button(panel, id, At(Anchor::Bottom, {0, y}, {380, 90}), sprite);
    Label(button.GetTransform(), caption, Fill(), 38);
    return button;
}

} // namespace

SandboxPaymentSheet& SandboxPaymentSheet::Show(Engine& engine, const std::string& title,
                                               const std::string& priceText, Answer answer) {
    using namespace Kit;
    SceneObject& canvas = ScreenCanvas(engine, "SandboxPayCanvas");
    canvas.GetComponent<Canvas>()->SetSortingOrder(SORTING_ORDER);
    engine.DontDestroyOnLoad(canvas);
    WindowFrame frame = Window(canvas.GetTransform(), ID, {620, 640}, "UI/panel", "Sandbox Store");
    Label(frame.panel, title, At(Anchor::Top, {0, 150}, {540, 60}), 44, SHEET_INK);
    Label(frame.panel, priceText, At(Anchor::Top, {0, 220}, {540, 70}), 56, SHEET_INK);
    Label(frame.panel, "Test payment: no money is charged", At(Anchor::Top, {0, 280}, {560, 40}), 26,
          SHEET_INK);
    auto& sheet = canvas.AddComponent<SandboxPaymentSheet>();
    sheet.answer = std::move(answer);
    OnClick(AnswerButton(frame.panel, APPROVE_ID, -270, "UI/button_green", "Approve"), sheet,
            &SandboxPaymentSheet::OnApprove);
    OnClick(AnswerButton(frame.panel, LATER_ID, -170, "UI/button_blue", "Pay later"), sheet,
            &SandboxPaymentSheet::OnLater);
    OnClick(AnswerButton(frame.panel, DECLINE_ID, -70, "UI/button_red", "Decline"), sheet,
            &SandboxPaymentSheet::OnDecline);
    return sheet;
}

void SandboxPaymentSheet::Finish(SandboxDecision decision) {
    if (!answer) {
        return;
    }
    // The callback is emptied before Destroy because OnDestroy calls Finish again. After a tap on
    // Decline, for example, that second call with Later finds no callback and returns. The local
    // copy also lets the callback run without touching the component being destroyed.
    auto taken = std::move(answer);
    answer = {};
    Platform::Destroy(GameObject());
    taken(decision);
}

void SandboxPaymentSheet::OnDestroy() {
    Finish(SandboxDecision::Later);
}

} // namespace Platform::Purchasing
