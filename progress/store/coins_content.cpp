/*
 * Builds the coin packs by joining four sources on the item id, with the store listing as the
 * driving side. A listing entry needs a catalogue match to become an item, while a missing icon,
 * inventory or price text leaves a default in its place. Nothing is cached, so listing prices or
 * texts changed later appear at the next Load.
 */
#include "progress/store/coins_content.h"

#include "framework/database/runtime_database.h"
#include "platform/core/enum_names.h"
#include "progress/data/data_holder_context.h"
#include "progress/economics/economics_helper.h"
#include "progress/tables/store_content_table.h"

#include <algorithm>

namespace Store::StoreContent {

StoreItems CoinsContent::Load() {
    auto data = Data::DataHelper::GlobalData();
    StoreItems items;
    const auto& stores = data->Stores();
    // The listing is optional until it has been set; an empty result stands for both absent stores
    // and a missing "Coins" entry.
    if (!stores) {
        return items;
    }
    auto listing = stores->find(std::string(Platform::EnumToString(StoreContentType::Coins)));
    if (listing == stores->end()) {
        return items;
    }
    const auto* table = Korvane::Database::UDB::RuntimeInstance().GetTable<StoreItemRecord>();
    for (const auto& storeItem : listing->second) {
        // Points into the catalogue held by data, so it is used within this pass and its strings
        // are copied into the item.
        const Platform::Backend::CatalogItem* catalogItem = nullptr;
        if (data->Catalog()) {
            for (const auto& candidate : *data->Catalog()) {
                if (candidate.ItemId == storeItem.ItemId) {
                    catalogItem = &candidate;
                    break;
                }
            }
        }
        if (catalogItem == nullptr) {
            continue;
        }
        CurrencyList prices;
        // An absent price map is skipped. An entry with no virtual prices and real prices {"USD":
        // 399} yields one currency, made from "USD" and 399.
        for (const auto* entries : {&storeItem.VirtualCurrencyPrices, &storeItem.RealCurrencyPrices}) {
            if (*entries) {
                for (const auto& [code, price] : **entries) {
                    prices.push_back(
                        Economics::EconomicsHelper::CreateCurrency(code, static_cast<std::int32_t>(price)));
                }
            }
        }
        StoreItemInfo info(catalogItem->ItemId, catalogItem->DisplayName, catalogItem->Description, "",
                           StoreContentType::Coins);
        const Platform::Sprite* icon = nullptr;
        if (table != nullptr) {
            for (const auto& record : table->Records()) {
                if (record.ItemId() == catalogItem->ItemId) {
                    icon = record.Icon();
                    break;
                }
            }
        }
        // Stays false while the inventory is absent.
        bool unlocked = data->Inventory() && std::any_of(data->Inventory()->begin(), data->Inventory()->end(),
                                                         [&](const auto& instance) {
                                                             return instance.ItemId == catalogItem->ItemId;
                                                         });
        auto text = priceTexts.find(catalogItem->ItemId);
        items.push_back(std::make_shared<StoreItem>(std::move(prices), std::move(info), icon, unlocked, false,
                                                    text != priceTexts.end() ? text->second : std::string()));
    }
    return items;
}

} // namespace Store::StoreContent
