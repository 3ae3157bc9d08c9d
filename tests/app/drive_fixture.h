#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

/// Driver steps from the map to level 1 won: its button, the popup's Play, the tutorial skipped, its one
/// swipe, and the win window with its reward in place.
inline constexpr const char* WIN_LEVEL_ONE = R"(tap Level1
until-visible LevelStartPopup/Play 5
tap LevelStartPopup/Play
until-visible Tutorial/Skip 10
tap Tutorial/Skip
until-scene LevelTemplate 10
swipe 5,2:L
until-visible WinWindow/Next 10
wait 4
)";

/// Driver steps from a new player's first start to the no-energy window: five levels left through
/// the pause window spend the five energy points, then Play asks for more.
inline std::string OpenNotEnoughEnergyWindow() {
    std::string script = "until-scene Map 60\n";
    for (int i = 0; i < 5; ++i) {
        script += "tap Level1\ntap LevelStartPopup/Play\n";
        script += i == 0 ? "until-visible Tutorial/Skip\ntap Tutorial/Skip\n" : "";
        script += "until-scene LevelTemplate\ntap Pause\ntap PauseWindow/Exit\nuntil-scene Map\n";
    }
    return script + "expect-text EnergyCounter 0\ntap Level1\ntap LevelStartPopup/Play\n";
}

/// Runs the built game executable with a UI driver script in a fresh data directory of its own (the
/// game's own backend then keeps its database there, on a loopback port it picks itself). Skips when
/// the executable is not built ($OOZEWAY_BUILD_DIR/bin/oozeway; ctest sets the variable).
struct DriveTest : ::testing::Test {
    struct Run {
        int code = -1;
        /// Every line of standard output parsed as JSON (a line that is not JSON fails the test).
        std::vector<nlohmann::json> lines;
        std::string err;
    };

    void SetUp() override {
        const char* build = std::getenv("OOZEWAY_BUILD_DIR");
        executable = build ? std::filesystem::path(build) / "bin" / "oozeway" : "";
        if (!build || !std::filesystem::exists(executable)) {
            GTEST_SKIP()
                << "needs the oozeway executable in $OOZEWAY_BUILD_DIR/bin (ctest sets the variable)";
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "oozeway-drive-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
    }

    void TearDown() override {
        if (!directory.empty()) {
            std::filesystem::remove_all(directory);
        }
    }

    /// `oozeway --headless --data-dir DIR --drive SCRIPT ARGS…` with the script written to a file first.
    Run Drive(const std::string& script, const std::vector<std::string>& arguments = {}) {
        std::filesystem::path file = directory / "script.txt";
        std::ofstream(file) << script;
        std::vector<std::string> all{"--headless", "--data-dir", directory.string(), "--drive",
                                     file.string()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return Execute(all);
    }

    /// The executable with these arguments; standard error is kept apart from the lines.
    Run Execute(const std::vector<std::string>& arguments) {
        std::string command;
        for (const auto& [name, value] : environment) {
            command += name + "='" + value + "' ";
        }
        command += "'" + executable.string() + "'";
        for (const std::string& argument : arguments) {
            command += " '" + argument + "'";
        }
        std::filesystem::path errFile = directory / "stderr.txt";
        command += " 2>'" + errFile.string() + "'";
        Run run;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            ADD_FAILURE() << "cannot run " << command;
            return run;
        }
        std::string out;
        std::array<char, 4096> buffer{};
        for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
            out.append(buffer.data(), n);
        }
        int status = pclose(pipe);
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            auto parsed = nlohmann::json::parse(line, nullptr, false);
            EXPECT_FALSE(parsed.is_discarded()) << "not a JSON line: " << line;
            run.lines.push_back(parsed);
        }
        std::ifstream errStream(errFile);
        run.err.assign(std::istreambuf_iterator<char>(errStream), std::istreambuf_iterator<char>());
        return run;
    }

    std::filesystem::path executable;
    std::filesystem::path directory;
    /// Variables set for the executable only (OOZEWAY_CONTENT: the seed of the game's own backend).
    std::map<std::string, std::string> environment;
};
