/*
 * Starts a program with fork and exec, sends its stdout and stderr to a log file and reports how
 * it ended. The constructor prepares the arguments, account and log in the parent, then the child
 * rewires its descriptors, drops root if asked and execs. Signal, Wait and the destructor share
 * the reaped flag, which stops them from using the pid once its status is collected.
 */
#include "tests/backend/support/child_process.h"

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Oozeway::Backend::Testing {

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::filesystem::path& output,
                           const std::optional<std::string>& user) {
    // Everything the child needs is made before fork: after it only async-signal-safe calls are allowed.
    std::vector<std::string> copy = arguments;
    std::vector<char*> argv;
    for (auto& argument : copy) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::optional<passwd> account;
    std::string accountName = user.value_or("");
    if (user && geteuid() == 0) {
        passwd* found = getpwnam(user->c_str());
        if (found == nullptr) {
            throw std::runtime_error("There is no user " + *user);
        }
        account = *found;
    }
    int log = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0) {
        throw std::runtime_error("Cannot open " + output.string());
    }
    if (account && fchown(log, account->pw_uid, account->pw_gid) != 0) {
        close(log);
        throw std::runtime_error("Cannot hand " + output.string() + " to " + accountName);
    }
    // Read before fork so the child can notice a parent that died before prctl took effect:
    // getppid then gives another pid and the child exits with 125.
    pid_t parent = getpid();
    pid = fork();
    if (pid < 0) {
        close(log);
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        // Groups and gid go first, since after setuid the process no longer has the right to
        // change them.
        if (account && (initgroups(account->pw_name, account->pw_gid) != 0 || setgid(account->pw_gid) != 0 ||
                        setuid(account->pw_uid) != 0)) {
            _exit(126);
        }
        // After the change of user, which clears it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) {
            _exit(125);
        }
        // Returns only on failure, so a missing program shows up as exit code 127 from Wait, not
        // as an exception here.
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(log);
}

ChildProcess::~ChildProcess() {
    if (!reaped) {
        kill(pid, SIGKILL);
        Wait();
    }
}

void ChildProcess::Signal(int signal) const {
    // A reaped pid may be given to an unrelated process, which must not get the signal.
    if (!reaped) {
        kill(pid, signal);
    }
}

int ChildProcess::Wait() {
    if (!reaped) {
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        reaped = true;
    }
    // An exit with 3 gives 3; a death by SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int RunProgram(const std::vector<std::string>& arguments, const std::filesystem::path& output,
               const std::optional<std::string>& user) {
    ChildProcess child(arguments, output, user);
    return child.Wait();
}

} // namespace Oozeway::Backend::Testing
