/*
 * Runs the built executable as a separate process on a prepared data directory and checks its
 * output, its exit code and that it leaves the stored data unchanged. PrintProfile hands back what
 * the process wrote and how it ended; the tests skip themselves when the executable is not there.
 * Since both processes use the same store file, a test that has written to it closes it before the
 * run and lets a later load open it again.
 */
#include "progress/logic/player_profile.h"
#include "progress/logic/services/saver_and_loader.h"
#include "tests/progress/progress_fixture.h"

#include <array>
#include <cstdio>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

using Oozeway::Logic::PlayerProfile;
using Oozeway::Logic::Services::SaverAndLoader;

namespace {

// Binary mode keeps the bytes as they are, so a store file can be compared with what was written;
// a file that cannot be opened gives an empty string.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct PrintProfileTest : ProgressTest {
    struct Run {
        std::string out;
        std::string err;
        // Stays -1 when the process was not started or did not exit normally, for example when a
        // signal ended it.
        int code = -1;
    };

    /// Runs the built game executable with --data-dir and --print-profile; skips without a build dir.
    Run PrintProfile(const std::filesystem::path& dataDir) {
        Run run;
        const char* build = std::getenv("OOZEWAY_BUILD_DIR");
        std::filesystem::path executable = build ? std::filesystem::path(build) / "bin" / "oozeway" : "";
        if (!build || !std::filesystem::exists(executable)) {
            return run;
        }
        // The error text goes to a file because popen's pipe carries standard output alone, which
        // keeps the two streams apart.
        const std::filesystem::path errors = directory / "print-profile-errors.txt";
        std::string command = fmt::format("'{0}' --data-dir '{1}' --print-profile 2>'{2}'",
                                          executable.string(), dataDir.string(), errors.string());
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            return run;
        }
        std::array<char, 4096> buffer{};
        // Output is read to its end before pclose, which waits for the process: one that fills the
        // pipe while nobody reads would never finish.
        for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
            run.out.append(buffer.data(), n);
        }
        int status = pclose(pipe);
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.err = ReadAll(errors);
        return run;
    }
};

TEST_F(PrintProfileTest, PrintsTheStoredProfileOrANewOne) {
    // The check is repeated here because GTEST_SKIP ends only the function it stands in;
    // PrintProfile alone would return code -1.
    const char* build = std::getenv("OOZEWAY_BUILD_DIR");
    if (!build || !std::filesystem::exists(std::filesystem::path(build) / "bin" / "oozeway")) {
        GTEST_SKIP() << "needs the oozeway executable in $OOZEWAY_BUILD_DIR/bin (ctest sets the variable)";
    }
    Run fresh = PrintProfile(directory / "empty");
    ASSERT_EQ(fresh.code, 0);
    EXPECT_EQ(fresh.out, R"({"Segment":null,"LevelIncreased":false,"CurrentLevelIndex":0,"isMusicOn":true,)"
                         R"("isSoundOn":true,"freeSlimeDestroyerUsed":false,"lastLevelIndex":0,)"
                         R"("restartLevelCount":0,"energyAmount":15,"undoAmount":5,"lastEnergyRestore":null,)"
                         R"("name":"Guest","levelsManager":{"levels":[]},"seenTutorials":[]})"
                         "\n");
    EXPECT_FALSE(std::filesystem::exists(directory / "empty" / Platform::PersistentData::STORE_FILE))
        << "reading makes no store";

    PlayerProfile profile;
    profile.LevelsManager().LevelComplete(1, 2, 30);
    profile.UpdateEnergy(); // saves
    std::string stored = SaverAndLoader::Load(PlayerProfile::PLAYER_PROFILE_KEY, "");
    Platform::PersistentData::CloseStore();
    Run printed = PrintProfile(directory);
    EXPECT_EQ(printed.code, 0);
    // The process adds a line break to the stored text and changes nothing else in it.
    EXPECT_EQ(printed.out, stored + "\n");

    SaverAndLoader::Save(PlayerProfile::PLAYER_PROFILE_KEY, "{broken");
    Platform::PersistentData::CloseStore();
    Run broken = PrintProfile(directory);
    EXPECT_EQ(broken.code, 1);
    EXPECT_EQ(broken.out, "{broken\n") << "the stored text is shown as it is";
    EXPECT_EQ(SaverAndLoader::Load(PlayerProfile::PLAYER_PROFILE_KEY, ""), "{broken")
        << "printing changes nothing";
}

TEST_F(PrintProfileTest, ADamagedStoreIsReportedAndLeftAsItIs) {
    const char* build = std::getenv("OOZEWAY_BUILD_DIR");
    if (!build || !std::filesystem::exists(std::filesystem::path(build) / "bin" / "oozeway")) {
        GTEST_SKIP() << "needs the oozeway executable in $OOZEWAY_BUILD_DIR/bin (ctest sets the variable)";
    }
    const std::filesystem::path damaged = directory / "damaged";
    std::filesystem::create_directories(damaged);
    const std::string garbage(8192, 'x');
    // The temporary stream is closed at the end of this statement, so the garbage is on disk
    // before the process starts.
    std::ofstream(damaged / Platform::PersistentData::STORE_FILE, std::ios::binary) << garbage;
    Run run = PrintProfile(damaged);
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(run.err.find("is not a readable database"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("nothing was changed"), std::string::npos) << run.err;
    // The error file lies one level up, so the listing shows just what the process left in its
    // data directory.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(damaged)) {
        files.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(files, std::vector<std::string>{std::string(Platform::PersistentData::STORE_FILE)})
        << "nothing moved aside, no new store";
    EXPECT_EQ(ReadAll(damaged / Platform::PersistentData::STORE_FILE), garbage);
}

} // namespace
