#include "screens/windows/window_parts.h"

#include "platform/ui/kit.h"
#include "progress/data/data_holder_context.h"
#include "progress/economics/economics_helper.h"
#include "progress/economics/icurrency.h"

namespace Oozeway::View::Windows {

namespace {

struct Cover {
    Platform::SceneObject& root;
    Platform::Transform& panel;
};

/// A root with automation id `id` over the whole parent, a shade on it that takes every tap, and a
/// centred "UI/panel" of `size`.
Cover BuildCover(Platform::Transform& parent, std::string id, Platform::Vector2 size) {
    using namespace Platform::Kit;
    Platform::SceneObject& root = Identify(Panel(parent, "", Fill()), std::move(id));
    Shade(root.GetTransform(), "Shade", Platform::Color::Hex(0x1d1030, 0.6f));
    Platform::Transform& panel =
        Panel(root.GetTransform(), "Panel", At(Anchor::Center, {0, 0}, size), "UI/panel", Taps::Block)
            .GetTransform();
    return {root, panel};
}

} // namespace

Economics::ICurrency* FindCoins() {
    const auto& currencies = Data::DataHelper::GlobalData()->VirtualCurrency();
    if (!currencies) {
        return nullptr;
    }
    for (const auto& currency : *currencies) {
        if (currency && currency->CurrencyCode() == "SC") {
            return currency.get();
        }
    }
    return nullptr;
}

int CoinsNow() {
    const Economics::ICurrency* coins = FindCoins();
    return coins ? coins->Current() : 0;
}

WindowFrame BuildWindowFrame(Platform::Transform& parent, std::string id, Platform::Vector2 size,
                             std::string title) {
    using namespace Platform::Kit;
    auto [root, panel] = BuildCover(parent, std::move(id), size);
    Picture(panel, "UI/ribbon", At(Anchor::Top, {0, 6}, {440, 104}));
    Platform::Text& text = Label(panel, std::move(title), At(Anchor::Top, {0, -2}, {380, 76}), 46);
    return {root, panel, text};
}

MessagePanel BuildMessagePanel(Platform::Transform& parent, const std::string& id, Platform::Vector2 size) {
    Platform::SceneObject& holder = Platform::Kit::Panel(parent, id + "Holder", Platform::Kit::Fill());
    Cover cover = BuildCover(holder.GetTransform(), id, size);
    cover.root.SetActive(false);
    return {holder, cover.root, cover.panel};
}

CounterPill BuildCounterPill(Platform::Transform& parent, const std::string& id, const std::string& icon,
                             const Platform::RectLayout& place) {
    using namespace Platform::Kit;
    Platform::Transform& pill = Panel(parent, "Pill", place, "UI/counter").GetTransform();
    Platform::Image& picture = Picture(pill, icon, At(Anchor::Left, {36, 0}, {52, 52}));
    CounterText& counter = Counter(pill, id, At(Anchor::Left, {124, 0}, {130, 60}), 40);
    return {counter, picture};
}

void ShowCoins(Platform::Kit::CounterText& counter) {
    counter.SetValue(CoinsNow());
    if (Data::DataHelper::GlobalData()->VirtualCurrency()) {
        return;
    }
    Economics::EconomicsHelper::RefreshVirtualCurrency(
        [shown = Platform::Ref<Platform::Kit::CounterText>(counter)] {
            if (Platform::Kit::CounterText* c = shown.Get()) {
                c->SetValue(CoinsNow());
            }
        });
}

Platform::Button& CaptionButton(Platform::Transform& parent, std::string id,
                                const Platform::RectLayout& place, std::string sprite, std::string caption) {
    using namespace Platform::Kit;
    Platform::Button& button = Button(parent, std::move(id), place, std::move(sprite));
    Label(button.GetTransform(), std::move(caption), Fill(8), 40);
    return button;
}

} // namespace Oozeway::View::Windows
