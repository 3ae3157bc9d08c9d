#pragma once

#include "progress/store/store_item.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Store {

using StoreItems = std::vector<std::shared_ptr<IStoreItem>>;

/// One category of the store: makes its items for the store screen.
class IStoreContent {
public:
    virtual ~IStoreContent() = default;
    /// New item objects on every call.
    virtual StoreItems Load() = 0;
    virtual void UnlockItem(IStoreItem& item) = 0;
};

namespace StoreContent {

/// The coin packs: the backend's listing Stores["Coins"] joined with the catalogue's names, the store
/// table's icons and the purchasing service's price texts. Main thread only.
class CoinsContent final : public IStoreContent {
public:
    /// Packs missing from the catalogue are left out; prices in listing order, virtual before real.
    StoreItems Load() override;
    void UnlockItem(IStoreItem& item) override { item.SetIsUnlocked(true); }
    /// The app store's price texts by product id, shown from now on.
    void SetPriceTexts(std::map<std::string, std::string> texts) { priceTexts = std::move(texts); }

private:
    std::map<std::string, std::string> priceTexts;
};

} // namespace StoreContent
} // namespace Store
