/*
 * Checks that a grid with its paths can be written as text or JSON and that the text can be read
 * back. The fixture builds one small level by hand, which the writing tests compare character by
 * character and the reading test sends through ParseGridText. Generated teleport levels then make
 * the same trip and are solved again, which shows that the text keeps what matters for play. A
 * table of faulty texts fixes the error messages.
 */
#include "generation/fixed_level_grid.h"
#include "generation/level_grid_format.h"
#include "generation/short_path_manager.h"
#include "generation/teleport_level_generator.h"
#include "platform/core/random.h"
#include "tests/generation/grid_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace Oozeway::Logic::LevelGenerator;
using Oozeway::Helpers::IntVector2;
using Oozeway::Logic::Slimes::SlimeColor;

// A blue slime from (1, 1) up to its exit at (1, 6), a wall, a trap and a teleport pair.
class SmallLevel : public ::testing::Test {
protected:
    SmallLevel() : grid(MakeFreeGrid()) {
        // The start and the exit need coloured cells, so these replace the grid's own cells, while
        // the wall and the trap below only change the type of a cell already there.
        auto start = std::make_shared<ColoredLogicCell>(SlimeColor::Blue);
        start->SetCellType(CellType::Start);
        grid[1][1] = start;
        auto exit = std::make_shared<ColoredLogicCell>(SlimeColor::Blue);
        exit->SetCellType(CellType::Exit);
        // The slime arrives moving up, so the exit is open towards the square below it.
        exit->SetDirection({0, -1});
        grid[1][6] = exit;
        grid[5][5]->SetCellType(CellType::Obstacle);
        grid[6][2]->SetCellType(CellType::Trap);
        grid[2][3] = std::make_shared<TeleportLogicCell>();
        grid[4][7] = std::make_shared<TeleportLogicCell>();
        Oozeway::Testing::Link(grid, {2, 3}, {4, 7});
    }

    LogicGrid grid;
    SlimePath path{{1, 1}, {1, 6}};
};

TEST_F(SmallLevel, TextShowsTheTopRowFirstAndOnePathLinePerSlime) {
    // A lower-case letter is a start and its capital the exit of the same colour. Rows run from y
    // = 8 down to 0, so the teleport at (4, 7) shows up in the second line, fifth character.
    EXPECT_EQ(GridToText(grid, {&path}), "........\n"
                                         "....T...\n"
                                         ".B......\n"
                                         ".....#..\n"
                                         "........\n"
                                         "..T.....\n"
                                         "......^.\n"
                                         ".b......\n"
                                         "........\n"
                                         "path: (1,1) (1,6)\n");
}

TEST_F(SmallLevel, JsonIndexesCellsByXThenYAndListsEachPairOnce) {
    const std::string line = GridToJson(grid, {&path});
    // A level has to stay on one line so that several can be written one after another and split
    // at the line breaks.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_TRUE(line.starts_with("{\"cells\":[[\"Free\","));
    EXPECT_TRUE(line.ends_with(
        "\"slimes\":[{\"color\":\"Blue\",\"start\":[1,1],\"exit\":[1,6],\"exitDirection\":[0,-1],"
        "\"path\":[[1,1],[1,6]]}],\"teleports\":[[[2,3],[4,7]]]}"))
        << line;
    const auto json = nlohmann::json::parse(line);
    // The outer list is x with 8 columns and the inner one y with 9 squares, unlike the text,
    // which goes row by row.
    EXPECT_EQ(json["cells"].size(), 8u);
    EXPECT_EQ(json["cells"][0].size(), 9u);
    EXPECT_EQ(json["cells"][1][1], "Start");
    EXPECT_EQ(json["cells"][1][6], "Exit");
    EXPECT_EQ(json["cells"][5][5], "Obstacle");
    EXPECT_EQ(json["cells"][6][2], "Trap");
    EXPECT_EQ(json["cells"][4][7], "Teleport");
}

TEST_F(SmallLevel, TextReadsBackWithColoursExitSideAndPairs) {
    auto parsed = ParseGridText(GridToText(grid, {&path}));
    ASSERT_TRUE(parsed) << parsed.ErrorMessage();
    const LogicGrid& back = parsed.Value().grid;
    EXPECT_EQ(GridToText(back, {&path}), GridToText(grid, {&path}));
    // The drawing holds no exit direction. It comes back from the path line: the last move went
    // from (1, 1) to (1, 6), so the open side faces down.
    EXPECT_EQ(back[1][6]->Direction(), IntVector2(0, -1));
    EXPECT_EQ(dynamic_cast<const ColoredLogicCell&>(*back[1][1]).SlimeColor(), SlimeColor::Blue);
    const auto& teleport = dynamic_cast<const TeleportLogicCell&>(*back[2][3]);
    // The text marks both teleports with the same letter, and the path passes neither. They are
    // still linked to each other, and the link must lead to the cell of the new grid, hence the
    // comparison of addresses.
    EXPECT_EQ(teleport.LinkedTeleport().get(), back[4][7].get());
    EXPECT_EQ(parsed.Value().paths, std::vector<SlimePath>{path});
}

TEST(LevelGridFormat, GeneratedTeleportLevelsReadBackToTheSameShortestSolution) {
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        Platform::RandomSource random(seed);
        TeleportLevelGenerator generator(random, 6, 2, 3);
        const std::string text = GridToText(generator.CreateField(), generator.SlimePaths());
        auto parsed = ParseGridText(text);
        ASSERT_TRUE(parsed) << parsed.ErrorMessage() << "\n" << text;
        // The grid is moved out of the parse result, so from here on only the level may be used to
        // read it.
        FixedLevelGrid level(std::move(parsed.Value().grid));
        ShortPathManager tree(level, generator.Path().front());
        tree.CreateLevel(8);
        // The search runs on the grid that was read back, but its start and exit come from the
        // generator. The shortest way must still take the 6 steps requested; a lost wall or a
        // wrong teleport pair could change that number.
        EXPECT_EQ(tree.GetMinNodeDepth(generator.Path().back()), 6) << text;
    }
}

TEST(LevelGridFormat, BadTextIsRejectedWithAReason) {
    // Seven empty lines stand for y = 8 down to 2, and the cases add the rest, so a fault in the
    // ninth line is reported at y = 0. A line takes 9 characters with its line break, which is why
    // substr(9) in the last case drops exactly one.
    const std::string rows = "........\n........\n........\n........\n........\n........\n........\n";
    const struct {
        std::string text;
        std::string reason;
    } cases[] = {
        {rows + "........\n", "the grid has 8 lines, not 9"},
        {rows + "........\n.......\n", "line 9: a grid line has 8 characters, not 7"},
        {rows + "........\n...x....\n", "unknown cell 'x' at (3,0); use . # ^ T r g b y R G B Y"},
        {rows + "........\n.r..R...\n", "exit (4,0) needs the path line that ends on it (its open side)"},
        {rows + "........\n.r..R...\npath: (1,0) (4,0\n",
         "line 10: a path line lists positions as (x,y) (x,y) ..."},
        {rows + "........\n.r..R...\npath: (1,0) (9,0)\n", "line 10: (9,0) is outside the 8 x 9 grid"},
        {rows + "..T.....\n.T..T...\n", "teleports (1,0) and (4,0) share a row or column"},
        {rows + "..T.....\n.....T..\n" + "path: (0,0)\n" + "........\n",
         "line 11: grid lines must come before the path lines"},
        {"......T.\n" + rows.substr(9) + "..T.....\n.....T..\n",
         "teleport (5,0) has no partner; a path must pass it"},
    };
    // The whole message is compared, including the line number or position, because that is what
    // leads the author of a level to the mistake.
    for (const auto& c : cases) {
        auto parsed = ParseGridText(c.text);
        ASSERT_FALSE(parsed) << c.reason;
        EXPECT_EQ(parsed.ErrorMessage(), c.reason);
    }
}

} // namespace
