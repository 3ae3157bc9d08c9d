/*
 * Passes log entries from any thread to the installed sinks, or to standard error when there are
 * none. A write first meets the calling thread's own floor, then takes the one lock that also
 * covers changes to the sinks and the console level. The scoped classes save a level and put it
 * back, so nested ones must end in reverse order.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>

namespace Platform {
namespace {

struct SinkSlot {
    int id;
    Log::Sink sink;
};

struct LogState {
    std::vector<SinkSlot> sinks;
    int nextId = 1;
    LogType consoleLevel = LogType::Info;
};

LogState& State() {
    static LogState state;
    return state;
}

// Recursive: a sink may write an entry or remove itself while it runs.
std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;
    return lock;
}

// The calling thread's own floor; Info lets everything through.
thread_local LogType threadLevel = LogType::Info;

// A smaller value is more severe: with Warning (1) as the limit, Error (0) passes and Info (2)
// does not.
bool Passes(LogType type, LogType mostSevereOnly) {
    return static_cast<int>(type) <= static_cast<int>(mostSevereOnly);
}

} // namespace

std::string_view LogTypeName(LogType type) {
    switch (type) {
    case LogType::Error:
        return "error";
    case LogType::Warning:
        return "warning";
    case LogType::Info:
        return "info";
    }
    return "info";
}

void Log::Write(LogType type, std::string message) {
    // The floor belongs to this thread, so a dropped entry never waits for the lock.
    if (!Passes(type, threadLevel)) {
        return;
    }
    const std::lock_guard guard(Lock());
    auto& state = State();
    LogEntry entry{type, std::move(message)};
    if (state.sinks.empty()) {
        // The console level counts only here; installed sinks get entries whatever it is.
        if (Passes(type, state.consoleLevel)) {
            std::fprintf(stderr, "[%s] %s\n", LogTypeName(type).data(), entry.message.c_str());
        }
        return;
    }
    // A sink may remove itself while it runs, so iterate over a copy.
    auto sinks = state.sinks;
    // Because of the copy, a sink removed during this loop may still get this entry, and one added
    // starts with the next write.
    for (auto& slot : sinks) {
        slot.sink(entry);
    }
}

int Log::AddSink(Sink sink) {
    const std::lock_guard guard(Lock());
    auto& state = State();
    // Ids only count up, so removing an id twice cannot hit a later sink.
    int id = state.nextId++;
    state.sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    const std::lock_guard guard(Lock());
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const SinkSlot& slot) { return slot.id == id; });
}

void Log::SetConsoleLevel(LogType mostSevereOnly) {
    const std::lock_guard guard(Lock());
    State().consoleLevel = mostSevereOnly;
}

LogType Log::ConsoleLevel() {
    const std::lock_guard guard(Lock());
    return State().consoleLevel;
}

ScopedConsoleLevel::ScopedConsoleLevel(LogType mostSevereOnly) : previous(Log::ConsoleLevel()) {
    Log::SetConsoleLevel(mostSevereOnly);
}

ScopedConsoleLevel::~ScopedConsoleLevel() {
    Log::SetConsoleLevel(previous);
}

ScopedThreadLogLevel::ScopedThreadLogLevel(LogType mostSevereOnly) : previous(threadLevel) {
    threadLevel = mostSevereOnly;
}

// Writes the level of the thread that runs it, so the object must end on the thread that created
// it.
ScopedThreadLogLevel::~ScopedThreadLogLevel() {
    threadLevel = previous;
}

// The sink holds `this`, so the object must stay in place until its destructor removes the sink.
// `entries` is declared before `sinkId` and thus exists before the first entry can arrive.
LogCapture::LogCapture()
    : sinkId(Log::AddSink([this](const LogEntry& entry) { entries.push_back(entry); })) {}

LogCapture::~LogCapture() {
    Log::RemoveSink(sinkId);
}

bool LogCapture::Contains(LogType type, std::string_view message) const {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const LogEntry& e) { return e.type == type && e.message == message; });
}

int LogCapture::Count(LogType type) const {
    return static_cast<int>(
        std::count_if(entries.begin(), entries.end(), [&](const LogEntry& e) { return e.type == type; }));
}

} // namespace Platform
