#pragma once

#include "platform/backend/backend_client.h"
#include "platform/backend/http_client.h"

#include <chrono>
#include <functional>

namespace Oozeway::Testing {

/// How long a test waits for a client's callback. Every call ends in its callback within the client's
/// own limits: a reply, or the error the client reports once its attempts have timed out. The deadline
/// is those limits (each attempt's time-out and the delays between attempts), doubled so that handing
/// that error to the main thread on a busy machine fits too. A wait that passes it has found a callback
/// that will never come, not a slow machine.
std::chrono::milliseconds AnswerDeadline(const Platform::Backend::BackendClientSettings& settings);
/// The same for a download client's call (a single attempt).
std::chrono::milliseconds AnswerDeadline(const Platform::Backend::HttpClientSettings& settings);

/// Calls `step` (a frame, a drain of the main-thread queue), a millisecond apart, until `done` holds;
/// false when `deadline` passes first. Main thread only.
bool StepUntil(const std::function<bool()>& done, const std::function<void()>& step,
               std::chrono::milliseconds deadline);

} // namespace Oozeway::Testing
