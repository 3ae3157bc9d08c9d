/*
 * Checks how a profile gains energy with time, how its setters bound and store values, and how the
 * restore time is turned into text and back. UpdateEnergy compares the restore time with the wall
 * clock, adds a point per whole hour up to the cap, saves, and arms one delayed call on the
 * engine's scheduler that checks again later. Tests therefore move the pinned wall clock and the
 * engine's time together through Pass. The one that uses ProgressTest directly has no engine and
 * sees the restore without the delayed call.
 */
#include "platform/core/log.h"
#include "platform/host/headless_host.h"
#include "progress/data/serialization/json_serializer.h"
#include "progress/logic/player_profile.h"
#include "progress/logic/services/saver_and_loader.h"
#include "tests/progress/progress_fixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <optional>

using namespace std::chrono_literals;
using Data::Serialization::JsonSerializer;
using Oozeway::Logic::PlayerProfile;
using Oozeway::Logic::Services::SaverAndLoader;

namespace {

struct ProfileEnergyTest : ProgressTest {
    /// Lets `seconds` pass on the wall clock and on the engine's real-time clock together, in one frame.
    void Pass(std::chrono::milliseconds duration) {
        // The wall clock moves first, because a check that comes due in the frame reads it to set
        // the new restore time.
        Platform::Clock::Advance(duration);
        host.GetEngine().RunFrame(std::chrono::duration<double>(duration).count());
    }
    static PlayerProfile Stored() {
        return SaverAndLoader::Load<PlayerProfile>(PlayerProfile::PLAYER_PROFILE_KEY);
    }

    Platform::HeadlessHost host;
};

// Whole hours count and the remainder is dropped: 179 minutes from energy 1 give 2 points, so 3,
// and the clock restarts at now, not 59 minutes ago. Under an hour neither energy nor clock moves,
// and the check is armed for what is left, 1800 s after 30 minutes. 600 minutes would lead from 4
// to 14, so the cap of 5 holds.
TEST_F(ProfileEnergyTest, UpdateEnergyRestoresPerWholeHourCapsAndArmsTheNextCheck) {
    struct Case {
        const char* name;
        std::optional<std::chrono::seconds> restoredAgo; // none: the restore never ran
        int energy;
        int expectedEnergy;
        bool clockRestarts;
        std::chrono::seconds nextCheck;
    };
    const Case cases[] = {
        {"new profile", std::nullopt, 15, 5, true, 3600s},
        {"2 h 59 min", 179min, 1, 3, true, 3600s},
        {"30 min", 30min, 2, 2, false, 1800s},
        {"59 min 59 s", 3599s, 3, 3, false, 1s},
        {"cap", 600min, 4, 5, true, 3600s},
        {"full, an hour", 60min, 5, 5, true, 3600s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case moved the clock on, so it is pinned again.
        Platform::Clock::Pin(PinnedNow());
        host.GetEngine().GetTime().timeScale =
            0; // the check runs in real time: a paused game does not delay it
        PlayerProfile profile;
        TimePoint restore = PinnedNow();
        if (c.restoredAgo) {
            restore = PinnedNow() - *c.restoredAgo;
            profile.SetLastEnergyRestoreTime(restore);
            profile.SetEnergyAmount(c.energy);
        }
        int expectedEnergy = c.expectedEnergy;
        std::chrono::seconds nextCheck = c.nextCheck;

        profile.UpdateEnergy();
        EXPECT_EQ(profile.EnergyAmount(), expectedEnergy);
        TimePoint restoredAt = c.clockRestarts ? PinnedNow() : restore;
        EXPECT_EQ(profile.LastEnergyRestoreTime(), restoredAt);
        EXPECT_TRUE(Stored() == profile) << "UpdateEnergy saves";
        // Still one after several cases, because the profile of the case before cancelled its
        // check when it was destroyed.
        EXPECT_EQ(host.GetEngine().GetScheduler().PendingCalls(), 1u);

        // Just before the check nothing changes; at it, one more point comes and the clock restarts.
        Pass(std::chrono::duration_cast<std::chrono::milliseconds>(nextCheck) - 1ms);
        // In the case of 59 min 59 s this is 999 ms later with energy still 3; the next
        // millisecond completes the hour and gives 4.
        EXPECT_EQ(profile.EnergyAmount(), expectedEnergy);
        EXPECT_EQ(profile.LastEnergyRestoreTime(), restoredAt);
        Pass(1ms);
        EXPECT_EQ(profile.EnergyAmount(), std::min(expectedEnergy + 1, PlayerProfile::FULL_ENERGY));
        EXPECT_EQ(profile.LastEnergyRestoreTime(), Platform::Clock::UtcNow());
        EXPECT_EQ(host.GetEngine().GetScheduler().PendingCalls(), 1u) << "the check re-arms itself";
        EXPECT_TRUE(Stored() == profile);
    }
}

TEST_F(ProfileEnergyTest, OnlyOneCheckIsPendingAndADroppedProfileCancelsItsOwn) {
    {
        PlayerProfile profile;
        profile.UpdateEnergy();
        profile.UpdateEnergy();
        profile.Init();
        host.RunFrame();
        EXPECT_EQ(host.GetEngine().GetScheduler().PendingCalls(), 1u);
        PlayerProfile copy = profile;
        host.RunFrame();
        EXPECT_EQ(host.GetEngine().GetScheduler().PendingCalls(), 1u) << "a copy does not inherit the check";
    }
    std::string stored = SaverAndLoader::Load(PlayerProfile::PLAYER_PROFILE_KEY, "");
    // Two hours are twice the check's delay, so a check that outlived its profile would have fired
    // and saved by now.
    Pass(7200s);
    EXPECT_EQ(host.GetEngine().GetScheduler().PendingCalls(), 0u);
    EXPECT_EQ(SaverAndLoader::Load(PlayerProfile::PLAYER_PROFILE_KEY, ""), stored);
}

TEST_F(ProgressTest, WithoutAnEngineUpdateEnergyStillRestoresAndSaves) {
    ASSERT_FALSE(Platform::Engine::HasCurrent());
    PlayerProfile profile;
    // 125 minutes hold two whole hours, so energy goes from 0 to 2 in the call itself.
    profile.SetLastEnergyRestoreTime(PinnedNow() - 125min);
    profile.SetEnergyAmount(0);
    profile.UpdateEnergy();
    EXPECT_EQ(profile.EnergyAmount(), 2);
    EXPECT_EQ(SaverAndLoader::Load<PlayerProfile>(PlayerProfile::PLAYER_PROFILE_KEY).EnergyAmount(), 2);
}

TEST_F(ProfileEnergyTest, AStoredEnergyAboveTheCapStaysUntilAWriteOrARestoreCapsIt) {
    // The text has no energyAmount, so the constructor's 15 stays, above the cap of 5.
    auto read =
        JsonSerializer::Deserialize<PlayerProfile>(R"({"lastEnergyRestore":"03/07/2024 08:35:02.045"})");
    ASSERT_TRUE(read);
    PlayerProfile profile = read.Value();
    profile.UpdateEnergy();
    EXPECT_EQ(profile.EnergyAmount(), 15) << "30 minutes: no restore, nothing caps";
    Pass(1800s);
    EXPECT_EQ(profile.EnergyAmount(), 5) << "the restore caps";
}

TEST_F(ProfileEnergyTest, AnUnreadableOrUnreasonableRestoreTimeCountsAsNowAndIsReplacedByUpdateEnergy) {
    // Before 2000, or more than a day ahead of now, no restore can have happened: a clock set wrong or a
    // damaged text. "01/01/1600" used to wrap round to a day in 2184 and stop restores for good.
    for (const char* stored : {"yesterday", "01/01/1600 00:00:00.000", "12/31/1999 23:59:59.999",
                               "03/08/2024 09:05:12.046", "12/31/9999 23:59:59.999"}) {
        SCOPED_TRACE(stored);
        Platform::Clock::Pin(PinnedNow());
        auto read = JsonSerializer::Deserialize<PlayerProfile>(
            fmt::format(R"({{"lastEnergyRestore":"{0}","energyAmount":2}})", stored));
        ASSERT_TRUE(read);
        PlayerProfile profile = read.Value();
        EXPECT_EQ(profile.LastEnergyRestoreTime(), PinnedNow());
        // With now ten seconds later the latest accepted time is 03/08/2024 09:05:12.045, so the
        // fourth text, ending in .046, is still one millisecond too far ahead.
        Platform::Clock::Advance(10s);
        // An unusable time is answered with the present at each reading, so it moves along with
        // the clock until UpdateEnergy writes a real one.
        EXPECT_EQ(profile.LastEnergyRestoreTime(), PinnedNow() + 10s) << "reading leaves the text as it is";

        Platform::LogCapture log;
        profile.UpdateEnergy();
        EXPECT_EQ(log.Count(Platform::LogType::Warning), 1);
        EXPECT_EQ(profile.EnergyAmount(), 2);
        EXPECT_NE(SaverAndLoader::Load(PlayerProfile::PLAYER_PROFILE_KEY, "").find("03/07/2024 09:05:12.045"),
                  std::string::npos);
        Pass(3600s);
        EXPECT_EQ(profile.EnergyAmount(), 3) << "restores resume an hour later";
    }
    Platform::Clock::Pin(PinnedNow());
    // Both limits are inclusive: exactly one day after the pinned now, and the first moment of
    // 2000.
    for (const char* stored : {"03/08/2024 09:05:02.045", "01/01/2000 00:00:00.000"}) {
        auto read = JsonSerializer::Deserialize<PlayerProfile>(
            fmt::format(R"({{"lastEnergyRestore":"{0}"}})", stored));
        ASSERT_TRUE(read);
        EXPECT_EQ(read.Value().LastEnergyRestoreTime(), *PlayerProfile::ParseRestoreTime(stored))
            << stored << " is the last reasonable time on its side";
    }
}

TEST_F(ProfileEnergyTest, SettersClampSaveAndKeepTheBest) {
    PlayerProfile profile;
    profile.SetEnergyAmount(9);
    EXPECT_EQ(profile.EnergyAmount(), 5);
    EXPECT_EQ(Stored().EnergyAmount(), 5);
    // Only the upper end is bounded: 9 becomes 5, while -1 is kept and stored.
    profile.SetEnergyAmount(-1);
    EXPECT_EQ(profile.EnergyAmount(), -1);
    EXPECT_EQ(Stored().EnergyAmount(), -1);
    profile.SetUndoAmount(-3);
    EXPECT_EQ(Stored().UndoAmount(), -3);

    profile.SetLastLevelIndex(7);
    // SetLastLevelIndex does not lower the value, so 3 after 7 changes nothing; HardSetLevel does
    // lower it.
    profile.SetLastLevelIndex(3);
    EXPECT_EQ(profile.LastLevelIndex(), 7);
    profile.HardSetLevel(3);
    EXPECT_EQ(profile.LastLevelIndex(), 3);

    auto& levels = profile.LevelsManager();
    levels.LevelComplete(4, 2, 100);
    // Stars and score keep their best separately: 2 then 3 stars and 100 then 50 points leave 3
    // and 100. With the 30 points of level 6 the sum is 130.
    levels.LevelComplete(4, 3, 50);
    levels.LevelComplete(6, 1, 30);
    ASSERT_EQ(levels.Levels().size(), 2u);
    EXPECT_EQ(levels.Levels()[0].Stars(), 3);
    EXPECT_EQ(levels.Levels()[0].Score(), 100);
    EXPECT_EQ(levels.GetStarsForLevel(4), 3);
    EXPECT_EQ(levels.GetStarsForLevel(9), 0);
    EXPECT_EQ(profile.SingleplayerScore(), 130);

    profile.SetName("");
    EXPECT_EQ(profile.Name(), "Guest");
    profile.SetName("Ann");
    EXPECT_EQ(profile.Name(), "Ann");
}

TEST(RestoreTimeText, FormatsAndParsesUtcWithMilliseconds) {
    using namespace std::chrono;
    // The 999 microseconds check that formatting cuts off instead of rounding: the text ends in
    // .045, not .046.
    PlayerProfile::TimePoint time = sys_days(year(2024) / March / 7) + 9h + 5min + 2s + 45ms + 999us;
    EXPECT_EQ(PlayerProfile::FormatRestoreTime(time), "03/07/2024 09:05:02.045");
    EXPECT_EQ(PlayerProfile::FormatRestoreTime(sys_days(year(1999) / December / 31) + 23h + 59min + 59s),
              "12/31/1999 23:59:59.000");
    EXPECT_EQ(PlayerProfile::ParseRestoreTime("03/07/2024 09:05:02.045"), time - 999us);
    // The milliseconds may be left out when parsing, and 29 February is accepted in a leap year.
    EXPECT_EQ(PlayerProfile::ParseRestoreTime("02/29/2024 00:00:00"), sys_days(year(2024) / February / 29));
    // Years far from today read as themselves, not wrapped round through nanoseconds since 1970 (which
    // hold only 1678 to 2262).
    const auto dayOf = [](const char* text) -> std::optional<year_month_day> {
        auto parsed = PlayerProfile::ParseRestoreTime(text);
        return parsed ? std::optional(year_month_day{floor<days>(*parsed)}) : std::nullopt;
    };
    EXPECT_EQ(dayOf("01/01/1600 00:00:00.000"), year(1600) / January / 1);
    EXPECT_EQ(dayOf("12/31/9999 23:59:59.999"), year(9999) / December / 31);
    EXPECT_EQ(dayOf("01/01/0000 00:00:00"), year(0) / January / 1);
    auto last = PlayerProfile::ParseRestoreTime("12/31/9999 23:59:59.999");
    ASSERT_TRUE(last);
    EXPECT_EQ(*last - floor<days>(*last), 23h + 59min + 59s + 999ms);
    // Out-of-range parts, days the month does not have, missing leading zeros, other separators
    // and letters among the digits are refused rather than corrected.
    for (const char* bad : {"", "yesterday", "13/01/2024 00:00:00.000", "02/30/2024 00:00:00.000",
                            "03/07/2024 24:00:00.000", "03/07/2024 09:60:00.000", "3/7/2024 09:05:02.045",
                            "03-07-2024 09:05:02.045", "03/07/2024 09:05:02.04x"}) {
        EXPECT_FALSE(PlayerProfile::ParseRestoreTime(bad).has_value()) << bad;
    }
    EXPECT_EQ(PlayerProfile::ParseRestoreTime("01/01/2261 00:00:00"), sys_days(year(2261) / January / 1));
    EXPECT_EQ(dayOf("12/31/2320 23:59:59"), year(2320) / December / 31);
}

} // namespace
