/*
 * Carries batches of analytics events to the backend client of the moment and sorts its errors
 * into those worth another try and those that are final.
 */
#include "platform/analytics/events_transport.h"

#include "platform/backend/backend_client.h"

namespace Platform::Analytics {

bool BackendEventsTransport::Ready() {
    Backend::BackendClient* current = client();
    return current != nullptr && current->IsLoggedIn();
}

void BackendEventsTransport::Send(const std::vector<AnalyticsEvent>& batch,
                                  std::function<void()> acknowledged,
                                  std::function<void(const Failure&)> failed) {
    Backend::BackendClient* current = client();
    if (current == nullptr) {
        // Not permanent, since a client may exist by the next try.
        failed({"there is no backend client", false});
        return;
    }
    Backend::EventsRequest request;
    request.Events.reserve(batch.size());
    for (const AnalyticsEvent& event : batch) {
        request.Events.push_back(ToJson(event));
    }
    current->SendEvents(
        request, [acknowledged](const Backend::EventsResult&) { acknowledged(); },
        [failed](const Backend::BackendError& error) {
            // A 4xx other than a refused ticket or a busy service is an answer about the batch itself.
            bool permanent = error.HttpCode >= 400 && error.HttpCode < 500 && error.HttpCode != 401 &&
                             error.HttpCode != 408 && error.HttpCode != 429;
            // For example 400 gives permanent, while 401, 429, 503 and the 0 of a lost connection
            // do not, nor does the 200 that comes with an unreadable reply.
            failed({error.ErrorMessage, permanent});
        });
}

} // namespace Platform::Analytics
