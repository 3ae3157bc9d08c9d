#pragma once

#include "platform/core/event.h"
#include "platform/scene/resources.h"
#include "progress/economics/icurrency.h"
#include "progress/store/store_content_type.h"

#include <memory>
#include <string>
#include <vector>

namespace Store {

/// The ids and texts of one store item.
class StoreItemInfo {
public:
    StoreItemInfo(std::string itemId, std::string displayName, std::string description,
                  std::string itemRarity, StoreContentType itemType)
        : itemId(std::move(itemId)), displayName(std::move(displayName)), description(std::move(description)),
          itemRarity(std::move(itemRarity)), itemType(itemType) {}

    const std::string& ItemId() const { return itemId; }
    void SetItemId(std::string value) { itemId = std::move(value); }
    const std::string& DisplayName() const { return displayName; }
    void SetDisplayName(std::string value) { displayName = std::move(value); }
    const std::string& Description() const { return description; }
    void SetDescription(std::string value) { description = std::move(value); }
    const std::string& ItemRarity() const { return itemRarity; }
    void SetItemRarity(std::string value) { itemRarity = std::move(value); }
    StoreContentType ItemType() const { return itemType; }
    void SetItemType(StoreContentType value) { itemType = value; }

    /// Its text form, the type's name ("Store.StoreItemInfo"): the "ContentType" of the purchase events.
    static std::string ToString();

private:
    std::string itemId;
    std::string displayName;
    std::string description;
    std::string itemRarity;
    StoreContentType itemType;
};

using CurrencyList = std::vector<std::shared_ptr<Economics::ICurrency>>;

/// One thing the store screen lists. Main thread only.
class IStoreItem {
public:
    virtual ~IStoreItem() = default;
    /// Nothing in the game raises it.
    Platform::Event<> StateChanged;
    /// The prices, one per price entry.
    virtual const CurrencyList& Currencies() const = 0;
    virtual const StoreItemInfo& ItemInfo() const = 0;
    virtual bool Upgradable() const = 0;
    /// The icon; null when the store table has none for the item.
    virtual const Platform::Sprite* ItemImage() const = 0;
    virtual bool IsUnlocked() const = 0;
    virtual void SetIsUnlocked(bool value) = 0;
    virtual void SetCurrency(std::shared_ptr<Economics::ICurrency> currency) = 0;
    /// The app store's own price text in the player's currency ("€1.99"); empty until the purchasing
    /// service has given it, and the text the store screen shows.
    virtual const std::string& PriceText() const = 0;
};

/// A store item: a coin pack with its prices, texts and icon.
class StoreItem final : public IStoreItem {
public:
    StoreItem(CurrencyList currencies, StoreItemInfo itemInfo, const Platform::Sprite* sprite, bool unlocked,
              bool upgradable, std::string priceText = {})
        : unlocked(unlocked), currencies(std::move(currencies)), itemInfo(std::move(itemInfo)),
          sprite(sprite), upgradable(upgradable), priceText(std::move(priceText)) {}

    const CurrencyList& Currencies() const override { return currencies; }
    const StoreItemInfo& ItemInfo() const override { return itemInfo; }
    bool Upgradable() const override { return upgradable; }
    const Platform::Sprite* ItemImage() const override { return sprite; }
    bool IsUnlocked() const override { return unlocked; }
    void SetIsUnlocked(bool value) override { unlocked = value; }
    /// Replaces the prices by this one.
    void SetCurrency(std::shared_ptr<Economics::ICurrency> currency) override {
        currencies = {std::move(currency)};
    }
    const std::string& PriceText() const override { return priceText; }

private:
    bool unlocked;
    CurrencyList currencies;
    const StoreItemInfo itemInfo;
    const Platform::Sprite* const sprite;
    const bool upgradable;
    std::string priceText;
};

} // namespace Store
