#include "platform/core/random.h"
#include "platform/storage/key_value_store.h"
#include "progress/data/serialization/json_serializer.h"
#include "progress/logic/player_profile.h"
#include "progress/logic/services/saver_and_loader.h"
#include "tests/progress/progress_fixture.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using Data::Serialization::JsonSerializer;
using Oozeway::Logic::PlayerProfile;
using Oozeway::Logic::Services::SaverAndLoader;

namespace {

/// The name that goes with save number n; its length varies so that a torn write could not pass as whole.
std::string NameFor(int n) {
    return std::string(static_cast<std::size_t>(n * 37 % 700), static_cast<char>('a' + n % 26));
}

/// The child: continues from the stored profile, saving numbered profiles until it is killed, and reports
/// each number on `report` after its save returned.
[[noreturn]] void SaveForever(int report) {
    PlayerProfile profile = SaverAndLoader::Load<PlayerProfile>(PlayerProfile::PLAYER_PROFILE_KEY);
    for (int n = profile.UndoAmount() + 1;; ++n) {
        profile.SetName(NameFor(n));
        profile.LevelsManager().LevelComplete(n % 50 + 1, n % 4, n);
        profile.SetUndoAmount(n); // saves
        if (write(report, &n, sizeof n) != sizeof n) {
            _exit(3);
        }
    }
}

TEST_F(ProgressTest, AProcessKilledWhileSavingLeavesTheLastOrThePreviousProfile) {
    const std::string file = (directory / Platform::PersistentData::STORE_FILE).string();
    ASSERT_TRUE(SaverAndLoader::Save(PlayerProfile::PLAYER_PROFILE_KEY, PlayerProfile{}));
    // No database connection may be carried across fork.
    Platform::PersistentData::CloseStore();
    Platform::Random::InitState(20240307);

    constexpr int kRounds = 40;
    int previous = PlayerProfile{}.UndoAmount();
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            SaveForever(fds[1]);
        }
        close(fds[1]);

        int reported = -1;
        ASSERT_EQ(read(fds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported))
            << "the child saved nothing";
        usleep(static_cast<useconds_t>(Platform::Random::Range(0, 15000)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child stopped by itself";
        for (int n = 0; read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n);) {
            reported = n;
        }
        close(fds[0]);
        EXPECT_GT(reported, previous) << "each round continues from the stored profile";

        auto store = Platform::KeyValueStore::Open(file);
        ASSERT_TRUE(store) << store.ErrorMessage();
        auto text = store.Value()->ReadString(PlayerProfile::PLAYER_PROFILE_KEY);
        ASSERT_TRUE(text && text.Value()) << "the profile is gone";
        auto profile = JsonSerializer::Deserialize<PlayerProfile>(*text.Value());
        ASSERT_TRUE(profile) << profile.ErrorMessage() << "\n" << *text.Value();
        int stored = profile.Value().UndoAmount();
        // The last reported save was committed; the one after it may have been committed unreported.
        EXPECT_TRUE(stored == reported || stored == reported + 1) << stored << " after report " << reported;
        EXPECT_EQ(profile.Value().Name(), NameFor(stored).empty() ? "Guest" : NameFor(stored));
        previous = stored;
    }
    EXPECT_GT(previous, kRounds) << "the children saved repeatedly";
}

} // namespace
