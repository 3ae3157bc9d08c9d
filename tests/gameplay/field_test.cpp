/*
 * Tests the field's conversion between world positions and cells, the order of its cell list, and
 * how a cell tracks what is placed on it. Positions are written in grid-local units and turned
 * into world space through the grid's transform before each call. Cells are compared by address,
 * so a lookup must return the same cell object each time. The placement tests watch the cell's
 * event and the number of subscribers on each placeable's Removed event.
 */
#include "gameplay/elements/obstacle.h"
#include "gameplay/elements/star.h"
#include "gameplay/field/cell.h"
#include "gameplay/field/field.h"
#include "platform/host/headless_host.h"

#include <gtest/gtest.h>

using namespace Oozeway::Logic::GameField;
using Oozeway::Helpers::IntVector2;
using Platform::Vector2;
using Platform::Vector3;

namespace {

/// An 8 × 9 field whose grid transform is moved and scaled, so grid-local and world space differ.
struct FieldTest : ::testing::Test {
    // The members below depend on one another in declaration order: engine on host, grid on
    // engine, field on grid.
    Platform::HeadlessHost host;
    Platform::Engine& engine = host.GetEngine();
    Platform::SceneObject& grid = engine.CreateObject("grid");
    Field field{8, 9, grid.GetTransform(), nullptr};

    // Runs after the field has been constructed, so the field must use the grid's current
    // transform and not values from its construction. Local (80, 80) becomes world (140, 240).
    FieldTest() {
        grid.GetTransform().SetPosition({100, 200, 0});
        grid.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    }
    Vector2 World(float x, float y) { return grid.GetTransform().TransformPoint({x, y, 0}).XY(); }
    Vector3 Local(const Vector3& world) { return grid.GetTransform().InverseTransformPoint(world); }
    ICell* At(int x, int y) { return &field.GetCell(x, y); }
};

} // namespace

TEST_F(FieldTest, LookupTruncatesTowardZeroAndClampsEachAxis) {
    struct Case {
        Vector2 local;
        IntVector2 cell;
    };
    // Cells are 80 units wide. -30 / 80 truncates to 0, -100 / 80 gives -1 and is clamped to 0,
    // and 900 / 80 gives 11 and is clamped to 7. The pair 79.9 and 80 marks the border between
    // cells 0 and 1.
    for (const Case& c : {Case{{-30, 50}, {0, 0}}, Case{{-100, 50}, {0, 0}}, Case{{900, 50}, {7, 0}},
                          Case{{79.9f, 80.0f}, {0, 1}}, Case{{330, 9999}, {4, 8}}}) {
        SCOPED_TRACE(testing::Message() << c.local.x << "," << c.local.y);
        EXPECT_EQ(&field.GetCell(World(c.local.x, c.local.y)), At(c.cell.x, c.cell.y));
        EXPECT_EQ(field.GetCellPosition(World(c.local.x, c.local.y)), c.cell);
    }
    EXPECT_EQ(At(-3, 20), At(0, 8));
}

TEST_F(FieldTest, AlignmentGivesTheCentreOfTheContainingCellOnOrOffTheGrid) {
    // Alignment truncates like the lookup but does not clamp: -30 yields cell 0 with centre 40,
    // -100 yields cell -1 with centre -40, and 810 yields cell 10 with centre 840.
    EXPECT_TRUE(Platform::Approximately(Local(field.GetAlignPosition(World(-30, 50))), {40, 40, 0}));
    EXPECT_TRUE(Platform::Approximately(Local(field.GetAlignPosition(World(-100, 50))), {-40, 40, 0}));
    EXPECT_TRUE(Platform::Approximately(Local(field.GetAlignPosition(World(810, 50))), {840, 40, 0}));
    EXPECT_TRUE(Platform::Approximately(field.GetWorldPosition(2, 3), Vector3(World(200, 280))));
}

TEST(FieldCells, CellsComeRowByRowFromTheBottom) {
    Platform::HeadlessHost host;
    auto& grid = host.GetEngine().CreateObject("grid");
    Field field(3, 2, grid.GetTransform(), nullptr);
    std::vector<ICell*> expected;
    // x runs fastest, so cell (x, y) of this 3 by 2 field has index y * 3 + x.
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}) {
        expected.push_back(&field.GetCell(x, y));
    }
    EXPECT_EQ(field.Cells(), expected);
}

TEST_F(FieldTest, PlacingSubscribesToRemovalOnceAndOnlyForTheCurrentPlaceable) {
    auto& p = engine.CreateObject("p").AddComponent<Obstacle>();
    auto& q = engine.CreateObject("q").AddComponent<Obstacle>();
    Cell& cell = static_cast<Cell&>(*At(1, 1));
    int placed = 0;
    cell.SomethingPlaced() += Platform::Delegate<void(IPlaceable&)>([&](IPlaceable&) { ++placed; });

    cell.Place(&p);
    // Placing the same object again raises the event a second time but must leave just one
    // subscription.
    cell.Place(&p);
    EXPECT_EQ(placed, 2);
    EXPECT_EQ(p.Removed().Count(), 1u);

    cell.Place(&q);
    EXPECT_EQ(p.Removed().Count(), 0u);
    // The cell let go of p when q replaced it, so removing p must not empty the cell.
    p.Remove();
    EXPECT_EQ(cell.CurrentPlaceble(), &q);
    q.Remove();
    EXPECT_EQ(cell.CurrentPlaceble(), nullptr);

    cell.Place(&q);
    cell.Place(nullptr);
    // Two placements of p and two of q make 4; the null placement adds none, yet it does drop the
    // subscription to q.
    EXPECT_EQ(placed, 4) << "placing nothing raises nothing";
    EXPECT_EQ(q.Removed().Count(), 0u);

    cell.SetCurrentPlaceble(&p);
    EXPECT_EQ(p.Removed().Count(), 0u) << "a direct write does not subscribe";
    cell.Clear();
    EXPECT_EQ(cell.CurrentPlaceble(), nullptr);
}

TEST_F(FieldTest, OnlyObstaclesMakeACellBusy) {
    auto& wall = engine.CreateObject("wall").AddComponent<Obstacle>();
    auto& star = engine.CreateObject("star").AddComponent<Star>();
    At(0, 0)->Place(&star);
    At(1, 0)->Place(&wall);
    EXPECT_FALSE(At(0, 0)->IsBusy());
    EXPECT_TRUE(At(1, 0)->IsBusy());
    EXPECT_FALSE(At(2, 0)->IsBusy());
    // The object is destroyed without a call to Remove, and the cell must still stop reporting it.
    // The wall reference is not used after this.
    engine.DestroyImmediate(wall.GameObject());
    EXPECT_FALSE(At(1, 0)->IsBusy()) << "a destroyed placeable leaves the cell empty";
}
