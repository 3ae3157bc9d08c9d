#pragma once

#include "framework/services/container.h"
#include "platform/scene/component.h"

#include <cstdint>
#include <map>
#include <string>

namespace Oozeway::Anallytic {

/// Counts actions by id for analytics. Constructing one registers it in the Container (replacing an
/// earlier one); nothing in the game constructs one yet, so AnalyticsWorker's calls do nothing until
/// something does. Main thread only.
class ActionsTracker : public Framekit::Services::IService {
public:
    /// Makes a tracker and registers it.
    static std::shared_ptr<ActionsTracker> Create();

    std::type_index ServiceType() const override { return typeid(ActionsTracker); }
    void Add(const std::string& actionId) { ++actionsCounter[actionId]; }
    const std::map<std::string, std::int32_t>& GetTrackedActions() const { return actionsCounter; }

private:
    ActionsTracker() = default;
    std::map<std::string, std::int32_t> actionsCounter;
};

/// A scene component for buttons to bind: counts an action on the registered tracker, if any.
class AnalyticsWorker : public Platform::Component {
public:
    void AnalyticsAction(const std::string& actionInfo);
};

} // namespace Oozeway::Anallytic
