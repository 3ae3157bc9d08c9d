#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Data {

// What start-up copies from the backend replies into the data holder. These carry the fields the game
// reads; the backend repository fills them.

/// One item the player owns on the backend.
struct InventoryItem {
    std::string itemId;
    std::string itemInstanceId;
    std::string catalogVersion;
};

/// One item of a backend catalogue.
struct CatalogItem {
    std::string itemId;
    std::string displayName;
    std::string description;
};

/// One item of a backend store listing with its prices by currency code.
struct StoreListingItem {
    std::string itemId;
    std::map<std::string, std::uint32_t> virtualCurrencyPrices;
    std::map<std::string, std::uint32_t> realCurrencyPrices;
};

/// One of the player's balances ("SC" for the coins).
struct CurrencyBalance {
    std::string currencyCode;
    std::int32_t current = 0;
};

} // namespace Data
