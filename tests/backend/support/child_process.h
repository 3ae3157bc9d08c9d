#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace Oozeway::Backend::Testing {

/// A program a test starts, its output (stdout and stderr) appended to a file. It gets SIGKILL when the
/// test process dies, however it dies, so nothing outlives a crashed test; the object kills and reaps
/// it when it goes, unless it was waited for.
class ChildProcess {
public:
    /// Starts `arguments` (the program's path first). `user`: run as that account when the test runs
    /// as root (PostgreSQL refuses to run as root). Throws std::runtime_error when it cannot start.
    ChildProcess(const std::vector<std::string>& arguments, const std::filesystem::path& output,
                 const std::optional<std::string>& user = std::nullopt);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid; }
    void Signal(int signal) const;
    /// Waits for the end; the exit code, or 128 + the signal that ended it.
    int Wait();

private:
    pid_t pid = -1;
    bool reaped = false;
    int status = 0;
};

/// Runs a program to its end (see `ChildProcess`); its exit code.
int RunProgram(const std::vector<std::string>& arguments, const std::filesystem::path& output,
               const std::optional<std::string>& user = std::nullopt);

} // namespace Oozeway::Backend::Testing
