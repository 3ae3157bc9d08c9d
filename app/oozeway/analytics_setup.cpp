/*
 * Builds the run's analytics pipeline from a queue, a transport and a source for the current
 * level, then installs it as the current one. The transport and the level source look up their
 * services in the Container each time they are asked, so a service that is registered or replaced
 * later is found without rebuilding the pipeline.
 */
#include "app/oozeway/analytics_setup.h"

#include "framework/services/container.h"
#include "platform/analytics/analytics_services.h"
#include "platform/core/log.h"
#include "platform/storage/persistent_data.h"
#include "progress/data/backend_services.h"
#include "progress/logic/player_profile.h"

#include <filesystem>

namespace Oozeway::App {

namespace {

// Falls back to memory both without a data directory and when the file cannot be opened; only the
// second case is logged.
std::unique_ptr<Platform::Analytics::EventQueue> OpenQueue(std::size_t capacity) {
    using Platform::Analytics::EventQueue;
    const std::string& directory = Platform::PersistentData::Directory();
    if (!directory.empty()) {
        auto queue = EventQueue::Open(
            (std::filesystem::path(directory) / AnalyticsSetup::QUEUE_FILE).string(), capacity);
        if (queue) {
            return std::move(queue).Value();
        }
        Platform::Log::Error("Analytics: " + queue.ErrorMessage() +
                             "; events of this run are kept in memory only");
    }
    return EventQueue::OpenInMemory(capacity);
}

} // namespace

AnalyticsSetup::AnalyticsSetup(const std::string& logFile) {
    using Framekit::Services::Container;
    Platform::Analytics::PipelineSettings settings;
    settings.logFile = logFile;
    auto transport = std::make_shared<Platform::Analytics::BackendEventsTransport>(
        []() -> Platform::Backend::BackendClient* {
            if (!Container::Contains<::Data::BackendServices>()) {
                return nullptr;
            }
            return Container::Get<::Data::BackendServices>()->ExistingClient();
        });
    pipeline = std::make_unique<Platform::Analytics::AnalyticsPipeline>(OpenQueue(settings.capacity),
                                                                        std::move(transport), settings);
    // Set before the app-open event is logged, so that event can carry a level too; the level is 0
    // while no profile is registered.
    pipeline->SetLevelSource([] {
        return Container::Contains<::Oozeway::Logic::PlayerProfile>()
                   ? Container::Get<::Oozeway::Logic::PlayerProfile>()->CurrentLevelIndex()
                   : 0;
    });
    Platform::Analytics::AnalyticsPipeline::Install(pipeline.get());
    Platform::Analytics::AppAnalytics::LogAppOpen();
}

AnalyticsSetup::~AnalyticsSetup() {
    // Uninstalled first: the member `pipeline` is destroyed after this body, and by then it is no
    // longer reachable as the current one.
    Platform::Analytics::AnalyticsPipeline::Install(nullptr);
}

} // namespace Oozeway::App
