#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <string>

namespace Oozeway::Testing {

/// The game executable of this build (OOZEWAY_BUILD_DIR/bin/oozeway), or an empty path when unset.
inline std::filesystem::path GameExecutable() {
    const char* build = std::getenv("OOZEWAY_BUILD_DIR");
    return build ? std::filesystem::path(build) / "bin" / "oozeway" : std::filesystem::path();
}

/// What the game's headless play command printed for one run, and its report.
struct GamePlay {
    nlohmann::json report;
    std::string output;
};

/// Plays `swipes` (the play command's "x,y:D" form) on the level file in the game, keeping the profile in
/// `dataDir`; the report is a discarded JSON value when the game printed none.
inline GamePlay PlayInGame(const std::filesystem::path& levelFile, const std::string& swipes,
                           const std::filesystem::path& dataDir) {
    GamePlay play;
    // The swipes are digits, commas, colons, letters and blanks, so double quotes keep them whole.
    const std::string command =
        fmt::format("\"{}\" --headless --data-dir \"{}\" --level-file \"{}\" --play \"{}\" --report 2>&1",
                    GameExecutable().string(), dataDir.string(), levelFile.string(), swipes);
    play.report = nlohmann::json::value_t::discarded;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return play;
    }
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) {
        play.output += buffer.data();
    }
    pclose(pipe);
    // The report is the last line that is a JSON object; log lines may come before it.
    std::size_t line = play.output.rfind("\n{");
    line = line == std::string::npos ? (play.output.starts_with("{") ? 0 : std::string::npos) : line + 1;
    if (line != std::string::npos) {
        const std::size_t end = play.output.find('\n', line);
        play.report = nlohmann::json::parse(play.output.substr(line, end - line), nullptr, false);
    }
    return play;
}

} // namespace Oozeway::Testing
