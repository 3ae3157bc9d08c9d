/*
 * Checks that a port already served by one backend cannot be taken by a second, first inside the
 * test process and then with the real executable. Both tests start a TestBackend, take the port
 * from its address and let the newcomer try the same one. The second test forks a child, reads its
 * output through a pipe until it closes, and then judges the text and the exit status together.
 */
#include "tests/backend/support/raw_connection.h"
#include "tests/backend/support/test_backend.h"

#include <array>
#include <csignal>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Oozeway::Backend::Testing {
namespace {

// The kernel would split the connections to a shared port between two databases, so acknowledged
// writes would seem to vanish: a port in use is refused.
TEST(backendListen, ASecondServerOnAPortInUseIsRefused) {
    TestBackend first;
    ServerOptions options;
    options.port = PortOf(first.BaseUrl());
    auto started = Server::Start(first.SharedStore(), options);
    ASSERT_FALSE(started) << "a second server listens on " << first.BaseUrl();
    EXPECT_NE(started.ErrorMessage().find("in use"), std::string::npos) << started.ErrorMessage();
    // The refusal must not disturb the server that holds the port, so a login is sent to it
    // afterwards.
    Api api(first.BaseUrl());
    EXPECT_EQ(
        api.Post("/api/v1/login/device", nlohmann::json{{"DeviceId", "d"}, {"CreateAccount", true}}).status,
        200)
        << "the first server still serves";
}

TEST(backendListen, TheServiceExitsWithAnErrorWhenItsPortIsInUse) {
    const char* build = std::getenv("OOZEWAY_BUILD_DIR");
    std::filesystem::path executable = build ? std::filesystem::path(build) / "bin" / "oozeway-backend" : "";
    if (!build || !std::filesystem::exists(executable)) {
        GTEST_SKIP() << "needs the oozeway-backend executable in $OOZEWAY_BUILD_DIR/bin (ctest sets it)";
    }
    TestBackend first;
    TempDir directory;
    WriteSeed(directory.Path() / "seed", DefaultLevels());
    // The second process either says it listens (the fault: it would then serve until stopped, so the
    // test stops it) or ends; its output ends either way.
    std::vector<std::string> arguments = {executable.string(),
                                          "--listen",
                                          fmt::format("127.0.0.1:{0}", PortOf(first.BaseUrl())),
                                          "--db",
                                          (directory.Path() / "second.sqlite3").string(),
                                          "--seed",
                                          (directory.Path() / "seed").string()};
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(output[1], STDOUT_FILENO);
        dup2(output[1], STDERR_FILENO);
        close(output[0]);
        // execv takes a null-terminated array of pointers; these point into the strings of
        // arguments, which must stay in place until the call.
        std::vector<char*> argv;
        for (auto& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit leaves without running the exit handlers or
        // flushing the buffers that the child inherited from the test process.
        _exit(127);
    }
    // The parent must give up its write end, or read would never see the end of the output once
    // the child is gone.
    close(output[1]);
    std::string said;
    std::array<char, 512> chunk{};
    for (ssize_t n; (n = read(output[0], chunk.data(), chunk.size())) > 0;) {
        // A message can be split over two reads, so the search runs on the text gathered so far.
        said.append(chunk.data(), static_cast<std::size_t>(n));
        if (said.find("listening on") != std::string::npos) {
            kill(child, SIGTERM);
        }
    }
    close(output[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(said.find("listening on"), std::string::npos) << said;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << said;
    EXPECT_NE(said.find(std::to_string(PortOf(first.BaseUrl()))), std::string::npos)
        << "the message names the address: " << said;
    EXPECT_NE(said.find("in use"), std::string::npos) << said;
}

} // namespace
} // namespace Oozeway::Backend::Testing
