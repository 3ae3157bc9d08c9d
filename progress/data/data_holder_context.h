#pragma once

#include "framework/services/container.h"
#include "progress/data/data_holder_records.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Data {

/// What start-up fetched from the backend, in memory only and rebuilt on every start: inventory,
/// catalogue, balances and store listings. Each is absent until start-up fills it. Main thread only.
class IDataHolderContext {
public:
    virtual ~IDataHolderContext() = default;

    virtual const std::optional<std::vector<InventoryItem>>& Inventory() const = 0;
    virtual void SetInventory(std::optional<std::vector<InventoryItem>> value) = 0;
    virtual const std::optional<std::vector<CatalogItem>>& Catalog() const = 0;
    virtual void SetCatalog(std::optional<std::vector<CatalogItem>> value) = 0;
    /// Replaced by every currency refresh.
    virtual const std::optional<std::vector<CurrencyBalance>>& VirtualCurrency() const = 0;
    virtual void SetVirtualCurrency(std::optional<std::vector<CurrencyBalance>> value) = 0;
    /// Store listings by store id ("Coins").
    virtual const std::optional<std::map<std::string, std::vector<StoreListingItem>>>& Stores() const = 0;
    virtual void SetStores(std::optional<std::map<std::string, std::vector<StoreListingItem>>> value) = 0;
};

/// The data holder registered in the Container under IDataHolderContext.
class DataHolderContext : public IDataHolderContext, public Framekit::Services::IService {
public:
    std::type_index ServiceType() const override { return typeid(IDataHolderContext); }

    const std::optional<std::vector<InventoryItem>>& Inventory() const override { return inventory; }
    void SetInventory(std::optional<std::vector<InventoryItem>> value) override {
        inventory = std::move(value);
    }
    const std::optional<std::vector<CatalogItem>>& Catalog() const override { return catalog; }
    void SetCatalog(std::optional<std::vector<CatalogItem>> value) override { catalog = std::move(value); }
    const std::optional<std::vector<CurrencyBalance>>& VirtualCurrency() const override {
        return virtualCurrency;
    }
    void SetVirtualCurrency(std::optional<std::vector<CurrencyBalance>> value) override {
        virtualCurrency = std::move(value);
    }
    const std::optional<std::map<std::string, std::vector<StoreListingItem>>>& Stores() const override {
        return stores;
    }
    void SetStores(std::optional<std::map<std::string, std::vector<StoreListingItem>>> value) override {
        stores = std::move(value);
    }

private:
    std::optional<std::vector<InventoryItem>> inventory;
    std::optional<std::vector<CatalogItem>> catalog;
    std::optional<std::vector<CurrencyBalance>> virtualCurrency;
    std::optional<std::map<std::string, std::vector<StoreListingItem>>> stores;
};

/// The one way to reach the data holder.
class DataHelper {
public:
    /// The IDataHolderContext in the Container; an empty DataHolderContext is registered first when there
    /// is none. Callers keep the result only for the call.
    static std::shared_ptr<IDataHolderContext> GlobalData();
};

} // namespace Data
