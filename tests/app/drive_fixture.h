#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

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
        std::string command = "'" + executable.string() + "'";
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
};
