/*
 * Checks how settings, the player profile and level files come back after being stored, damaged or
 * overwritten, and that the data holder is one shared object. Settings and the profile live under
 * keys in a single store, while level files are JSON files in the "Data" folder. For an unreadable
 * profile, Load starts a new one and keeps the old text under a time-stamped key, whereas TryLoad
 * only reports the error. The stamps follow the test clock, which lets the tests expect exact key
 * names.
 */
#include "platform/core/log.h"
#include "progress/data/data_holder_context.h"
#include "progress/economics/economics_helper.h"
#include "progress/logic/player_profile.h"
#include "progress/logic/services/saver_and_loader.h"
#include "tests/progress/progress_fixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace fs = std::filesystem;
using Oozeway::Logic::PlayerProfile;
using Oozeway::Logic::Services::SaverAndLoader;
using Platform::LogCapture;
using Platform::LogType;

namespace {

using SaverAndLoaderTest = ProgressTest;

TEST_F(SaverAndLoaderTest, ValuesLoadAsStoredOrAsTheDefault) {
    // The type of the default selects the type that is read. The same key can therefore be asked
    // for as an integer, a float or a text, and the default comes back when nothing fits.
    EXPECT_EQ(SaverAndLoader::Load("rateUs", 0), 0) << "nothing stored yet";
    EXPECT_FALSE(SaverAndLoader::HasData("rateUs"));
    EXPECT_TRUE(SaverAndLoader::Save("rateUs", 2));
    EXPECT_TRUE(SaverAndLoader::Save("volume", 0.25f));
    EXPECT_TRUE(SaverAndLoader::Save("text", "hello"));
    // After closing, the next Load has to open the store again, so the values below are read back
    // from what was written out.
    Platform::PersistentData::CloseStore(); // as after a restart
    EXPECT_EQ(SaverAndLoader::Load("rateUs", 0), 2);
    // 0.25 has an exact binary form, so comparing floats for equality holds even after a trip
    // through the store.
    EXPECT_EQ(SaverAndLoader::Load("volume", 1.0f), 0.25f);
    EXPECT_EQ(SaverAndLoader::Load("text", ""), "hello");
    EXPECT_EQ(SaverAndLoader::Load("text", 5), 5) << "a string is not an integer";
    SaverAndLoader::RemoveData("rateUs");
    EXPECT_FALSE(SaverAndLoader::HasData("rateUs"));
    EXPECT_TRUE(fs::exists(directory / Platform::PersistentData::STORE_FILE));
}

// Empty text is treated like a missing key, not like damaged JSON. That is why the log stays
// empty: no warning is given and nothing is kept aside.
TEST_F(SaverAndLoaderTest, NothingOrAnEmptyTextStoredGivesANewProfile) {
    LogCapture log;
    EXPECT_TRUE(SaverAndLoader::Load<PlayerProfile>(PlayerProfile::PLAYER_PROFILE_KEY) == PlayerProfile{});
    SaverAndLoader::Save(PlayerProfile::PLAYER_PROFILE_KEY, "");
    EXPECT_TRUE(SaverAndLoader::Load<PlayerProfile>(PlayerProfile::PLAYER_PROFILE_KEY) == PlayerProfile{});
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SaverAndLoaderTest, AStoredProfileThatIsNotJsonIsKeptAsideAndANewOneStarts) {
    // The text breaks off in the middle of a key, as a half-written profile would.
    const std::string damaged = R"({"energyAmount":3,"levelsManager":{"lev)";
    SaverAndLoader::Save(PlayerProfile::PLAYER_PROFILE_KEY, damaged);

    // This has to run before Load. Load adds the stamped copy, and the check below relies on there
    // being none yet.
    auto strict = SaverAndLoader::TryLoad<PlayerProfile>(PlayerProfile::PLAYER_PROFILE_KEY);
    ASSERT_FALSE(strict);
    EXPECT_TRUE(Platform::PersistentData::Store().KeysStartingWith("PlayerProfile.").Value().empty())
        << "TryLoad changes nothing";

    LogCapture log;
    // Load always hands back a usable profile. The single warning names the key of the copy, which
    // is how the damaged text can be found again.
    PlayerProfile loaded = SaverAndLoader::Load<PlayerProfile>(PlayerProfile::PLAYER_PROFILE_KEY);
    EXPECT_TRUE(loaded == PlayerProfile{});
    ASSERT_EQ(log.Count(LogType::Warning), 1);
    EXPECT_NE(log.Entries()[0].message.find("'PlayerProfile.corrupt-20240307T090502Z'"), std::string::npos)
        << log.Entries()[0].message;
    EXPECT_EQ(SaverAndLoader::Load("PlayerProfile.corrupt-20240307T090502Z", ""), damaged);

    loaded.UpdateEnergy(); // start-up's first save replaces the damaged text, the copy stays
    EXPECT_EQ(SaverAndLoader::Load<PlayerProfile>(PlayerProfile::PLAYER_PROFILE_KEY).EnergyAmount(), 5);
    EXPECT_EQ(SaverAndLoader::Load("PlayerProfile.corrupt-20240307T090502Z", ""), damaged);
}

// The text is valid JSON, but one field has the wrong type. The whole profile is then set aside;
// it is not loaded with only that field left at its default.
TEST_F(SaverAndLoaderTest, AStoredProfileWithAWrongKindIsKeptAsideToo) {
    SaverAndLoader::Save(PlayerProfile::PLAYER_PROFILE_KEY, R"({"energyAmount":"full"})");
    LogCapture log;
    EXPECT_TRUE(SaverAndLoader::Load<PlayerProfile>(PlayerProfile::PLAYER_PROFILE_KEY) == PlayerProfile{});
    EXPECT_EQ(log.Count(LogType::Warning), 1);
    EXPECT_EQ(SaverAndLoader::Load("PlayerProfile.corrupt-20240307T090502Z", ""),
              R"({"energyAmount":"full"})");
}

TEST_F(SaverAndLoaderTest, EveryUnreadableProfileGetsItsOwnStampedCopyAndTheNewestFiveStay) {
    // Seven damaged profiles, the last two in one second: a copy never replaces another, the oldest go.
    using namespace std::chrono_literals;
    // The clock starts at 09:05:02, so passes 0 to 5 are stamped 10:05:02 to 15:05:02. Pass 6
    // comes only 200 ms later and falls into the same second, which forces the "-2" suffix.
    for (int i = 0; i < 7; ++i) {
        Platform::Clock::Advance(i == 6 ? 200ms : 1h);
        SaverAndLoader::Save(PlayerProfile::PLAYER_PROFILE_KEY, "{damaged " + std::to_string(i));
        LogCapture quiet;
        SaverAndLoader::Load<PlayerProfile>(PlayerProfile::PLAYER_PROFILE_KEY);
    }
    auto keys = Platform::PersistentData::Store().KeysStartingWith("PlayerProfile.");
    ASSERT_TRUE(keys) << keys.ErrorMessage();
    // Collecting keys and texts in a map checks both in one comparison, whatever order the store
    // returns the keys in.
    std::map<std::string, std::string> kept;
    for (const std::string& key : keys.Value()) {
        kept[key] = SaverAndLoader::Load(key, "");
    }
    // Copies 0 and 1, stamped 10:05:02 and 11:05:02, have been removed. The suffixed copy counts
    // as newer than the one sharing its second.
    EXPECT_EQ(kept, (std::map<std::string, std::string>{
                        {"PlayerProfile.corrupt-20240307T120502Z", "{damaged 2"},
                        {"PlayerProfile.corrupt-20240307T130502Z", "{damaged 3"},
                        {"PlayerProfile.corrupt-20240307T140502Z", "{damaged 4"},
                        {"PlayerProfile.corrupt-20240307T150502Z", "{damaged 5"},
                        {"PlayerProfile.corrupt-20240307T150502Z-2", "{damaged 6"}}));
}

// A number such as 7.0 has a whole value and loads as 7, and a segment of 1.0 loads as A. Refusing
// these would cost the player all stored progress.
TEST_F(SaverAndLoaderTest, AStoredProfileWithWholeNumbersWrittenAsFractionsKeepsTheProgress) {
    SaverAndLoader::Save(PlayerProfile::PLAYER_PROFILE_KEY,
                         R"({"Segment":1.0,"CurrentLevelIndex":7.0,"lastLevelIndex":6.0,"energyAmount":5.0,)"
                         R"("levelsManager":{"levels":[{"index":6.0,"stars":3.0,"score":0.0}]}})");
    LogCapture log;
    PlayerProfile loaded = SaverAndLoader::Load<PlayerProfile>(PlayerProfile::PLAYER_PROFILE_KEY);
    EXPECT_EQ(log.Count(LogType::Warning), 0) << "not kept aside as damaged";
    EXPECT_FALSE(SaverAndLoader::HasData("PlayerProfile.corrupt"));
    EXPECT_EQ(loaded.CurrentLevelIndex(), 7);
    EXPECT_EQ(loaded.LastLevelIndex(), 6);
    EXPECT_EQ(loaded.EnergyAmount(), 5);
    EXPECT_EQ(loaded.Segment(), Oozeway::Logic::UserSegments::A);
    ASSERT_EQ(loaded.LevelsManager().Levels().size(), 1u);
    EXPECT_EQ(loaded.LevelsManager().Levels()[0].Stars(), 3);

    // 4.5 has no whole value, so it is refused, not cut to 4. The message names the field, which
    // TryLoad passes on to the caller.
    SaverAndLoader::Save(PlayerProfile::PLAYER_PROFILE_KEY, R"({"energyAmount":4.5})");
    auto refused = SaverAndLoader::TryLoad<PlayerProfile>(PlayerProfile::PLAYER_PROFILE_KEY);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.ErrorMessage().find("energyAmount: expected an integer"), std::string::npos)
        << refused.ErrorMessage();
}

// Names are given without ".json". An empty file and a missing one both read as empty text, so a
// caller can't tell Level8 from Level9 by the result.
TEST_F(SaverAndLoaderTest, LevelFilesAreReadFromTheDataFolder) {
    fs::create_directories(directory / "Data");
    std::ofstream(directory / "Data" / "Level7.json") << R"({"Steps":12})";
    std::ofstream(directory / "Data" / "Level8.json") << "";
    EXPECT_EQ(SaverAndLoader::LoadFromData("Level7"), R"({"Steps":12})");
    EXPECT_EQ(SaverAndLoader::LoadFromData("Level8"), "");
    EXPECT_EQ(SaverAndLoader::LoadFromData("Level9"), "");

    EXPECT_TRUE(SaverAndLoader::SaveToData("Level9", "{}"));
    EXPECT_EQ(SaverAndLoader::LoadFromData("Level9"), "{}");
    EXPECT_TRUE(SaverAndLoader::SaveToData("Level9", R"({"Steps":3})"));
    EXPECT_EQ(SaverAndLoader::LoadFromData("Level9"), R"({"Steps":3})");
    // Saving over an existing file must not leave a temporary neighbour behind in the data folder.
    EXPECT_FALSE(fs::exists(directory / "Data" / "Level9.json.tmp"));

    LogCapture log;
    // Names that climb out of the data folder or start at the root are refused for reading and
    // writing alike. Each of the three attempts logs one error.
    EXPECT_EQ(SaverAndLoader::LoadFromData("../store"), "");
    EXPECT_FALSE(SaverAndLoader::SaveToData("../../escape", "x"));
    EXPECT_FALSE(SaverAndLoader::SaveToData("/escape", "x"));
    EXPECT_EQ(log.Count(LogType::Error), 3);
}

TEST_F(SaverAndLoaderTest, TheDataHolderIsCreatedOnceAndFoundUnderItsInterface) {
    auto first = Data::DataHelper::GlobalData();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Framekit::Services::Container::Contains<Data::IDataHolderContext>());
    // Inventory and stores begin as not loaded, which is a different state from loaded but empty.
    EXPECT_FALSE(first->Inventory().has_value());
    EXPECT_FALSE(first->Stores().has_value());
    // The 900 coins are written through the first pointer and read through the second, which shows
    // that later callers share state and don't get a copy.
    first->SetVirtualCurrency(Data::CurrencyList{Economics::EconomicsHelper::CreateCurrency("SC", 900)});
    auto second = Data::DataHelper::GlobalData();
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->VirtualCurrency()->at(0)->Current(), 900);
}

} // namespace
