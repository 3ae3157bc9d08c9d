/*
 * Holds what the windows share: the lookup of the coin balance, and small builders for panels,
 * counters, captioned buttons and flying icons. CoinsNow and ShowCoins both rest on FindCoins,
 * which searches the global currency list on each call, so no balance is cached here.
 */
#include "screens/windows/window_parts.h"

#include "platform/ui/kit.h"
#include "platform/ui/window_frame.h"
#include "progress/data/data_holder_context.h"
#include "progress/economics/economics_helper.h"
#include "progress/economics/icurrency.h"

namespace Oozeway::View::Windows {

Economics::ICurrency* FindCoins() {
    const auto& currencies = Data::DataHelper::GlobalData()->VirtualCurrency();
    if (!currencies) {
        return nullptr;
    }
    for (const auto& currency : *currencies) {
        // Null entries are skipped, and the first "SC" entry wins. The list keeps ownership of
        // what is returned.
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

MessagePanel BuildMessagePanel(Platform::Transform& parent, const std::string& id, Platform::Vector2 size,
                               std::string title) {
    Platform::SceneObject& holder = Platform::Kit::Panel(parent, id + "Holder", Platform::Kit::Fill());
    Platform::Kit::WindowFrame frame =
        Platform::Kit::Window(holder.GetTransform(), id, size, "UI/panel", std::move(title));
    frame.root.SetActive(false);
    return {holder, frame.root, frame.panel};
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
    // Tests for the list, not for coins in it: a loaded list without "SC" leaves the counter at 0
    // and asks for no refresh.
    if (Data::DataHelper::GlobalData()->VirtualCurrency()) {
        return;
    }
    // The answer may come after the counter's window is gone, so the callback holds a Ref and
    // checks it before writing.
    Economics::EconomicsHelper::RefreshVirtualCurrency(
        [shown = Platform::Ref<Platform::Kit::CounterText>(counter)] {
            if (Platform::Kit::CounterText* c = shown.Get()) {
                c->SetValue(CoinsNow());
            }
        });
}

TweenElement& BuildFlyingIcon(Platform::Image& icon) {
    // Parented to the icon and filling it, the copy starts exactly over the original and follows
    // it wherever the layout puts it.
    Platform::Image& copy =
        Platform::Kit::Picture(icon.GetTransform(), icon.SpritePath(), Platform::Kit::Fill());
    auto& tween = copy.GameObject().AddComponent<TweenElement>();
    tween.duration = 1;
    tween.scaleDuration = 0.5f;
    tween.ease = Platform::Ease::InQuad;
    copy.GameObject().SetActive(false);
    return tween;
}

Platform::Button& CaptionButton(Platform::Transform& parent, std::string id,
                                const Platform::RectLayout& place, std::string sprite, std::string caption) {
    using namespace Platform::Kit;
    Platform::Button& button = Button(parent, std::move(id), place, std::move(sprite));
    Label(button.GetTransform(), std::move(caption), Fill(8), 40);
    return button;
}

} // namespace Oozeway::View::Windows
