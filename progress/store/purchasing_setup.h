#pragma once

#include "framework/services/container.h"
#include "platform/purchasing/purchasing.h"

#include <memory>

namespace Store {

/// The platform's purchasing service, registered in the Container by the executable (the sandbox store
/// on the desktop; none in most tests, and then nothing can be bought). Main thread only.
class PurchasingSetup final : public Framekit::Services::IService {
public:
    explicit PurchasingSetup(std::shared_ptr<Platform::Purchasing::IPurchasingService> service)
        : service(std::move(service)) {}
    std::type_index ServiceType() const override { return typeid(PurchasingSetup); }
    const std::shared_ptr<Platform::Purchasing::IPurchasingService>& Service() const { return service; }

private:
    std::shared_ptr<Platform::Purchasing::IPurchasingService> service;
};

} // namespace Store
