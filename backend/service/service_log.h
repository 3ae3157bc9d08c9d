#pragma once

#include "platform/core/log.h"

#include <functional>
#include <string>

namespace Oozeway::Backend {

/// Where the service writes its log. Called from the HTTP worker threads, so it must be thread-safe;
/// the engine log is main-thread only and is reached through `MainThreadServiceLog`.
using ServiceLog = std::function<void(Platform::LogType type, const std::string& message)>;

/// Writes "[level] message" lines to standard error under a lock (the stand-alone server).
ServiceLog StderrServiceLog();

/// Posts every entry to the main thread, which writes it to the engine log when it drains the
/// dispatcher (the service running inside the game).
ServiceLog MainThreadServiceLog();

} // namespace Oozeway::Backend
