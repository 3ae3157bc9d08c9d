#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

/// Severity of a log entry; the game writes its fixed texts at these three levels.
enum class LogType { Error, Warning, Info };

/// Name of the level as written in the default sink ("error", "warning", "info").
std::string_view LogTypeName(LogType type);

struct LogEntry {
    LogType type;
    std::string message;
};

/// The engine log. Entries go to every installed sink in order; with no sink installed they are written to
/// standard error. Any thread may write: one entry at a time, sinks run under the log's lock (a sink may
/// write or remove sinks itself). Sinks are added and removed on the main thread.
class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Error(std::string message) { Write(LogType::Error, std::move(message)); }
    static void Warning(std::string message) { Write(LogType::Warning, std::move(message)); }
    static void Info(std::string message) { Write(LogType::Info, std::move(message)); }
    static void Write(LogType type, std::string message);

    /// Installs a sink and returns its id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    /// Lowest level the default standard-error sink prints (default Info: everything).
    static void SetConsoleLevel(LogType mostSevereOnly);
    static LogType ConsoleLevel();
};

/// Sets the console level while it lives and puts the previous one back when it goes, so that a command
/// that keeps its own output clean does not quiet the rest of the process. Main thread only.
class ScopedConsoleLevel {
public:
    explicit ScopedConsoleLevel(LogType mostSevereOnly);
    ~ScopedConsoleLevel();
    ScopedConsoleLevel(const ScopedConsoleLevel&) = delete;
    ScopedConsoleLevel& operator=(const ScopedConsoleLevel&) = delete;

private:
    LogType previous;
};

/// Drops the calling thread's entries less severe than `mostSevereOnly` while it lives, for sinks and the
/// console alike, so that a worker running chatty code (the level generators report every attempt) keeps
/// the log readable; other threads log as before.
class ScopedThreadLogLevel {
public:
    explicit ScopedThreadLogLevel(LogType mostSevereOnly);
    ~ScopedThreadLogLevel();
    ScopedThreadLogLevel(const ScopedThreadLogLevel&) = delete;
    ScopedThreadLogLevel& operator=(const ScopedThreadLogLevel&) = delete;

private:
    LogType previous;
};

/// Collects the entries written while it lives; tests read them. Does not echo to standard error.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries; }
    /// True when an entry of this type has exactly this text.
    bool Contains(LogType type, std::string_view message) const;
    /// Number of entries of this type.
    int Count(LogType type) const;
    void Clear() { entries.clear(); }

private:
    std::vector<LogEntry> entries;
    int sinkId;
};

} // namespace Platform
