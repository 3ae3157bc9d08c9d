/*
 * Follows level files from reading to play: a level is saved as data, found through the player
 * profile's level number and built into a field whose cells, exits and slimes are inspected.
 * Another test drives the input field that sets that number, and the last reads and writes the
 * hints of a level file. Load with nullopt names no level, so the profile has to be set before it.
 */
#include "full_level_fixture.h"
#include "gameplay/elements/exit.h"
#include "gameplay/elements/obstacle.h"
#include "gameplay/level/level_selecter.h"
#include "platform/scene/engine.h"
#include "progress/logic/services/saver_and_loader.h"

using namespace Oozeway::Testing;
using Oozeway::Helpers::IntVector2;
using Oozeway::Logic::PlayerProfile;
using Oozeway::Logic::GameField::Exit;
using Oozeway::Logic::GameField::Obstacle;
using Oozeway::Logic::Services::SaverAndLoader;
using Oozeway::Logic::Slimes::SlimeColor;

TEST_F(FullLevelTest, TheProfilesLevelIsReadFromItsFileExitsAreFoundInsideTheirObjectsAndNotPlaced) {
    // The strings run from y = 0 upwards; capitals are slimes and small letters the sweets. G is
    // at (0, 0), R at (7, 0) and the red sweet at (0, 3). The second argument is the number of
    // steps.
    auto level = Picture(Rows({"G......R", "........", "........", "r......g"}), 12);
    ASSERT_TRUE(SaverAndLoader::SaveToData("Level7", level.ToJson()));
    UseProfile(7);
    ASSERT_TRUE(Load(std::nullopt));
    EXPECT_TRUE(log.Contains(Platform::LogType::Warning, "levelIndex - 7"));
    EXPECT_EQ(Initializer().LevelData().Steps, 12);

    std::vector<SlimeColor> slimes;
    for (auto* slime : Initializer().GetSlimes()) {
        slimes.push_back(slime->Color());
    }
    EXPECT_EQ(slimes, (std::vector<SlimeColor>{SlimeColor::Green, SlimeColor::Red})) << "items' order";
    std::vector<Exit*> exits = Initializer().GetExits();
    ASSERT_EQ(exits.size(), 2u);
    // Compares the two with each other, so the test does not rest on the order of the exits.
    EXPECT_NE(exits[0]->Color(), exits[1]->Color());
    for (Exit* exit : exits) {
        EXPECT_NE(exit->GameObject().GetTransform().Parent(), &session->Scene().FieldRoot()->GetTransform())
            << "the exit sits inside its exit object";
    }

    // The cell of a sweet holds its wall piece (the exit object's own placeable), never the nested exit.
    auto* holder = GetField().GetCell(0, 3).CurrentPlaceble();
    ASSERT_NE(holder, nullptr);
    EXPECT_NE(dynamic_cast<Obstacle*>(holder), nullptr);
    for (auto* cell : GetField().Cells()) {
        EXPECT_EQ(dynamic_cast<Exit*>(cell->CurrentPlaceble()), nullptr);
    }
    // The slime is cast to IPlaceable so that both sides are pointers to the same base.
    EXPECT_EQ(GetField().GetCell(7, 0).CurrentPlaceble(),
              dynamic_cast<Oozeway::Logic::GameField::IPlaceable*>(&SlimeOf(SlimeColor::Red)));

    // Up raises y: from (7, 0) the red slime slides through (7, 1) to (7, 2), where the wall piece
    // of the green sweet at (7, 3) stops it.
    Swipe(7, 0, Up);
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(7, 2)) << "the level plays";
}

TEST_F(FullLevelTest, WithoutItsFileOrWithoutAProfileNoLevelStarts) {
    UseProfile(3);
    EXPECT_FALSE(Load(std::nullopt));
    EXPECT_TRUE(
        log.Contains(Platform::LogType::Error,
                     "CustomLevelInitializer: level file 'Level3.json' is missing or empty: its download "
                     "failed"));
    EXPECT_TRUE(Initializer().GetSlimes().empty());

    // Takes the profile away as well, so there is no level number to start from.
    Framekit::Services::Container::Clear();
    EXPECT_FALSE(Load(std::nullopt));
}

TEST_F(FullLevelTest, TheLevelSelecterClampsTheTypedLevelSavesAndOpensTheMap) {
    engineHost = std::make_unique<Platform::HeadlessHost>();
    Platform::Engine& engine = engineHost->GetEngine();
    int maps = 0;
    engine.Scenes().RegisterScene("Map", [&maps] { ++maps; });
    Platform::SceneObject& controls = engine.CreateObject("Controls");
    engine.DontDestroyOnLoad(controls); // the map replaces the scene
    auto& selecter = controls.AddComponent<LevelSelecter>();
    auto& field = engine.CreateObject("Input", &controls.GetTransform()).AddComponent<Platform::InputField>();
    selecter.lvl = Platform::Ref<Platform::InputField>(field);
    PlayerProfile& player = UseProfile(2, 5);

    struct Case {
        const char* text;
        int lastLevel;
    };
    // The stored index is the typed number less one, held between 1 and 199: 12 gives 11 and 500
    // gives 199, while 1, 0 and -3 end at 1. Each case also opens the map, which is why five are
    // counted below.
    for (Case c : {Case{"12", 11}, Case{"1", 1}, Case{"0", 1}, Case{"500", 199}, Case{"-3", 1}}) {
        SCOPED_TRACE(c.text);
        field.SetText(c.text);
        selecter.SetLevel();
        EXPECT_EQ(player.LastLevelIndex(), c.lastLevel);
        EXPECT_EQ(SaverAndLoader::Load<PlayerProfile>(PlayerProfile::PLAYER_PROFILE_KEY).LastLevelIndex(),
                  c.lastLevel)
            << "saved";
    }
    EXPECT_EQ(maps, 5);
    // The last case above left index 1, which these texts must not change; 7a and 1.5 show that a
    // leading number is not enough.
    for (const char* bad : {"", "abc", "7a", "1.5"}) {
        field.SetText(bad);
        selecter.SetLevel();
        EXPECT_EQ(player.LastLevelIndex(), 1) << bad;
    }
    EXPECT_EQ(maps, 5) << "a text that is no whole number changes nothing";
}

TEST(LevelFileHints, AreReadWrittenAndCheckedAgainstTheItems) {
    auto level = Logic::LevelGeneration::LevelPicture::Parse(Rows({"R.......", "r......."}));
    ASSERT_TRUE(level.Ok());
    auto data = level.Value();
    // Item index 1 is valid because the level has a slime and a sweet, hence items 0 and 1. The
    // second hint, empty in both parts, must survive the round trip too.
    data.Hints = {{"Slide up", {{SlimeColor::Red, {0, 1}, {1}}}}, {"", {}}};
    auto text = data.ToJson();
    EXPECT_NE(text.find("\"Hints\""), std::string::npos);
    auto back = Logic::LevelGeneration::FieldData::FromJson(text);
    ASSERT_TRUE(back.Ok()) << back.ErrorMessage();
    ASSERT_EQ(back.Value().Hints.size(), 2u);
    EXPECT_EQ(back.Value().Hints[0].text, "Slide up");
    EXPECT_EQ(back.Value().Hints[0].colorPosition[0].slimeColor, SlimeColor::Red);
    EXPECT_EQ(back.Value().Hints[0].colorPosition[0].position, IntVector2(0, 1));
    EXPECT_EQ(back.Value().Hints[0].colorPosition[0].obstaclesToHide, std::vector<int>{1});
    EXPECT_EQ(Logic::LevelGeneration::FieldData{}.ToJson().find("Hints"), std::string::npos)
        << "a level without hints is written as before";

    // Holds one item, so 0 is the one valid index; the last case below uses 1, just past it.
    std::string items =
        R"("FieldItems":[{"PrefabPath":"FieldElements/Star","RectTransformData":{"AnchoredPosition":{"x":40,"y":40}}}])";
    struct Case {
        std::string hints;
        const char* error;
    };
    // Errors inside a hint begin with the path to the entry, with indices from 0. The later cases
    // leave out 'text', and their messages still concern the colour position alone.
    const std::vector<Case> cases{
        {R"("Hints":{})", "'Hints' must be an array"},
        {R"("Hints":[{"text":3,"colorPosition":[]}])", "Hints[0]: 'text' must be a string"},
        {R"("Hints":[{"text":"a"}])", "Hints[0]: 'colorPosition' must be an array"},
        {R"("Hints":[{"colorPosition":[{"slimeColor":"Pink","position":{"x":0,"y":0}}]}])",
         "Hints[0].colorPosition[0]: 'slimeColor' must be a colour name (Red, Green, Blue, Yellow)"},
        {R"("Hints":[{"colorPosition":[{"slimeColor":"Red","position":{"x":0.5,"y":0}}]}])",
         "Hints[0].colorPosition[0]: 'position': 'x' must be a whole number"},
        {R"("Hints":[{"colorPosition":[{"slimeColor":"Red","position":{"x":0,"y":0},"obstaclesToHide":[1]}]}])",
         "Hints[0].colorPosition[0]: 'obstaclesToHide' holds 1, which is no item index"},
    };
    for (const Case& c : cases) {
        auto read = Logic::LevelGeneration::FieldData::FromJson("{" + items + "," + c.hints + "}");
        ASSERT_FALSE(read.Ok()) << c.hints;
        EXPECT_EQ(read.ErrorMessage(), c.error);
    }
    // Besides the extra key, this input leaves out 'text' and 'obstaclesToHide' and is still
    // accepted, so both are optional.
    auto unknown = Logic::LevelGeneration::FieldData::FromJson(
        "{" + items +
        R"(,"Hints":[{"colorPosition":[{"slimeColor":"Red","position":{"x":0,"y":0},"extra":1}]}]})");
    EXPECT_TRUE(unknown.Ok()) << "unknown keys are ignored";
}
