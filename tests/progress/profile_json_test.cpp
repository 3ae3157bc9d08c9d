/*
 * Pins the JSON text in which a profile is stored and the way that text is read back. Profiles go
 * through SaverAndLoader under one key or straight through JsonSerializer, and are then compared
 * as text or with the profile's own equality. The expected strings fix the order of the keys as
 * well as their values. Reading treats a missing key, a null and a wrong type differently: the
 * default stays, the member becomes zero or null, or the whole read fails with a message.
 */
#include "platform/core/log.h"
#include "progress/data/serialization/json_serializer.h"
#include "progress/logic/player_profile.h"
#include "progress/logic/services/saver_and_loader.h"
#include "tests/progress/progress_fixture.h"

#include <gtest/gtest.h>

using Data::Serialization::JsonSerializer;
using Oozeway::Data::Levels::LevelData;
using Oozeway::Logic::PlayerProfile;
using Oozeway::Logic::UserSegments;
using Oozeway::Logic::Services::SaverAndLoader;

namespace {

struct ProfileJsonTest : ProgressTest {
    static PlayerProfile Read(const std::string& text) {
        auto read = JsonSerializer::Deserialize<PlayerProfile>(text);
        // EXPECT, since an ASSERT cannot be used in a function that returns a value; a failed read
        // is recorded and the test goes on with a new profile.
        EXPECT_TRUE(read) << text << " -> " << (read ? "" : read.ErrorMessage());
        return read ? read.Value() : PlayerProfile{};
    }
    static std::string StoredText() { return SaverAndLoader::Load(PlayerProfile::PLAYER_PROFILE_KEY, ""); }
};

TEST_F(ProfileJsonTest, AFreshProfileIsStoredInTheDocumentedForm) {
    PlayerProfile profile;
    profile.SaveProfile();
    EXPECT_EQ(
        StoredText(),
        R"({"Segment":null,"LevelIncreased":false,"CurrentLevelIndex":0,"isMusicOn":true,"isSoundOn":true,)"
        R"("freeSlimeDestroyerUsed":false,"lastLevelIndex":0,"restartLevelCount":0,"energyAmount":15,)"
        R"("undoAmount":5,"lastEnergyRestore":null,"name":"Guest","levelsManager":{"levels":[]},)"
        R"("seenTutorials":[]})");
}

TEST_F(ProfileJsonTest, AProfileWithASegmentAndTwoLevelsIsStoredInTheDocumentedForm) {
    PlayerProfile profile;
    profile.SetSegment(UserSegments::B);
    profile.SetLevelIncreased(true);
    profile.SetCurrentLevelIndex(3);
    profile.SetIsMusicOn(false);
    profile.SetFreeDestroyerSlimeUsed(true);
    profile.SetLastLevelIndex(2);
    // The two escaped bytes are one UTF-8 letter, expected unchanged in the text, while the
    // quotation marks get a backslash.
    profile.SetName("Zo\xC3\xAB \"Z\"");
    profile.SetLastEnergyRestoreTime(PinnedNow());
    // Level 2 is completed before level 1 and is stored first: the list keeps the order of
    // completion, not of index.
    profile.LevelsManager().LevelComplete(2, 1, 40);
    profile.LevelsManager().LevelComplete(1, 3, 120);
    profile.MarkTutorialSeen(1);
    profile.SetUndoAmount(4); // saves
    EXPECT_EQ(
        StoredText(),
        R"({"Segment":"B","LevelIncreased":true,"CurrentLevelIndex":3,"isMusicOn":false,"isSoundOn":true,)"
        R"("freeSlimeDestroyerUsed":true,"lastLevelIndex":2,"restartLevelCount":0,"energyAmount":15,)"
        R"("undoAmount":4,"lastEnergyRestore":"03/07/2024 09:05:02.045","name":"Zo)"
        "\xC3\xAB"
        R"( \"Z\"","levelsManager":{"levels":[{"index":2,"stars":1,"score":40},)"
        R"({"index":1,"stars":3,"score":120}]},"seenTutorials":[1]})");
}

TEST_F(ProfileJsonTest, SaveThenLoadGivesAnEqualProfileWithTheLevelsInOrder) {
    PlayerProfile profile;
    profile.SetSegment(UserSegments::A);
    profile.SetCurrentLevelIndex(9);
    profile.SetIsSoundOn(false);
    profile.SetRestartLevelCount(2);
    profile.HardSetLevel(8);
    profile.SetLastEnergyRestoreTime(PinnedNow() - std::chrono::minutes(30));
    // Unsorted indexes show whether saving or loading reorders the list. Level 9 gets 9 % 4 = 1
    // star and 90 points and must come back third.
    for (int level : {5, 2, 9, 1}) {
        profile.LevelsManager().LevelComplete(level, level % 4, level * 10);
    }
    profile.SetEnergyAmount(-1); // saves
    auto loaded = SaverAndLoader::Load<PlayerProfile>(PlayerProfile::PLAYER_PROFILE_KEY);
    EXPECT_TRUE(loaded == profile);
    std::vector<int> order;
    for (const LevelData& level : loaded.LevelsManager().Levels()) {
        order.push_back(level.Index());
    }
    EXPECT_EQ(order, (std::vector<int>{5, 2, 9, 1}));
    EXPECT_EQ(loaded.LevelsManager().Levels()[2], LevelData(9, 1, 90));
    EXPECT_EQ(loaded.EnergyAmount(), -1);
}

TEST_F(ProfileJsonTest, ReadingIgnoresUnknownKeysAndKeepsDefaultsForMissingOnes) {
    PlayerProfile read = Read(R"({"unknown":1,"nested":{"x":[1,{"y":null}]},"undoAmount":2,)"
                              R"("levelsManager":{"levels":[{"score":7,"index":4,"extra":true}],"more":0},)"
                              R"("lastEnergyRestore":"03/07/2024 08:00:00.000"})");
    PlayerProfile expected;
    expected.SetUndoAmount(2);
    // From 09:05:02.045 back by 65 minutes, 2 seconds and 45 milliseconds is 08:00:00.000, the
    // time in the text.
    expected.SetLastEnergyRestoreTime(PinnedNow() - std::chrono::minutes(65) - std::chrono::seconds(2) -
                                      std::chrono::milliseconds(45));
    // The level in the text has no stars, which reads as 0.
    expected.LevelsManager().LevelComplete(4, 0, 7);
    EXPECT_TRUE(read == expected);
    EXPECT_EQ(read.EnergyAmount(), 15) << "a missing energyAmount keeps the constructor's 15";
    EXPECT_EQ(read.Name(), "Guest");
    EXPECT_TRUE(read.IsMusicOn());
}

// A segment reads as its name or its number but is written as a name. A number without a name,
// such as 7, is kept in memory and written as null, so it does not survive a save.
TEST_F(ProfileJsonTest, SegmentReadsANameANumberOrNull) {
    struct Case {
        const char* json;
        int segment;
        const char* written;
    };
    const Case cases[] = {
        {R"({"Segment":"A"})", 1, R"("Segment":"A")"},
        {R"({"Segment":2})", 2, R"("Segment":"B")"},
        {R"({"Segment":1})", 1, R"("Segment":"A")"},
        {R"({"Segment":null})", 0, R"("Segment":null)"},
        {R"({"Segment":0})", 0, R"("Segment":null)"},
        {R"({"Segment":7})", 7, R"("Segment":null)"},
        {R"({})", 0, R"("Segment":null)"},
    };
    for (const Case& c : cases) {
        PlayerProfile read = Read(c.json);
        EXPECT_EQ(static_cast<int>(read.Segment()), c.segment) << c.json;
        auto text = JsonSerializer::Serialize(read);
        ASSERT_TRUE(text);
        // Segment is the first key, so the text must open with it; the comma makes sure that the
        // value ends there.
        EXPECT_TRUE(text.Value().starts_with(std::string("{") + c.written + ","))
            << c.json << " -> " << text.Value();
    }
}

TEST_F(ProfileJsonTest, SeenTutorialsAreKeptOncePerLevelAndAProfileWithoutThemHasSeenNone) {
    PlayerProfile older = Read(R"({"lastLevelIndex":30,"levelsManager":{"levels":[{"index":1}]}})");
    EXPECT_FALSE(older.IsTutorialSeen(1)) << "stored before tutorials existed: none seen";

    PlayerProfile profile;
    profile.MarkTutorialSeen(4);
    profile.MarkTutorialSeen(1);
    // Marking 4 again neither adds a second entry nor moves the first: 4, 1, 4 is stored as [4,1].
    profile.MarkTutorialSeen(4);
    profile.SaveProfile();
    EXPECT_TRUE(StoredText().ends_with(R"("seenTutorials":[4,1]})")) << StoredText();
    auto loaded = SaverAndLoader::Load<PlayerProfile>(PlayerProfile::PLAYER_PROFILE_KEY);
    EXPECT_TRUE(loaded == profile);
    EXPECT_TRUE(loaded.IsTutorialSeen(4));
    EXPECT_FALSE(loaded.IsTutorialSeen(2));
    loaded.ClearSeenTutorials();
    EXPECT_FALSE(loaded.IsTutorialSeen(1));
    // Equality takes the seen tutorials into account, so clearing them makes the profiles differ.
    EXPECT_FALSE(loaded == profile);
}

TEST_F(ProfileJsonTest, NullGivesValueMembersTheirZeroAndStringsNull) {
    PlayerProfile read = Read(R"({"isMusicOn":null,"energyAmount":null,"name":null,"levelsManager":null,)"
                              R"("lastEnergyRestore":null,"LevelIncreased":null})");
    EXPECT_FALSE(read.IsMusicOn());
    // Unlike a missing key, which leaves 15, a null sets the number to 0.
    EXPECT_EQ(read.EnergyAmount(), 0);
    // Guest is supplied on reading the name: the member itself is null, as the text written below
    // shows.
    EXPECT_EQ(read.Name(), "Guest");
    EXPECT_TRUE(read.LevelsManager().Levels().empty());
    auto text = JsonSerializer::Serialize(read);
    ASSERT_TRUE(text);
    EXPECT_NE(text.Value().find(R"("name":null)"), std::string::npos) << text.Value();
}

// A message about a bad value names the path to it, with list positions counted from 0: the second
// level's stars are levelsManager.levels[1].stars. 3000000000 is an integer but above 2147483647,
// the largest a 32-bit int holds, and is reported instead of being wrapped round.
TEST_F(ProfileJsonTest, BadTextIsAnErrorThatNamesTheProblem) {
    struct Case {
        const char* json;
        const char* mentions;
    };
    const Case cases[] = {
        {R"({"energyAmount":3,)", "not valid JSON"},
        {"", "not valid JSON"},
        {"[]", "expected a JSON object, found array"},
        {"null", "expected a JSON object, found null"},
        {R"({"energyAmount":"3"})", "energyAmount: expected an integer, found string"},
        {R"({"energyAmount":2.5})", "energyAmount: expected an integer"},
        {R"({"energyAmount":3000000000})", "energyAmount: 3000000000 is out of range"},
        {R"({"isSoundOn":1})", "isSoundOn: expected true or false"},
        {R"({"Segment":"C"})", "Segment: 'C' is not a value name"},
        {R"({"Segment":""})", "Segment: '' is not a value name"},
        {R"({"levelsManager":{"levels":[{"index":1},{"stars":"3"}]}})",
         "levelsManager.levels[1].stars: expected an integer, found string"},
        {R"({"levelsManager":[]})", "levelsManager: expected an object, found array"},
        {R"({"seenTutorials":[1,"4"]})", "seenTutorials[1]: expected an integer, found string"},
    };
    for (const Case& c : cases) {
        auto read = JsonSerializer::Deserialize<PlayerProfile>(c.json);
        ASSERT_FALSE(read) << c.json;
        EXPECT_NE(read.ErrorMessage().find(c.mentions), std::string::npos)
            << c.json << " -> " << read.ErrorMessage();
    }
}

TEST_F(ProfileJsonTest, ANameThatIsNotUtf8CannotBeWrittenAndTheStoredProfileStays) {
    PlayerProfile good;
    good.SetUndoAmount(3); // saves
    std::string before = StoredText();
    PlayerProfile bad;
    // Neither byte can occur in UTF-8, so the profile cannot be turned into JSON and the earlier
    // text stays in the store.
    bad.SetName("\xFF\xFE");
    Platform::LogCapture log;
    EXPECT_FALSE(SaverAndLoader::Save(PlayerProfile::PLAYER_PROFILE_KEY, bad));
    EXPECT_EQ(log.Count(Platform::LogType::Error), 1);
    EXPECT_EQ(StoredText(), before);
}

} // namespace
