/*
 * Counts actions on one tracker shared through the service container: Create publishes it there,
 * and AnalyticsAction looks it up on each call, dropping actions while none is registered.
 */
#include "framework/analytics/actions_tracker.h"

namespace Oozeway::Anallytic {

std::shared_ptr<ActionsTracker> ActionsTracker::Create() {
    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<ActionsTracker> tracker(new ActionsTracker());
    Framekit::Services::Container::AddOrReplace(tracker);
    return tracker;
}

void AnalyticsWorker::AnalyticsAction(const std::string& actionInfo) {
    if (Framekit::Services::Container::Contains<ActionsTracker>()) {
        Framekit::Services::Container::Get<ActionsTracker>()->Add(actionInfo);
    }
}

} // namespace Oozeway::Anallytic
