// oozeway-backend: the game service as a stand-alone process.
#include "app/backend/report_command.h"
#include "backend/http/server.h"
#include "backend/levels/stored_level_rules.h"
#include "backend/seed_refresh.h"
#include "backend/storage/open_store.h"
#include "tools/solver/endless_level_rules.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <optional>
#include <pthread.h>
#include <string>
#include <unistd.h>

namespace {

// Goes to standard output for --help and is appended to the errors about a missing value or an
// unknown option. The defaults named here are plain text, so a changed default in Arguments needs
// the same change here.
constexpr const char* USAGE =
    "usage: oozeway-backend [--listen HOST:PORT] [--db FILE|URI] [--seed DIR] [--public-url URL]\n"
    "                       [--title ID] [--session-hours N] [--threads N] [--sync full|normal]\n"
    "                       [--admin-key-file FILE] [--web-root DIR]\n"
    "       oozeway-backend report --db FILE|URI [--levels DIR] [--format text|json|html] [--out FILE]\n"
    "  --listen HOST:PORT  address to serve on (default 127.0.0.1:8470; port 0 picks a free port)\n"
    "  --db FILE           SQLite database, created when missing (default oozeway-backend.sqlite3)\n"
    "  --db URI            PostgreSQL database instead (postgresql://...), shared by several nodes;\n"
    "                      see docs/scale-out.md\n"
    "  --seed DIR          seed directory with backend/ and levels/, loaded or refreshed at start\n"
    "                      (default: ./content, else the repository's content/ next to the build)\n"
    "  --public-url URL    base of the content download addresses (default http://HOST:PORT)\n"
    "  --title ID          title identifier clients must name, if they name one (default oozeway)\n"
    "  --session-hours N   lifetime of a session ticket (default 24)\n"
    "  --threads N         HTTP worker threads (default max(16, 2 x cores))\n"
    "  --sync full|normal  full (default): every commit is on disk before the reply; normal: faster,\n"
    "                      but a power cut may undo the last commits (never half of one)\n"
    "  --admin-key-file FILE  the operators' key of add-currency (its first line, at least 16\n"
    "                      characters); without it add-currency refuses every call\n"
    "  --web-root DIR      also serve the browser game's files (build/web) at /\n";

// Holds the defaults until Parse overwrites them. When an option is repeated, the last one wins.
struct Arguments {
    std::string host = "127.0.0.1";
    int port = 8470;
    std::string database = "oozeway-backend.sqlite3";
    std::optional<std::filesystem::path> seed;
    std::string publicUrl;
    std::string title = "oozeway";
    long sessionHours = 24;
    // 0 means no choice was made and goes on to the server as it is; --threads accepts 1 to 1024,
    // so a user cannot type it.
    int threads = 0;
    bool fullSync = true;
    std::optional<std::filesystem::path> adminKeyFile;
    std::filesystem::path webRoot;
};

// Ends the process with exit code 2, the code a refused report returns too. As it never comes
// back, callers can use a checked value right after the check without an else branch.
[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "oozeway-backend: %s\n", message.c_str());
    std::exit(2);
}

long Number(const std::string& text, const char* option, long min, long max) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // The empty text needs its own test: strtol stops at its start, where *end is already '\0',
    // and returns 0, which --listen would take as port 0. In "80x" the scan stops at 'x', so that
    // is refused too.
    if (text.empty() || *end != '\0' || value < min || value > max) {
        Fail(fmt::format("{0} needs a number from {1} to {2}, not '{3}'", option, min, max, text));
    }
    return value;
}

// Each option but --help takes the next argument as its value, whatever it looks like: `--db
// --seed` sets the database to "--seed".
Arguments Parse(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::fputs(USAGE, stdout);
            std::exit(0);
        }
        if (i + 1 >= argc) {
            Fail(fmt::format("{0} needs a value\n{1}", option, USAGE));
        }
        std::string value = argv[++i];
        if (option == "--listen") {
            auto colon = value.rfind(':');
            if (colon == std::string::npos || colon == 0) {
                Fail("--listen needs HOST:PORT, for example 127.0.0.1:8470");
            }
            arguments.host = value.substr(0, colon);
            if (arguments.host.size() > 2 && arguments.host.front() == '[' && arguments.host.back() == ']') {
                arguments.host = arguments.host.substr(1, arguments.host.size() - 2);
            }
            arguments.port = static_cast<int>(Number(value.substr(colon + 1), "--listen", 0, 65535));
        } else if (option == "--db") {
            arguments.database = value;
        } else if (option == "--seed") {
            arguments.seed = value;
        } else if (option == "--public-url") {
            arguments.publicUrl = value;
        } else if (option == "--title") {
            arguments.title = value;
        } else if (option == "--session-hours") {
            arguments.sessionHours = Number(value, "--session-hours", 1, 24 * 365);
        } else if (option == "--sync") {
            if (value != "full" && value != "normal") {
                Fail("--sync needs full or normal");
            }
            arguments.fullSync = value == "full";
        } else if (option == "--admin-key-file") {
            arguments.adminKeyFile = value;
        } else if (option == "--web-root") {
            if (!std::filesystem::is_regular_file(std::filesystem::path(value) / "index.html")) {
                Fail(fmt::format("--web-root {0} holds no index.html (build it with scripts/build-web)",
                                 value));
            }
            arguments.webRoot = value;
        } else if (option == "--threads") {
            arguments.threads = static_cast<int>(Number(value, "--threads", 1, 1024));
        } else {
            Fail(fmt::format("unknown option {0}\n{1}", option, USAGE));
        }
    }
    return arguments;
}

/// The key's first line, without its line end. The key itself is never printed, only the file's name.
std::string ReadAdminKey(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string key;
    // An empty file counts as unreadable, since getline finds nothing to take; a file that begins
    // with a blank line gets through and fails the length test below.
    if (!in || !std::getline(in, key)) {
        Fail(fmt::format("--admin-key-file: cannot read {0}", file.string()));
    }
    // getline removes only the '\n', so the '\r' of a Windows line end would otherwise become part
    // of the key. Trimming comes before the length test, so trailing blanks do not count towards
    // the 16 characters.
    while (!key.empty() && (key.back() == '\r' || key.back() == ' ' || key.back() == '\t')) {
        key.pop_back();
    }
    if (key.size() < 16) {
        Fail(fmt::format("--admin-key-file: the key in {0} must be at least 16 characters", file.string()));
    }
    return key;
}

/// ./content when it exists, else the repository's content/ (the executable is in build/<preset>/bin).
std::filesystem::path DefaultSeed() {
    if (std::filesystem::is_directory("content/backend")) {
        return "content";
    }
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        // Three steps up from the executable's folder: /src/build/debug/bin gives /src/content
        // once lexically_normal has removed the ".." parts.
        auto repository = executable.parent_path() / ".." / ".." / ".." / "content";
        if (std::filesystem::is_directory(repository / "backend")) {
            return repository.lexically_normal();
        }
    }
    return "content";
}

} // namespace

// Starts the service in a fixed order: arguments, signal mask, store, seed, admin key, server. A
// step that fails ends the process with code 2 before the listening line is printed, so a script
// that sees that line knows the start went through.
int main(int argc, char** argv) {
    using namespace Oozeway::Backend;
    // Must come before Parse, which would take "report" for an option. The two skipped arguments
    // are the program's name and the word itself.
    if (argc > 1 && std::string(argv[1]) == "report") {
        return RunReport(argc - 2, argv + 2);
    }
    auto arguments = Parse(argc, argv);

    // Block the stop signals before any thread starts, so that only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed raises SIGPIPE, whose default action would end
    // the whole service; when it is ignored, the write just fails with EPIPE.
    std::signal(SIGPIPE, SIG_IGN);

    auto log = StderrServiceLog();
    auto store = OpenStore(arguments.database, arguments.fullSync);
    if (!store) {
        Fail(store.ErrorMessage());
    }
    auto seeded = RefreshSeed(*store.Value(), arguments.seed.value_or(DefaultSeed()), log);
    if (!seeded) {
        Fail(seeded.ErrorMessage());
    }

    ServerOptions options;
    options.host = arguments.host;
    options.port = arguments.port;
    options.publicUrl = arguments.publicUrl;
    options.titleId = arguments.title;
    options.sessionLifetimeSeconds = arguments.sessionHours * 3600;
    options.threads = arguments.threads;
    options.log = log;
    if (arguments.adminKeyFile) {
        options.adminKey = ReadAdminKey(*arguments.adminKeyFile);
    }
    options.webRoot = arguments.webRoot;
    // The designed levels from the seed, the endless ones derived as the game derives them.
    options.levelRules = std::make_shared<Oozeway::Tools::Solver::EndlessLevelRules>(
        std::make_shared<Oozeway::Backend::StoredLevelRules>(store.Value()));
    auto server = Server::Start(store.Value(), options);
    if (!server) {
        Fail(server.ErrorMessage());
    }
    // Scripts that asked for port 0 read the address from this line.
    std::printf("oozeway-backend listening on %s\n", server.Value()->BaseUrl().c_str());
    // With a pipe as standard output the line would otherwise sit in the buffer while sigwait
    // blocks, and a waiting script would not see it.
    std::fflush(stdout);

    int received = 0;
    // The main thread sleeps here while the service runs. A stop signal that came during the start
    // is still pending, because it was blocked, and is taken at once.
    sigwait(&stopSignals, &received);
    log(Platform::LogType::Info, fmt::format("Backend: stopping on signal {0}", received));
    server.Value()->Stop();
    return 0;
}
