/*
 * Builds the coin counter and keeps it tied to a live currency. Show binds the counter to the
 * currency it is given; ShowFirstCurrency goes through Show and then also holds the currency and
 * turns on following, which makes LateUpdate compare it with the head of the list. Stop undoes
 * both the binding and the following.
 */
#include "screens/counters/currency_viewer.h"

#include "framework/analytics/events_controller.h"
#include "platform/scene/engine.h"
#include "platform/ui/kit.h"
#include "progress/data/data_holder_context.h"

namespace Oozeway::View::Gui {
namespace {

std::shared_ptr<Economics::ICurrency> FirstCurrency() {
    const auto& list = ::Data::DataHelper::GlobalData()->VirtualCurrency();
    return list && !list->empty() ? list->front() : nullptr;
}

} // namespace

CurrencyViewer& CurrencyViewer::Build(Platform::Transform& parent, const Platform::RectLayout& place) {
    using namespace Platform::Kit;
    Platform::SceneObject& pill = Panel(parent, "Coins", place, "UI/counter");
    Picture(pill.GetTransform(), "Icons/coin", At(Anchor::Left, {34, 0}, {60, 60}));
    auto& viewer = pill.AddComponent<CurrencyViewer>();
    viewer.costText = Counter(pill.GetTransform(), COUNTER_ID, At(Anchor::Right, {-75, 0}, {130, 60}), 38);
    return viewer;
}

void CurrencyViewer::Show(Economics::ICurrency* currency) {
    // Runs even when `currency` is null, so the counter lets go of the previous one; it also ends
    // any following of the list.
    Stop();
    BaseTargetViewer::Show(currency);
    if (!currency) {
        return;
    }
    // The coin balance seen on the map, the game's main menu screen.
    if (Platform::Engine::HasCurrent() && Platform::Engine::Current().Scenes().ActiveScene().name == "Map") {
        // Sent on each Show on the map, also when LateUpdate swaps the currency, but not when the
        // amount changes later.
        EventsController::SendEvent("Soft_currency_balance", "Value", std::to_string(currency->Current()));
    }
    if (Platform::Kit::CounterText* counter = costText.Get()) {
        counter->SetValue(currency->Current());
        // The callback captures the raw pointer, so the binding must end before the currency does.
        counter->Bind(currency->Changed(), [currency] { return currency->Current(); });
    }
    if (Platform::Text* code = currencyCode.Get(); code && !currency->CurrencyCode().empty()) {
        code->SetText(currency->CurrencyCode());
    }
}

void CurrencyViewer::Hide() {
    Stop();
    BaseTargetViewer::Hide();
}

void CurrencyViewer::ShowFirstCurrency() {
    std::shared_ptr<Economics::ICurrency> first = FirstCurrency();
    Show(first.get());
    // Set only after Show, whose Stop clears both fields; until then `first` keeps the currency
    // alive.
    followed = std::move(first);
    following = true;
}

void CurrencyViewer::LateUpdate() {
    // Compares objects, not amounts. Two nulls are equal, so an empty list causes no redraw each
    // frame.
    if (following && FirstCurrency() != followed) {
        ShowFirstCurrency();
    }
}

void CurrencyViewer::Stop() {
    if (Platform::Kit::CounterText* counter = costText.Get()) {
        // Unbinding comes before the reset below, which may destroy the currency the counter
        // reads.
        counter->Unbind();
    }
    following = false;
    followed.reset();
}

} // namespace Oozeway::View::Gui
