#pragma once

#include "framework/view/viewer.h"
#include "platform/render/text.h"
#include "platform/ui/counter_text.h"
#include "platform/ui/place.h"
#include "progress/economics/icurrency.h"

#include <memory>

namespace Oozeway::View::Gui {

/// A coin counter: shows a currency's amount (and its code, where a code widget is set) and follows its
/// changes. Screens show it directly with ShowFirstCurrency; windows may show it with a currency of
/// their own. Main thread only.
class CurrencyViewer : public Framekit::View::BaseTargetViewer<Economics::ICurrency> {
public:
    /// The automation id of the counter the builder makes.
    static constexpr const char* COUNTER_ID = "CoinCounter";

    /// May be unset.
    Platform::Ref<Platform::Text> currencyCode;
    Platform::Ref<Platform::Kit::CounterText> costText;

    /// A coin pill at `place` under `parent`: the coin picture and the counter "CoinCounter".
    static CurrencyViewer& Build(Platform::Transform& parent, const Platform::RectLayout& place);

    using BaseTargetViewer<Economics::ICurrency>::Show;
    /// Shows the amount of `currency` (the text is left as it was for none) and follows its changes.
    /// The currency must outlive the display or be hidden first.
    void Show(Economics::ICurrency* currency) override;
    void Hide() override;
    /// Shows the first currency of DataHelper::GlobalData()->VirtualCurrency() (none while the list is
    /// absent or empty), keeps it alive while shown, and follows the list: when a balance refresh
    /// replaces it, the counter shows the new first currency within the frame.
    void ShowFirstCurrency();
    Economics::ICurrency* GetTarget() const { return Target(); }

protected:
    void LateUpdate() override;

private:
    void Stop();
    /// The currency ShowFirstCurrency shows; null while showing one given from outside.
    std::shared_ptr<Economics::ICurrency> followed;
    bool following = false;
};

} // namespace Oozeway::View::Gui
