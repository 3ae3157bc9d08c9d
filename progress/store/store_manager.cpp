/*
 * Runs a coin purchase from the store screen's request to the backend's credit. Start hands the
 * product list to the purchasing service, whose OnInitialized supplies the controller that
 * TryUnlock needs. A paid purchase arrives in ProcessPurchase, goes through Validate, and ends in
 * OnCredited or OnCreditFailed. Two collections keyed by order id carry the state: unfinished
 * holds what is still owed, validating what is being sent now. The callbacks of TryUnlock are
 * separate from these, so a purchase delivered without a request is credited too.
 */
#include "progress/store/store_manager.h"

#include "framework/analytics/events_controller.h"
#include "platform/backend/backend_client.h"
#include "platform/core/log.h"
#include "progress/data/backend_services.h"
#include "progress/data/data_holder_context.h"
#include "progress/economics/economics_helper.h"
#include "progress/store/purchasing_setup.h"

#include <cmath>
#include <fmt/format.h>

namespace Store {

using namespace Platform::Purchasing;

namespace {

std::string CoinsStoreId() {
    return std::string(Platform::EnumToString(StoreContentType::Coins));
}

/// The store listing's reference prices are whole cents; analytics reads them as decimals ("3.99").
std::string CentsText(std::uint32_t cents) {
    // The remainder is padded to two digits: 399 gives "3.99" and 5 gives "0.05".
    return fmt::format("{0}.{1:02}", cents / 100, cents % 100);
}

} // namespace

StoreManager::StoreManager() {
    auto content = std::make_unique<StoreContent::CoinsContent>();
    // The raw pointer is taken before the move; categories then owns the object, which stays at
    // the same address for the manager's lifetime.
    coins = content.get();
    categories[StoreContentType::Coins] = std::move(content);
    currentCategory = coins;
}

std::shared_ptr<StoreManager> StoreManager::Create() {
    // Start must run after a shared_ptr owns the manager, since weak_from_this would be empty
    // inside the constructor. The constructor is private, which rules out make_shared here.
    std::shared_ptr<StoreManager> manager(new StoreManager());
    Framekit::Services::Container::AddOrReplace(manager);
    manager->Start();
    return manager;
}

void StoreManager::Start() {
    auto setup = Framekit::Services::Container::Contains<PurchasingSetup>()
                     ? Framekit::Services::Container::Get<PurchasingSetup>()
                     : nullptr;
    // On this path controller stays null, so a later TryUnlock goes straight to its failure
    // callback.
    if (!setup || !setup->Service()) {
        OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable);
        return;
    }
    purchasing = setup->Service();
    ConfigurationBuilder builder;
    // Products come from the joined items, so a pack without a catalogue entry is not offered to
    // the purchasing service either. The same id serves as the general and the GooglePlay product
    // id.
    for (const auto& item : GetContent(StoreContentType::Coins)) {
        builder.AddProduct(item->ItemInfo().ItemId(), ProductType::Consumable,
                           {{"GooglePlay", item->ItemInfo().ItemId()}});
    }
    builder.useCatalogProvider = true;
    currentCategory = coins;
    purchasing->Initialize(weak_from_this(), builder);
}

StoreItems StoreManager::GetContent(StoreContentType contentType) {
    // Throws std::out_of_range for a type with no entry in categories. The choice persists: the
    // overload without arguments loads from it.
    currentCategory = categories.at(contentType).get();
    return currentCategory->Load();
}

StoreItems StoreManager::GetContent() {
    return currentCategory->Load();
}

void StoreManager::TryUnlock(const IStoreItem& storeItem, Success success, Failure error) {
    const auto& id = storeItem.ItemInfo().ItemId();
    std::string currency;
    std::string value = "0";
    auto data = Data::DataHelper::GlobalData();
    if (data->Stores()) {
        if (auto listing = data->Stores()->find(CoinsStoreId()); listing != data->Stores()->end()) {
            if (!listing->second.empty() && listing->second.front().RealCurrencyPrices &&
                !listing->second.front().RealCurrencyPrices->empty()) {
                currency = listing->second.front().RealCurrencyPrices->begin()->first;
            }
            // The analytics value is the chosen pack's first real price, so 399 cents is sent as
            // "3.99"; without such a price it stays "0".
            for (const auto& item : listing->second) {
                if (item.ItemId == id && item.RealCurrencyPrices && !item.RealCurrencyPrices->empty()) {
                    value = CentsText(item.RealCurrencyPrices->begin()->second);
                    break;
                }
            }
        }
    }
    EventsController::SendEvent("Purchase_initiate", {{"ContentType", StoreItemInfo::ToString()},
                                                      {"ContentID", id},
                                                      {"Currency", currency},
                                                      {"Value", value}});
    // Stored before InitiatePurchase, so a listener call made during it already finds the
    // callbacks and the product id.
    onSuccess = std::move(success);
    onError = std::move(error);
    buying = id;
    Platform::Log::Info("TryUnlock");
    if (controller != nullptr) {
        Platform::Log::Info("InitiatePurchase - " + id);
        controller->InitiatePurchase(id);
        return;
    }
    Platform::Log::Info("controller - True");
    Platform::Log::Info("Purchase failed");
    // The callback is moved out and both members are cleared before it runs. It may then call
    // TryUnlock again without its new callbacks being wiped afterwards. The other places that
    // answer a purchase follow the same order.
    auto failed = std::move(onError);
    onError = {};
    onSuccess = {};
    if (failed) {
        failed();
    }
}

void StoreManager::OnInitialized(IStoreController& given) {
    controller = &given;
    auto data = Data::DataHelper::GlobalData();
    // Works on a copy that SetStores puts back below. With no stores loaded it starts from an
    // empty map, and the lookup by id then adds an empty coin listing.
    auto stores = data->Stores().value_or(std::map<std::string, std::vector<Platform::Backend::StoreItem>>{});
    std::map<std::string, std::string> texts;
    for (auto& item : stores[CoinsStoreId()]) {
        for (const auto& product : controller->Products()) {
            if (product.definition.id != item.ItemId) {
                continue;
            }
            // One price per pack from now on: the store's, in the player's currency, in whole cents.
            item.VirtualCurrencyPrices.reset();
            std::string code =
                product.metadata.isoCurrencyCode.empty() ? "USD" : product.metadata.isoCurrencyCode;
            // Rounds instead of truncating, because a product such as 4.35 * 100 can land just
            // under 435 in binary floating point and would lose a cent. Packs without a matching
            // product keep their earlier prices and get no price text.
            item.RealCurrencyPrices = std::map<std::string, std::uint32_t>{
                {code, static_cast<std::uint32_t>(std::llround(product.metadata.localizedPrice * 100))}};
            texts[item.ItemId] = product.metadata.localizedPriceString;
            break;
        }
    }
    // Prices and texts are both in place before Changed is raised, so a handler that reloads the
    // items sees them together.
    data->SetStores(std::move(stores));
    coins->SetPriceTexts(std::move(texts));
    state = StoreState::Ready;
    Changed();
}

void StoreManager::OnInitializeFailed(InitializationFailureReason reason) {
    Platform::Log::Info("Billing failed to initialize!");
    // The reason affects just the log; the player-facing text is the same for all of them.
    switch (reason) {
    case InitializationFailureReason::PurchasingUnavailable:
        Platform::Log::Info("Billing disabled!");
        break;
    case InitializationFailureReason::NoProductsAvailable:
        Platform::Log::Info("No products available for purchase!");
        break;
    case InitializationFailureReason::AppNotKnown:
        Platform::Log::Error("Is your App correctly uploaded on the relevant publisher console?");
        break;
    }
    state = StoreState::Failed;
    failureText = NOT_READY;
    Changed();
}

PurchaseProcessingResult StoreManager::ProcessPurchase(const Product& purchase) {
    // Complete only once the backend has credited it: until then the store keeps the purchase.
    Validate(purchase);
    return PurchaseProcessingResult::Pending;
}

void StoreManager::Validate(const Product& purchase) {
    const auto& order = purchase.transactionId;
    // Without an order id there is no key to track the purchase by, so it enters neither
    // collection and RetryUnfinished will not pick it up.
    if (!purchase.HasReceipt() || order.empty()) {
        Platform::Log::Error("Purchase without a receipt: " + purchase.definition.id + "; kept in the store");
        return;
    }
    // Recorded before the in-flight check, so a repeated delivery refreshes the stored product but
    // sends no second request while the first is unanswered.
    unfinished[order] = purchase;
    if (!validating.insert(order).second) {
        return;
    }
    Changed();
    std::string reason;
    auto services = Data::BackendServices::Reachable(reason);
    // An unreachable backend takes the ordinary failure path, which releases the in-flight mark
    // and leaves the order in unfinished.
    if (!services) {
        OnCreditFailed(purchase, reason);
        return;
    }
    // The request may outlive the manager, so the handlers hold a weak pointer and their own copy
    // of the purchase. That copy also keeps the product valid while OnCredited erases the stored
    // one.
    std::weak_ptr<StoreManager> weak = weak_from_this();
    services->Client()->ValidatePurchase(
        {purchase.store, purchase.receipt, purchase.signature},
        [weak, purchase](const Platform::Backend::CurrencyChangeResult&) {
            if (auto self = weak.lock()) {
                self->OnCredited(purchase);
            }
        },
        [weak, purchase](const Platform::Backend::BackendError& error) {
            if (auto self = weak.lock()) {
                self->OnCreditFailed(purchase, error.ErrorMessage);
            }
        });
}

void StoreManager::OnCredited(const Product& purchase) {
    validating.erase(purchase.transactionId);
    unfinished.erase(purchase.transactionId);
    Platform::Log::Info(
        fmt::format("Purchase credited: {0} (order {1})", purchase.definition.id, purchase.transactionId));
    // Completes what ProcessPurchase left pending; this comes after the backend's success answer,
    // because a confirmed purchase is no longer held by the store.
    if (controller != nullptr) {
        controller->ConfirmPendingPurchase(purchase);
    }
    Changed();
    // Decided now rather than in the callback, since buying may name another product by the time
    // the balances have been reloaded. A credit for an older order refreshes the balances without
    // answering the current request.
    bool ours = purchase.definition.id == buying;
    std::weak_ptr<StoreManager> weak = weak_from_this();
    Economics::EconomicsHelper::RefreshVirtualCurrency(
        [weak, ours, price = purchase.metadata.localizedPrice, code = purchase.metadata.isoCurrencyCode] {
            auto self = weak.lock();
            if (!self || !ours || !self->onSuccess) {
                return;
            }
            auto success = std::move(self->onSuccess);
            self->onSuccess = {};
            self->onError = {};
            success(static_cast<int>(price), code);
        });
}

void StoreManager::OnCreditFailed(const Product& purchase, const std::string& error) {
    // Removing the in-flight mark lets a later Validate send the order again; its entry in
    // unfinished stays for that purpose.
    validating.erase(purchase.transactionId);
    Platform::Log::Error(fmt::format("Purchase credit failed: {0} (order {1}): {2}; it stays in the store",
                                     purchase.definition.id, purchase.transactionId, error));
    Changed();
    if (purchase.definition.id == buying && onError) {
        auto failed = std::move(onError);
        onError = {};
        onSuccess = {};
        failed();
    }
}

void StoreManager::OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) {
    Platform::Log::Info("Purchase failed: " + product.definition.id + " (" +
                        std::string(Platform::EnumToString(reason)) + ")");
    if (onError) {
        auto failed = std::move(onError);
        onError = {};
        onSuccess = {};
        failed();
    }
}

void StoreManager::RetryUnfinished() {
    // Iterates over a copy because Validate writes to unfinished and a credit answer erases from
    // it. Orders still in flight are stopped by the check in Validate.
    auto pending = unfinished;
    for (const auto& [order, purchase] : pending) {
        Validate(purchase);
    }
}

} // namespace Store
