#pragma once

#include "platform/analytics/analytics_pipeline.h"

#include <memory>
#include <string>

namespace Oozeway::App {

/// The game's analytics for one run: the pipeline over the queue "analytics.sqlite3" in the persistent
/// data directory (in memory when there is none), sending through the registered BackendServices'
/// client once it is logged in, with the player's current level on every event. Installed as the
/// current pipeline while it lives; going out of scope writes what was recorded to the queue. Make it
/// after the BackendSetup, so that it goes first. Main thread only.
class AnalyticsSetup {
public:
    /// `logFile`: --analytics-log (empty: none).
    explicit AnalyticsSetup(const std::string& logFile);
    ~AnalyticsSetup();
    AnalyticsSetup(const AnalyticsSetup&) = delete;
    AnalyticsSetup& operator=(const AnalyticsSetup&) = delete;

    /// Name of the queue's file inside the persistent data directory.
    static constexpr const char* QUEUE_FILE = "analytics.sqlite3";

private:
    std::unique_ptr<Platform::Analytics::AnalyticsPipeline> pipeline;
};

} // namespace Oozeway::App
