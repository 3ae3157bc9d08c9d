/*
 * Runs the backend service and the game as child processes and compares two records of the same
 * events: the ids in the game's analytics log and those in the service's database. The test kills
 * the service before level 2 is played, kills the game after it, and starts both again on the same
 * directories. That reuse matters, since events the first run could not deliver can only come from
 * what it left on disk. WaitFor paces the steps by polling the log, the service's output and the
 * database.
 */
#include "backend/storage/sqlite_store.h"
#include "tests/app/drive_fixture.h"
#include "tests/testing/source_tree.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fmt/format.h>
#include <map>
#include <set>
#include <thread>
#include <unistd.h>

// The game played headless against a service that goes away in the middle, killed, and started again
// with the service back: the service ends up with every event the game recorded, each once.
namespace {

using namespace std::chrono_literals;

/// A child process with its standard output in a file; killed and reaped when it goes.
class Child {
public:
    Child(const std::filesystem::path& program, const std::vector<std::string>& arguments,
          const std::filesystem::path& output) {
        // The array borrows the strings' own memory, which outlives the exec because the caller's
        // arguments live until the constructor returns. The casts are there because execv takes
        // non-const pointers; it also needs the closing null.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        pid = fork();
        if (pid == 0) {
            int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open((output.string() + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(err, 2);
            execv(program.c_str(), argv.data());
            // Reached only when execv fails. _exit ends the forked copy at once, without running
            // the test program's exit handlers or flushing its duplicated buffers.
            _exit(127);
        }
    }
    ~Child() { Kill(); }
    void Kill() {
        // The guard makes a second call, such as the destructor's after an explicit Kill, do
        // nothing. It also keeps kill from being given -1, which would signal every process it is
        // allowed to reach.
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
    bool Running() const { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }

private:
    pid_t pid = -1;
};

bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline, so it runs at least once, and again after each
    // 50 ms sleep.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The ids of the events in the analytics log, with how often each was logged.
std::map<std::string, int> LoggedIds(const std::filesystem::path& log) {
    std::map<std::string, int> ids;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        ++ids[nlohmann::json::parse(line)["Id"].get<std::string>()];
    }
    return ids;
}

/// The service on a free port with its database in `directory`; its address. Each start writes a file
/// of its own, so the address read is never an earlier start's.
std::string StartService(std::unique_ptr<Child>& service, const std::filesystem::path& directory, int start) {
    auto program = std::filesystem::path(std::getenv("OOZEWAY_BUILD_DIR")) / "bin" / "oozeway-backend";
    auto out = directory / fmt::format("service{0}.out", start);
    // Port 0 lets the system choose the port, so the address is known only from what the service
    // prints.
    service = std::make_unique<Child>(
        program,
        std::vector<std::string>{"--listen", "127.0.0.1:0", "--db", (directory / "service.sqlite3").string(),
                                 "--seed", Oozeway::Testing::SourcePath("content").string(), "--sync",
                                 "normal"},
        out);
    std::string url;
    // The result is not looked at: on a timeout `url` stays empty, and that is what the callers
    // assert on.
    WaitFor(
        [&] {
            std::string text = ReadAll(out);
            auto at = text.find("listening on ");
            // Waits for the line's end as well, since the file may be read while the address is
            // only partly written.
            if (at == std::string::npos || text.find('\n', at) == std::string::npos) {
                return false;
            }
            // 13 is the length of "listening on ". With the text at 0 and the newline at 34, the
            // address is the 21 characters from 13 on.
            url = text.substr(at + 13, text.find('\n', at) - at - 13);
            return true;
        },
        30s);
    return url;
}

// Counts the copies of each event id. A database that cannot be opened gives an empty map instead
// of a failure, so a polling caller simply tries again.
std::map<std::string, int> StoredIds(const std::filesystem::path& database) {
    std::map<std::string, int> ids;
    Oozeway::Backend::SqliteOptions options;
    options.path = database.string();
    auto store = Oozeway::Backend::SqliteStore::Open(options);
    if (store) {
        EXPECT_TRUE(
            store.Value()->ReadEvents([&](const Oozeway::Backend::EventRecord& e) { ++ids[e.eventId]; }));
    }
    return ids;
}

TEST_F(DriveTest, TwoLevelsWithTheServiceGoneInTheMiddleAndTheGameKilledReachTheServiceOnceEach) {
    std::filesystem::path serviceDir = directory / "service";
    std::filesystem::create_directories(serviceDir);
    std::unique_ptr<Child> service;
    std::string url = StartService(service, serviceDir, 1);
    ASSERT_FALSE(url.empty()) << ReadAll(serviceDir / "service1.out.err");

    std::filesystem::path firstLog = directory / "first.jsonl";
    // The temporary stream is closed at the end of the statement, so the script is complete before
    // the game starts. Its last step waits up to 60 s for a widget that does not appear, which
    // keeps the game running until the test kills it.
    std::ofstream(directory / "first.txt") << "until-scene Map 30\n"
                                           << WIN_LEVEL_ONE << R"(tap WinWindow/Next
until-scene Map 10
until-visible LevelStartPopup/Play 5
wait 1
tap LevelStartPopup/Play
until-visible Tutorial/Skip 10
tap Tutorial/Skip
until-scene LevelTemplate 10
swipe 5,0:L
swipe 1,0:U
wait 2
until-visible NothingOfThatName 60
)";
    auto game = std::make_unique<Child>(
        executable,
        std::vector<std::string>{"--headless", "--data-dir", directory.string(), "--backend", url, "--drive",
                                 (directory / "first.txt").string(), "--analytics-log", firstLog.string()},
        directory / "first.out");
    // The service goes once the map has opened the second level's popup: the second level is played
    // without it.
    ASSERT_TRUE(WaitFor(
        [&] {
            return ReadAll(firstLog).find(R"("Name":"Screen_lvl_start","Parameters":{"Level":"2"})") !=
                   std::string::npos;
        },
        60s))
        << ReadAll(directory / "first.out") << ReadAll(directory / "first.out.err");
    service->Kill();
    ASSERT_TRUE(WaitFor(
        [&] {
            // The service is already dead by now, so this event for level 2 can only have been
            // recorded locally.
            return ReadAll(firstLog).find(
                       R"("Name":"Level_passed","Parameters":{"BackTurnClick":"0","Level":"2")") !=
                   std::string::npos;
        },
        60s))
        << ReadAll(directory / "first.out");
    std::this_thread::sleep_for(300ms); // for the last lines to reach the queue
    game->Kill();
    auto recorded = LoggedIds(firstLog);
    // Guards the final check: with an empty log, "all recorded events are stored" would be true at
    // once.
    ASSERT_GT(recorded.size(), 20u);
    // Fewer ids stored than logged proves that something was left undelivered; otherwise the
    // second run would have nothing to show.
    ASSERT_LT(StoredIds(serviceDir / "service.sqlite3").size(), recorded.size()) << "some events waited";

    url = StartService(service, serviceDir, 2);
    ASSERT_FALSE(url.empty());
    std::ofstream(directory / "second.txt") << "until-scene Map 30\nuntil-visible NothingOfThatName 60\n";
    // Same data directory, new service address. This run gets no analytics log, as only the first
    // run's ids are compared.
    game = std::make_unique<Child>(executable,
                                   std::vector<std::string>{"--headless", "--data-dir", directory.string(),
                                                            "--backend", url, "--drive",
                                                            (directory / "second.txt").string()},
                                   directory / "second.out");
    std::map<std::string, int> stored;
    bool all = WaitFor(
        [&] {
            stored = StoredIds(serviceDir / "service.sqlite3");
            // Asks only whether each id has arrived. `stored` keeps the last poll, from which the
            // copies are counted below.
            return std::all_of(recorded.begin(), recorded.end(),
                               [&](const auto& entry) { return stored.count(entry.first) > 0; });
        },
        60s);
    game->Kill();
    EXPECT_TRUE(all) << stored.size() << " of " << recorded.size() << " events arrived\n"
                     << ReadAll(directory / "second.out.err");
    for (const auto& [id, copies] : recorded) {
        EXPECT_EQ(copies, 1) << id << " logged once";
        // An event sent again after it had already been stored would show up here as 2, a lost one
        // as 0.
        EXPECT_EQ(stored.count(id) ? stored[id] : 0, 1) << id;
    }
}

} // namespace
