/*
 * Checks the move search on small hand-drawn grids whose results can be worked out on paper. A
 * table of slides covers borders, blockers, traps, exits and teleports; the tree tests then build
 * on those slides, expanding from a start square and comparing node counts, depths and paths. The
 * tree is constructed over a level and a start, and holds more than its root only after
 * CreateLevel. The last test exercises the node type by itself: links, walking order and removal.
 */
#include "generation/fixed_level_grid.h"
#include "generation/node.h"
#include "generation/short_path_manager.h"
#include "tests/generation/grid_fixture.h"

#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

namespace {

using namespace Oozeway::Logic::LevelGenerator;
using Oozeway::Helpers::IntVector2;
using Oozeway::Testing::DrawGrid;
using Oozeway::Testing::Link;
using Oozeway::Testing::SetExit;

constexpr std::array<std::string_view, 9> EMPTY{"........", "........", "........", "........", "........",
                                                "........", "........", "........", "........"};

// Rows are drawn from the top, so the last string is y = 0. Index 4 is the middle of nine and
// therefore y = 4 counted from either end.
std::array<std::string_view, 9> RowFour(std::string_view row) {
    auto rows = EMPTY;
    rows[4] = row;
    return rows;
}

// One slide and its expected resting square. The optional parts are applied in the order exit,
// teleports, marks, so a mark can change a cell placed earlier.
struct SlideCase {
    const char* name;
    std::array<std::string_view, 9> rows;
    std::optional<std::pair<IntVector2, IntVector2>> exit;      // square, open side
    std::optional<std::pair<IntVector2, IntVector2>> teleports; // the two ends
    std::vector<std::pair<IntVector2, CellType>> marks;         // cells set after drawing
    IntVector2 from;
    IntVector2 direction;
    IntVector2 expected;
};

TEST(ShortPathManagerSlide, FollowsTheGridRules) {
    // In the teleport cases a slime from (0, 4) meets (3, 4) and goes on from (5, 1). With nothing
    // in the way it rests on (7, 1); an obstacle on (6, 1) leaves it no move from the partner, so
    // it stays on (2, 4). A trap on (7, 1) cancels the slide from the partner, which has the same
    // effect.
    const IntVector2 right(1, 0);
    const std::vector<SlideCase> cases{
        {"free slide ends at the border", EMPTY, {}, {}, {}, {0, 4}, right, {7, 4}},
        {"a move against the border goes nowhere", EMPTY, {}, {}, {}, {0, 4}, {-1, 0}, {0, 4}},
        {"an obstacle stops it in front", RowFour(".....#.."), {}, {}, {}, {0, 4}, right, {4, 4}},
        {"a start square blocks", RowFour(".....s.."), {}, {}, {}, {0, 4}, right, {4, 4}},
        {"a trap makes the move impossible despite free squares before it",
         RowFour(".....^.."),
         {},
         {},
         {},
         {0, 4},
         right,
         {0, 4}},
        {"an exit entered from its open side takes the slime",
         EMPTY,
         {{{5, 4}, {-1, 0}}},
         {},
         {},
         {0, 4},
         right,
         {5, 4}},
        {"an exit approached from another side blocks",
         EMPTY,
         {{{5, 4}, {0, 1}}},
         {},
         {},
         {0, 4},
         right,
         {4, 4}},
        {"a teleport continues from its partner in the same direction",
         EMPTY,
         {},
         {{{3, 4}, {5, 1}}},
         {},
         {0, 4},
         right,
         {7, 1}},
        {"a blocked partner side stops the slime in front of the teleport",
         EMPTY,
         {},
         {{{3, 4}, {5, 1}}},
         {{{6, 1}, CellType::Obstacle}},
         {0, 4},
         right,
         {2, 4}},
        {"a trap beyond the partner makes the teleport block too",
         EMPTY,
         {},
         {{{3, 4}, {5, 1}}},
         {{{7, 1}, CellType::Trap}},
         {0, 4},
         right,
         {2, 4}},
    };
    for (const SlideCase& c : cases) {
        LogicGrid grid = DrawGrid(c.rows);
        if (c.exit) {
            SetExit(grid, c.exit->first, c.exit->second);
        }
        if (c.teleports) {
            // Both cells must be replaced before they are linked, because the link joins the
            // objects standing in the grid at that moment.
            grid[c.teleports->first.x][c.teleports->first.y] = std::make_shared<TeleportLogicCell>();
            grid[c.teleports->second.x][c.teleports->second.y] = std::make_shared<TeleportLogicCell>();
            Link(grid, c.teleports->first, c.teleports->second);
        }
        for (const auto& [at, type] : c.marks) {
            grid[at.x][at.y]->SetCellType(type);
        }
        FixedLevelGrid level(std::move(grid));
        ShortPathManager tree(level, c.from);
        // A single slide needs no expanded tree, so CreateLevel is not called here.
        EXPECT_EQ(tree.GetExtremelyCellPosition(c.from, c.direction), c.expected) << c.name;
    }
}

// 's' at (0, 0) on an empty grid: the tree of every turning move sequence is small enough to list.
//   depth 1: (7,0) (0,8)   depth 2: (7,8) (7,8)   depth 3: (0,8) (7,0)   depth 4: (0,1) (1,0)
class CornerStartTree : public ::testing::Test {
protected:
    CornerStartTree()
        : level(DrawGrid({"........", "........", "........", "........", "........", "........", "........",
                          "........", "s......."})),
          tree(level, {0, 0}) {}

    // Must stay declared before the tree: members are initialised in declaration order, and the
    // tree's constructor takes this level.
    FixedLevelGrid level;
    ShortPathManager tree;
};

TEST_F(CornerStartTree, EnumeratesTurningMovesThatNeverCrossTheStart) {
    tree.CreateLevel(4);
    // One root and two nodes at each of the four depths: 1 + 4 * 2 = 9. Moves on along the last
    // direction or back would only repeat a line, so each node here has a single continuation.
    EXPECT_EQ(tree.NodeCount(), 9u);
    EXPECT_EQ(tree.CurLevel(), 4);
    EXPECT_EQ(tree.GetMinNodeDepth({7, 8}), 2);
    // (0, 8) stands at depth 1 and depth 3; the smaller counts.
    EXPECT_EQ(tree.GetMinNodeDepth({0, 8}), 1);
    // Sliding back down the first column stops on (0, 1): the start blocks.
    EXPECT_EQ(tree.GetMinNodeDepth({0, 1}), 4);
    EXPECT_EQ(tree.GetMinNodeDepth({0, 0}), 0);
    EXPECT_EQ(tree.GetMinNodeDepth({3, 3}), ShortPathManager::UNREACHED);
    // The order counts: right is tried before up, so the path through (7, 0) comes first.
    const std::vector<std::vector<IntVector2>> toCorner{{{0, 0}, {7, 0}, {7, 8}}, {{0, 0}, {0, 8}, {7, 8}}};
    EXPECT_EQ(tree.GetPathsToPoint({7, 8}), toCorner);
    // The tree is two unbranched chains, one for each first move, hence two paths.
    EXPECT_EQ(tree.GetPaths().size(), 2u);
}

TEST_F(CornerStartTree, ExpandingToTheSameOrASmallerLevelChangesNothing) {
    tree.CreateLevel(0);
    EXPECT_EQ(tree.NodeCount(), 1u);
    EXPECT_EQ(tree.CurLevel(), 0);
    tree.CreateLevel(2);
    tree.CreateLevel(2);
    tree.CreateLevel(1);
    // 1 + 2 + 2 nodes down to depth 2. A repeated expansion would show up here as duplicate
    // children.
    EXPECT_EQ(tree.NodeCount(), 5u);
    EXPECT_EQ(tree.CurLevel(), 2);
    tree.CreateLevel(4);
    // Growing from depth 2 to 4 gives the same 9 nodes as going to 4 at once.
    EXPECT_EQ(tree.NodeCount(), 9u);
}

TEST_F(CornerStartTree, UpdateTreeRebuildsFromTheChangedGridToTheSameDepth) {
    tree.CreateLevel(2);
    // The cell is changed through the level, so the tree has to be told to rebuild.
    level.Grid()[4][0]->SetCellType(CellType::Obstacle);
    tree.UpdateTree();
    EXPECT_EQ(tree.CurLevel(), 2);
    EXPECT_EQ(tree.GetMinNodeDepth({3, 0}), 1);
    // The obstacle on (4, 0) stops the first slide at (3, 0). The way round through (0, 8) and (7,
    // 8) would reach (7, 0) at depth 3, beyond the depth of 2 that the rebuild keeps.
    EXPECT_EQ(tree.GetMinNodeDepth({7, 0}), ShortPathManager::UNREACHED);
}

TEST(ShortPathManagerTree, AStartWithoutMovesStaysALoneRoot) {
    // The obstacles stand on (0, 1) and (1, 0), and the border closes the other two sides.
    FixedLevelGrid level(DrawGrid({"........", "........", "........", "........", "........", "........",
                                   "........", "#.......", "s#......"}));
    ShortPathManager tree(level, {0, 0});
    tree.CreateLevel(3);
    EXPECT_EQ(tree.NodeCount(), 1u);
    // The level records the depth asked for, even when no node could be added.
    EXPECT_EQ(tree.CurLevel(), 3);
    EXPECT_EQ(tree.GetMinNodeDepth({0, 0}), 0);
    EXPECT_EQ(tree.GetMinNodeDepth({7, 0}), ShortPathManager::UNREACHED);
}

TEST(ShortPathManagerTree, AfterATeleportMoveEveryDirectionIsTriedAgain) {
    LogicGrid grid = DrawGrid(RowFour("s..T...."));
    grid[5][1] = std::make_shared<TeleportLogicCell>();
    Link(grid, {3, 4}, {5, 1});
    FixedLevelGrid level(std::move(grid));
    ShortPathManager tree(level, {0, 4});
    tree.CreateLevel(2);
    // The root also has children above and below the start, so the one behind the teleport is
    // found by its resting square.
    const Node* throughTeleport = nullptr;
    for (const auto& child : tree.RootNode().ChildNodes()) {
        if (child->Position() == IntVector2(7, 1)) {
            throughTeleport = child.get();
        }
    }
    ASSERT_NE(throughTeleport, nullptr);
    // From (7, 1) the slime may also go back left, through the pair again, to rest beside its start.
    std::vector<IntVector2> next;
    for (const auto& child : throughTeleport->ChildNodes()) {
        next.push_back(child->Position());
    }
    // Moves are tried right, down, left, up. Right meets the border at once and adds no child.
    // Left enters (5, 1), leaves (3, 4) still going left and stops on (1, 4) in front of the
    // start.
    EXPECT_EQ(next, (std::vector<IntVector2>{{7, 0}, {1, 4}, {7, 8}}));
}

TEST(Node, LinksParentsAndWalksInPreOrder) {
    Node root({0, 0});
    Node& a = root.Add(std::make_unique<Node>(IntVector2(1, 0)));
    Node& b = root.Add(std::make_unique<Node>(IntVector2(2, 0)));
    Node& a1 = a.Add(std::make_unique<Node>(IntVector2(2, 0)));
    EXPECT_EQ(a1.ParentNode(), &a);
    EXPECT_EQ(a1.GetDepth(), 2);
    EXPECT_EQ(root.GetDepth(), 0);
    // Pre-order puts a1 before b although b was added first, since a's whole subtree is visited
    // before its sibling.
    EXPECT_EQ(root.GetNodes({2, 0}), (std::vector<Node*>{&a1, &b}));
    EXPECT_EQ(root.GetLeafs(), (std::vector<Node*>{&a1, &b}));

    Node stranger({5, 5});
    // A node that is not a child gives null and leaves the tree as it was.
    EXPECT_EQ(root.Remove(stranger), nullptr);
    // Ownership passes to the caller, so the reference a stays valid while this pointer lives.
    auto removed = root.Remove(a);
    ASSERT_EQ(removed.get(), &a);
    EXPECT_EQ(removed->ParentNode(), nullptr);
    EXPECT_EQ(root.ChildNodes().size(), 1u);
    root.RemoveChilds();
    // A root without children is itself a leaf.
    EXPECT_EQ(root.GetLeafs(), (std::vector<Node*>{&root}));
}

} // namespace
