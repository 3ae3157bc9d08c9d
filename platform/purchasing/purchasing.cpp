/*
 * Collects the products the game sells, keeping them in call order and returning the builder so
 * that calls can be chained.
 */
#include "platform/purchasing/purchasing.h"

namespace Platform::Purchasing {

ConfigurationBuilder& ConfigurationBuilder::AddProduct(std::string id, ProductType type,
                                                       std::map<std::string, std::string> storeSpecificIds) {
    products.push_back({std::move(id), type, std::move(storeSpecificIds)});
    return *this;
}

} // namespace Platform::Purchasing
