#pragma once

#include "framework/services/container.h"
#include "platform/backend/backend_records.h"
#include "progress/economics/icurrency.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Data {

/// The in-memory balances: one currency per backend currency code.
using CurrencyList = std::vector<std::shared_ptr<Economics::ICurrency>>;

/// What start-up fetched from the backend, in memory only and rebuilt on every start: inventory,
/// catalogue, balances and store listings. Each is absent until start-up fills it. Main thread only.
class IDataHolderContext {
public:
    virtual ~IDataHolderContext() = default;

    virtual const std::optional<std::vector<Platform::Backend::ItemInstance>>& Inventory() const = 0;
    virtual void SetInventory(std::optional<std::vector<Platform::Backend::ItemInstance>> value) = 0;
    virtual const std::optional<std::vector<Platform::Backend::CatalogItem>>& Catalog() const = 0;
    virtual void SetCatalog(std::optional<std::vector<Platform::Backend::CatalogItem>> value) = 0;
    /// Replaced by every currency refresh.
    virtual const std::optional<CurrencyList>& VirtualCurrency() const = 0;
    virtual void SetVirtualCurrency(std::optional<CurrencyList> value) = 0;
    /// Store listings by store id ("Coins").
    virtual const std::optional<std::map<std::string, std::vector<Platform::Backend::StoreItem>>>&
    Stores() const = 0;
    virtual void
    SetStores(std::optional<std::map<std::string, std::vector<Platform::Backend::StoreItem>>> value) = 0;
};

/// The data holder registered in the Container under IDataHolderContext.
class DataHolderContext : public IDataHolderContext, public Framekit::Services::IService {
public:
    std::type_index ServiceType() const override { return typeid(IDataHolderContext); }

    const std::optional<std::vector<Platform::Backend::ItemInstance>>& Inventory() const override {
        return inventory;
    }
    void SetInventory(std::optional<std::vector<Platform::Backend::ItemInstance>> value) override {
        inventory = std::move(value);
    }
    const std::optional<std::vector<Platform::Backend::CatalogItem>>& Catalog() const override {
        return catalog;
    }
    void SetCatalog(std::optional<std::vector<Platform::Backend::CatalogItem>> value) override {
        catalog = std::move(value);
    }
    const std::optional<CurrencyList>& VirtualCurrency() const override { return virtualCurrency; }
    void SetVirtualCurrency(std::optional<CurrencyList> value) override {
        virtualCurrency = std::move(value);
    }
    const std::optional<std::map<std::string, std::vector<Platform::Backend::StoreItem>>>&
    Stores() const override {
        return stores;
    }
    void SetStores(
        std::optional<std::map<std::string, std::vector<Platform::Backend::StoreItem>>> value) override {
        stores = std::move(value);
    }

private:
    std::optional<std::vector<Platform::Backend::ItemInstance>> inventory;
    std::optional<std::vector<Platform::Backend::CatalogItem>> catalog;
    std::optional<CurrencyList> virtualCurrency;
    std::optional<std::map<std::string, std::vector<Platform::Backend::StoreItem>>> stores;
};

/// The one way to reach the data holder.
class DataHelper {
public:
    /// The IDataHolderContext in the Container; an empty DataHolderContext is registered first when there
    /// is none. Callers keep the result only for the call.
    static std::shared_ptr<IDataHolderContext> GlobalData();
};

} // namespace Data
