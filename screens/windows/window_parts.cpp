#include "screens/windows/window_parts.h"

#include "platform/ui/kit.h"
#include "progress/data/data_holder_context.h"
#include "progress/economics/icurrency.h"

namespace Oozeway::View::Windows {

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

Platform::Button& CaptionButton(Platform::Transform& parent, std::string id,
                                const Platform::RectLayout& place, std::string sprite, std::string caption) {
    using namespace Platform::Kit;
    Platform::Button& button = Button(parent, std::move(id), place, std::move(sprite));
    Label(button.GetTransform(), std::move(caption), Fill(8), 40);
    return button;
}

} // namespace Oozeway::View::Windows
