#pragma once

#include "framework/view/viewer.h"
#include "platform/core/event.h"
#include "platform/render/image.h"
#include "platform/render/text.h"
#include "platform/scene/transform.h"
#include "platform/ui/counter_text.h"
#include "progress/store/coins_content.h"
#include "services/ads/ads_controller.h"

#include <functional>
#include <memory>
#include <vector>

namespace Oozeway::View::Gui {

class LoadingOverlay;

/// One row of the store: a coin pack's icon, name and the app store's price text; a tap on it buys it.
/// Its automation id is "Pack_" and the product id ("Pack_coins500"). Main thread only.
class StoreItemView final : public Platform::Component {
public:
    /// Raised by Select with the row's item.
    Platform::Event<const std::shared_ptr<Store::IStoreItem>&> Chosen;

    void Show(std::shared_ptr<Store::IStoreItem> item);
    /// The row's control.
    void Select();
    void Deselect() {}
    const std::shared_ptr<Store::IStoreItem>& GetData() const { return item; }

    Platform::Ref<Platform::Image> itemImage;
    Platform::Ref<Platform::Text> itemName;
    Platform::Ref<Platform::Text> price;

private:
    std::shared_ptr<Store::IStoreItem> item;
};

/// The coin store: the packs of the store logic with their local prices, a tap buys one through the
/// platform's purchasing service. Coins appear only after the backend credited the purchase. While the
/// purchasing service starts, when it failed, and while a paid purchase waits for its credit, a line
/// says so (with Retry for the last). Every screen that sells for coins opens it when the player cannot
/// pay. Main thread only.
class StoreView final : public Framekit::View::BaseViewer {
public:
    static constexpr const char* ID = "StoreView";
    static constexpr const char* CLOSE_ID = "StoreView/Close";
    static constexpr const char* RETRY_ID = "StoreView/Retry";
    static constexpr const char* STATUS_ID = "StoreView/Status";
    static constexpr const char* COINS_ID = "StoreView/Coins";
    static constexpr const char* INITIALIZING = "Connecting to the store…";
    static constexpr const char* ROW_PREFIX = "Pack_";

    /// The window under `parent` (a screen canvas); hidden once its viewers controller files it.
    static StoreView& Build(Platform::Transform& parent);

    /// Shows the store with the coin packs of the store logic (none while there is no store manager).
    void OnStoreButtonClicked();
    void Show(const Store::StoreItems& content);
    void Show() override { OnStoreButtonClicked(); }
    void OnCloseButtonClicked() { Hide(); }
    /// A coins video watched to its end (AdsController::RewardedNotify, heard while the store exists,
    /// shown or not): the backend checks its token and credits 300 coins once; the balances are
    /// refreshed after its answer.
    void OnVideoWatched(Tartlings::Logic::AdsController& sender, const Platform::Ads::Reward& reward);
    void OnRetryButtonClicked();
    void OnItemChosen(const std::shared_ptr<Store::IStoreItem>& item);
    void OnUnlockButtonClicked();

    Platform::Ref<Platform::SceneObject> contentRoot;
    Platform::Ref<Platform::Kit::CounterText> mainCurrencyViewer;
    Platform::Ref<Platform::Text> status;
    Platform::Ref<Platform::SceneObject> retry;
    /// Invoked when an item is chosen; nothing assigns it in the game.
    std::function<void()> onItemChanged;

protected:
    void Awake() override;
    void Update() override;

private:
    StoreItemView& CreateRow(std::size_t index);
    LoadingOverlay* Overlay() const;

    Platform::ScopedConnection videoWatched;
    std::vector<Platform::Ref<StoreItemView>> createdViewers;
    std::vector<Platform::ScopedConnection> rowConnections;
    std::shared_ptr<Store::IStoreItem> selectedItem;
    /// A purchase of this screen waits for its outcome. The overlay covers only its credit: the payment
    /// sheet takes the player's time, which the overlay's backend timeout must not count.
    bool buying = false;
};

} // namespace Oozeway::View::Gui
