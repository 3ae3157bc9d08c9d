/*
 * Builds the coin store window, binds its rows to the store manager's packs and carries a tap
 * through to a finished or cancelled purchase. Opening it asks the manager for its coin content
 * and connects the rows' Chosen events; a tap then passes through OnItemChosen into TryUnlock,
 * whose two callbacks end the wait. Meanwhile Update polls the manager and derives the status
 * line, the Retry control and the loading overlay from its state. The buying flag joins both
 * halves: the purchase sets it, a callback clears it, and Update reads it.
 */
#include "screens/windows/store_view.h"

#include "framework/analytics/events_controller.h"
#include "framework/services/container.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/automation.h"
#include "platform/ui/kit.h"
#include "platform/ui/window_frame.h"
#include "progress/store/store_manager.h"
#include "screens/windows/coins_shop_window.h"
#include "screens/windows/loading_overlay.h"
#include "screens/windows/window_parts.h"
#include "services/ads/ads_button.h"
#include "services/ads/video_reward.h"

namespace Oozeway::View::Gui {

namespace {

// The y offset of row i is 250 + 130 * i, so rows 0, 1 and 2 stand at 250, 380 and 510. A row is
// 120 high, which leaves 10 between neighbours.
constexpr float ROW_TOP = 250;
constexpr float ROW_STEP = 130;

// Gives null when no store manager is registered, and also when the registered one is not a
// StoreManager, since the cast then fails. Callers test the result before use.
std::shared_ptr<Store::StoreManager> Manager() {
    if (!Framekit::Services::Container::Contains<Store::IStoreManager>()) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<Store::StoreManager>(
        Framekit::Services::Container::Get<Store::IStoreManager>());
}

} // namespace

// A null pack switches the row off and returns before the texts and picture are touched; a later
// pack switches it on again.
void StoreItemView::Show(std::shared_ptr<Store::IStoreItem> shown) {
    item = std::move(shown);
    GameObject().SetActive(item != nullptr);
    if (!item) {
        return;
    }
    if (Platform::Image* image = itemImage.Get()) {
        image->SetSprite(item->ItemImage() ? item->ItemImage()->path : "Icons/coin");
    }
    if (Platform::Text* name = itemName.Get()) {
        name->SetText(item->ItemInfo().DisplayName());
    }
    if (Platform::Text* text = price.Get()) {
        text->SetText(item->PriceText().empty() ? "…" : item->PriceText());
    }
}

void StoreItemView::Select() {
    if (item) {
        Chosen(item);
    }
}

StoreView& StoreView::Build(Platform::Transform& parent) {
    using namespace Platform::Kit;
    WindowFrame frame = Window(parent, ID, {640, 1060}, "UI/panel", "Store");
    auto& store = frame.root.AddComponent<StoreView>();
    Windows::CounterPill coins =
        Windows::BuildCounterPill(frame.panel, COINS_ID, "Icons/coin", At(Anchor::Top, {0, 140}, {240, 72}));
    store.mainCurrencyViewer = Platform::Ref<CounterText>(coins.counter);
    store.contentRoot = Platform::Ref<Platform::SceneObject>(Panel(frame.panel, "Packs", Fill()));
    // The rewarded video's row, shown only while a video is loaded, sits between the packs and the status.
    Tartlings::View::AdsButton::Build(frame.panel, At(Anchor::Bottom, {0, -300}, {400, 90}));
    Platform::Text& line = Label(frame.panel, "", At(Anchor::Bottom, {0, -190}, {560, 100}), 30, INK);
    line.Style().wrap = true;
    Identify(line.GameObject(), STATUS_ID);
    store.status = Platform::Ref<Platform::Text>(line);
    Platform::Button& retry = Windows::CaptionButton(
        frame.panel, RETRY_ID, At(Anchor::Bottom, {-150, -80}, {260, 100}), "UI/button_blue", "Retry");
    OnClick(retry, store, &StoreView::OnRetryButtonClicked);
    store.retry = Platform::Ref<Platform::SceneObject>(retry.GameObject());
    OnClick(Windows::CaptionButton(frame.panel, CLOSE_ID, At(Anchor::Bottom, {150, -80}, {260, 100}),
                                   "UI/button_green", "Close"),
            store, &StoreView::OnCloseButtonClicked);
    return store;
}

// Adds one row under contentRoot, which Build must have set. The index fixes the row's place and
// its first name; StoreView::Show later renames it after its pack.
StoreItemView& StoreView::CreateRow(std::size_t index) {
    using namespace Platform::Kit;
    Platform::Transform& root = contentRoot.Get()->GetTransform();
    Platform::Button& button =
        Platform::Kit::Button(root, ROW_PREFIX + std::to_string(index),
                              At(Anchor::Top, {0, ROW_TOP + ROW_STEP * index}, {560, 120}), "UI/panel_wide");
    auto& row = button.GameObject().AddComponent<StoreItemView>();
    row.itemImage = Platform::Ref<Platform::Image>(
        Picture(button.GetTransform(), "Icons/coin", At(Anchor::Left, {80, 0}, {100, 100})));
    Platform::Text& name = Label(button.GetTransform(), "", At(Anchor::Left, {280, 0}, {240, 60}), 38, INK);
    row.itemName = Platform::Ref<Platform::Text>(name);
    Platform::Text& price = Label(button.GetTransform(), "", At(Anchor::Right, {-90, 0}, {160, 60}), 40, INK);
    row.price = Platform::Ref<Platform::Text>(price);
    OnClick(button, row, &StoreItemView::Select);
    return row;
}

void StoreView::OnStoreButtonClicked() {
    auto manager = Manager();
    Show(manager ? manager->GetContent(Store::StoreContentType::Coins) : Store::StoreItems{});
}

void StoreView::Show(const Store::StoreItems& content) {
    BaseViewer::Show();
    // Rows are reused between shows and created just for the shortfall: with 3 rows and 5 packs,
    // rows 3 and 4 are added.
    while (createdViewers.size() < content.size()) {
        createdViewers.emplace_back(CreateRow(createdViewers.size()));
    }
    // Drops the connections of the previous show before new ones are made. If they stayed, a
    // reused row would report one tap twice and start two purchases.
    rowConnections.clear();
    for (std::size_t i = 0; i < content.size(); ++i) {
        StoreItemView* row = createdViewers[i].Get();
        if (!row) {
            continue;
        }
        // Rows keep their place; their id names the pack they show now.
        row->GameObject().SetName(ROW_PREFIX + content[i]->ItemInfo().ItemId());
        row->Show(content[i]);
        rowConnections.push_back(row->Chosen.Connect(
            [self = Platform::Ref<StoreView>(this)](const std::shared_ptr<Store::IStoreItem>& item) {
                if (StoreView* store = self.Get()) {
                    store->OnItemChosen(item);
                }
            }));
    }
    if (Platform::Kit::CounterText* coins = mainCurrencyViewer.Get()) {
        Windows::ShowCoins(*coins);
    }
    Update();
}

void StoreView::Update() {
    auto manager = Manager();
    std::string line;
    bool unfinished = false;
    // The order of the tests decides which message wins: a missing or failed manager, then
    // starting up, then paid purchases without credit. Retry appears just in the last case, and an
    // empty line means nothing to report.
    if (!manager || manager->State() == Store::StoreState::Failed) {
        line = manager ? manager->FailureText() : Store::StoreManager::NOT_READY;
    } else if (manager->State() == Store::StoreState::Initializing) {
        line = INITIALIZING;
    } else if (manager->UnfinishedCount() > 0) {
        line = Store::StoreManager::CREDIT_FAILED;
        unfinished = true;
    }
    if (Platform::Text* text = status.Get(); text && text->GetText() != line) {
        text->SetText(line);
    }
    if (Platform::SceneObject* button = retry.Get(); button && button->ActiveSelf() != unfinished) {
        button->SetActive(unfinished);
    }
    // buying says the purchase began on this screen, Crediting that the manager is now at the
    // credit step. The IsShown test avoids showing the overlay anew on each update; the purchase
    // callbacks hide it.
    if (LoadingOverlay* overlay = Overlay();
        overlay && buying && manager && manager->Crediting() && !overlay->IsShown()) {
        overlay->Show();
    }
}

void StoreView::OnRetryButtonClicked() {
    if (auto manager = Manager()) {
        // A retry leaves buying as it is, so by itself it does not bring up the overlay; Retry
        // goes once UnfinishedCount is back to 0.
        manager->RetryUnfinished();
    }
}

void StoreView::OnItemChosen(const std::shared_ptr<Store::IStoreItem>& item) {
    selectedItem = item;
    if (onItemChanged) {
        onItemChanged();
    }
    OnUnlockButtonClicked();
}

LoadingOverlay* StoreView::Overlay() const {
    return Windows::SceneOverlay(*this);
}

void StoreView::OnUnlockButtonClicked() {
    auto manager = Manager();
    if (!selectedItem || !manager) {
        return;
    }
    // Set before TryUnlock, so that an outcome reported during the call itself is not overwritten
    // by a late true.
    buying = true;
    // The callbacks hold this copy, so the events name the pack that was bought even if another
    // tap has changed selectedItem by then.
    std::shared_ptr<Store::IStoreItem> item = selectedItem;
    Platform::Ref<StoreView> self(this);
    manager->TryUnlock(
        *item,
        [self, item](int amount, const std::string& currency) {
            // Sent before the window is looked up, so the purchase is recorded even when the store
            // no longer exists.
            EventsController::SendEvent("Purchase_success",
                                        {{"ContentType", Store::StoreItemInfo::ToString()},
                                         {"ContentID", item->ItemInfo().ItemId()},
                                         {"Currency", currency},
                                         {"Value", std::to_string(amount)}});
            StoreView* store = self.Get();
            if (!store) {
                return;
            }
            // Cleared along with hiding the overlay; left true, it would let Update show the
            // overlay again as soon as the manager credits something.
            store->buying = false;
            if (LoadingOverlay* overlay = store->Overlay()) {
                overlay->Hide();
            }
            if (Platform::Kit::CounterText* coins = store->mainCurrencyViewer.Get()) {
                Windows::ShowCoins(*coins);
            }
            store->Hide();
        },
        [self, item] {
            // The value here is the coin balance at this moment, not the price of the pack. The
            // window stays open, so another pack can be chosen.
            EventsController::SendEvent("Purchase_cancelled",
                                        {{"ContentType", Store::StoreItemInfo::ToString()},
                                         {"ContentID", item->ItemInfo().ItemId()},
                                         {"Currency", "SC"},
                                         {"Value", std::to_string(Windows::CoinsNow())}});
            if (StoreView* store = self.Get()) {
                store->buying = false;
                if (LoadingOverlay* overlay = store->Overlay()) {
                    overlay->Hide();
                }
            }
        });
}

void StoreView::Awake() {
    BaseViewer::Awake();
    // Without an ads controller at this moment no connection is made, and a later one is not
    // picked up.
    if (Tartlings::Logic::AdsController* ads = Tartlings::Logic::AdsController::Instance()) {
        videoWatched = ads->RewardedNotify.Connect(
            [self = Platform::Ref<StoreView>(*this)](Tartlings::Logic::AdsController& sender,
                                                     const Platform::Ads::Reward& reward) {
                if (StoreView* store = self.Get()) {
                    store->OnVideoWatched(sender, reward);
                }
            });
    }
}

void StoreView::OnVideoWatched(Tartlings::Logic::AdsController&, const Platform::Ads::Reward& reward) {
    Tartlings::Logic::VideoReward::Redeem(reward, {}, {});
}

} // namespace Oozeway::View::Gui
