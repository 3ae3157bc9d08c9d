/*
 * Checks when the map asks for an endless level and when the control for it appears. A fake maker
 * sits in the service container: the map hands it the wanted number through Prepare, and the test
 * decides through Finish when that level counts as ready. Progress is set before the map opens,
 * and the control is then read from the screen.
 */
#include "progress/logic/endless_levels.h"
#include "progress/logic/services/saver_and_loader.h"
#include "tests/screens/map_fixture.h"
#include "tests/testing/source_tree.h"

#include <fstream>
#include <iterator>
#include <set>
#include <vector>

namespace {

/// Endless levels made on request, ready once `Finish` is called.
struct FakeEndlessLevels : Oozeway::Logic::IEndlessLevels {
    // Keeps repeated requests, so comparing it with a one-element vector also proves that the
    // level was asked for only once.
    std::vector<std::int32_t> prepared;
    std::set<std::int32_t> ready;

    bool Ready(std::int32_t number) const override { return ready.contains(number); }
    void Prepare(std::int32_t number) override { prepared.push_back(number); }
    void Finish(std::int32_t number) {
        // The popup reads the level's sweets from its file, as it does for a designed level.
        std::ifstream file(Oozeway::Testing::SourcePath("content/levels/Level1.json"), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        Oozeway::Logic::Services::SaverAndLoader::SaveToData("Level" + std::to_string(number), text);
        ready.insert(number);
    }
};

struct EndlessButtonTest : MapTest {
    std::shared_ptr<FakeEndlessLevels> levels = std::make_shared<FakeEndlessLevels>();
    void SetUp() override {
        MapTest::SetUp();
        // Registered before a test calls OpenMap, so the fake is in place when the scene loads.
        Framekit::Services::Container::AddOrReplace(levels);
    }
};

TEST_F(EndlessButtonTest, BeforeTheLastDesignedLevelIsWonNothingIsMadeOrShown) {
    // One short of 99, the last designed level.
    WonUpTo(98);
    OpenMap();
    EXPECT_EQ(Visible("Endless"), nullptr);
    EXPECT_TRUE(levels->prepared.empty());
}

TEST_F(EndlessButtonTest, AfterLevel99TheNextEndlessLevelIsMadeAndItsControlShowsOnceReadyAndOpensItsPopup) {
    WonUpTo(99);
    OpenMap();
    EXPECT_EQ(levels->prepared, std::vector<std::int32_t>{100});
    EXPECT_EQ(Visible("Endless"), nullptr) << "hidden until the level is there";
    levels->Finish(100);
    // The fake sends no signal, so the control can learn of the level only by asking Ready again
    // in a later frame.
    host->RunFrame();
    ASSERT_NE(Visible("Endless"), nullptr);
    EXPECT_EQ(TextOf("Endless"), "Endless 100");
    ASSERT_TRUE(Tap("Endless"));
    host->RunSeconds(0.5);
    EXPECT_TRUE(TextOf("LevelStartPopup").starts_with("lvl 100 ")) << TextOf("LevelStartPopup");
}

TEST_F(EndlessButtonTest, AfterAnEndlessWinTheNextNumberFollows) {
    WonUpTo(99);
    profile->LevelsManager().LevelComplete(100, 2, 10);
    profile->SetLastLevelIndex(100);
    // Ready before the map opens, so the control shows without a further frame; the map is still
    // expected to call Prepare for it.
    levels->Finish(101);
    OpenMap();
    EXPECT_EQ(levels->prepared, std::vector<std::int32_t>{101});
    EXPECT_EQ(TextOf("Endless"), "Endless 101");
}

} // namespace
