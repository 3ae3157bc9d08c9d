#pragma once

#include "platform/analytics/analytics_event.h"

#include <functional>
#include <string>
#include <vector>

namespace Platform::Backend {
class BackendClient;
}

namespace Platform::Analytics {

/// How a batch of events reaches the backend. Main thread only: the pipeline calls it from there, and
/// exactly one of the two callbacks runs later on the main thread (or none, when the transport is gone).
class IEventsTransport {
public:
    /// Why a batch did not arrive. `permanent`: the backend refused the batch itself (malformed beyond
    /// repair), so sending it again would fail again; otherwise it is worth a later try.
    struct Failure {
        std::string message;
        bool permanent = false;
    };

    virtual ~IEventsTransport() = default;
    /// Whether a batch can go out now (logged in); the pipeline waits and asks again otherwise.
    virtual bool Ready() = 0;
    virtual void Send(const std::vector<AnalyticsEvent>& batch, std::function<void()> acknowledged,
                      std::function<void(const Failure&)> failed) = 0;
};

/// The events route of the game's backend client. `client` gives the client of the moment, or null while
/// there is none; the transport never makes one itself.
class BackendEventsTransport final : public IEventsTransport {
public:
    explicit BackendEventsTransport(std::function<Backend::BackendClient*()> client)
        : client(std::move(client)) {}

    bool Ready() override;
    void Send(const std::vector<AnalyticsEvent>& batch, std::function<void()> acknowledged,
              std::function<void(const Failure&)> failed) override;

private:
    std::function<Backend::BackendClient*()> client;
};

} // namespace Platform::Analytics
