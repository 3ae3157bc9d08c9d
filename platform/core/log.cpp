/*
 * Hands each log entry to the installed sinks, or prints it to standard error while there are
 * none. One process-wide state holds the sinks, the next id and the console level, without a lock.
 * The scoped helpers change that state on construction and undo it on destruction, so nested
 * console levels must end in reverse order.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>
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
    auto& state = State();
    LogEntry entry{type, std::move(message)};
    if (state.sinks.empty()) {
        // Severity falls as the enum value rises (Error 0, Warning 1, Info 2), so level Warning
        // prints 0 and 1 and drops 2. Installed sinks bypass this filter.
        if (static_cast<int>(type) <= static_cast<int>(state.consoleLevel)) {
            std::fprintf(stderr, "[%s] %s\n", LogTypeName(type).data(), entry.message.c_str());
        }
        return;
    }
    // A sink may remove itself while it runs, so iterate over a copy.
    auto sinks = state.sinks;
    // A sink removed during this loop still gets this entry; one added starts with the next.
    for (auto& slot : sinks) {
        slot.sink(entry);
    }
}

int Log::AddSink(Sink sink) {
    auto& state = State();
    int id = state.nextId++;
    state.sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const SinkSlot& slot) { return slot.id == id; });
}

void Log::SetConsoleLevel(LogType mostSevereOnly) {
    State().consoleLevel = mostSevereOnly;
}

LogType Log::ConsoleLevel() {
    return State().consoleLevel;
}

ScopedConsoleLevel::ScopedConsoleLevel(LogType mostSevereOnly) : previous(Log::ConsoleLevel()) {
    Log::SetConsoleLevel(mostSevereOnly);
}

ScopedConsoleLevel::~ScopedConsoleLevel() {
    Log::SetConsoleLevel(previous);
}

// The sink holds `this`, so the capture must stay at its address until the destructor removes the
// sink.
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
