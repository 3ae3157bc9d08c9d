/*
 * Draws random level layouts and keeps, for each level number, the first one that meets its recipe
 * in a fixed table. BuildPack walks the numbers and calls TryRecipe until a layout passes or the
 * attempts run out. TryRecipe turns a generator's grid into a LevelDesign, adds sweets, breakable
 * walls and stars along a found solution, derives the limits and hints, and has AnalyseLevel
 * certify the result. Any change of the items makes the last solution stale, so the design is
 * solved again before the next step reads it. Every draw comes from one random source, so the
 * order of the draws is part of what a seed means.
 */
#include "tools/solver/pack_builder.h"

#include "generation/base_level_generator.h"
#include "generation/collision_level_gen.h"
#include "generation/logic_cell.h"
#include "generation/several_slimes_gen.h"
#include "generation/teleport_level_generator.h"
#include "platform/core/random.h"
#include "tools/solver/hints.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace Oozeway::Tools::Solver {

namespace {

namespace Gen = Logic::LevelGenerator;
using Helpers::IntVector2;
using Logic::Slimes::SlimeColor;

// Builds one recipe from a compact description; the setters below fill in the rest.
struct Plan {
    // Whatever no setter touches keeps the default of LevelRecipe.
    LevelRecipe recipe;
    // MakeGenerator passes `slimes` only to the sources with several slimes; for Base and Teleport
    // it still has to be right, because TryRecipe compares it with the slimes found in the layout.
    Plan(LayoutSource source, std::int32_t slimes, std::int32_t steps, std::int32_t minMoves,
         std::int32_t maxMoves) {
        recipe.source = source;
        recipe.slimes = slimes;
        recipe.generatorSteps = steps;
        recipe.minMoves = minMoves;
        recipe.maxMoves = maxMoves;
    }
    Plan& Obstacles(std::int32_t n) {
        recipe.obstacles = n;
        return *this;
    }
    // The holes are taken out of the n traps, not added to them: Traps(3, 2) ends as two black
    // holes and one plain trap if the generator places all three.
    Plan& Traps(std::int32_t n, std::int32_t holes = 0) {
        recipe.traps = n;
        recipe.blackHoles = holes;
        return *this;
    }
    // `lives` is the upper bound of a draw made for each wall, so Walls(2, 3) asks for two walls
    // with one to three lives each.
    Plan& Walls(std::int32_t n, std::int32_t lives) {
        recipe.destroyable = n;
        recipe.maxLives = lives;
        return *this;
    }
    Plan& Sweets(std::int32_t n) {
        recipe.extraSweets = n;
        return *this;
    }
    // A strict demand: PlaceStars refuses a layout that has fewer cells off the route than this.
    Plan& OffRoute(std::int32_t n) {
        recipe.offRouteStars = n;
        return *this;
    }
    // The slack is added to the steps of the three-star solution, so 0 leaves no step to spare for
    // a player after all the stars. A negative slack means no limit.
    Plan& StepLimit(std::int32_t slack) {
        recipe.stepSlack = slack;
        return *this;
    }
    // Only asks for a limit; TryRecipe works out the seconds from the finished layout.
    Plan& TimeLimit() {
        recipe.timeLimit = true;
        return *this;
    }
    // Move 0 is a real choice here; a negative number leaves the step to the generator.
    Plan& TeleportOn(std::int32_t move) {
        recipe.teleportMove = move;
        return *this;
    }
    // Keeps the pointer, not a copy, so pass a string literal. The name must be spelled as
    // AnalyseLevel spells its elements, since ElementsAllowed compares the two. It keeps other new
    // elements out of the level; that this one takes part is ensured by the other setters.
    Plan& Introduces(const char* element) {
        recipe.introduces = element;
        return *this;
    }
    // Judged on the elements AnalyseLevel reports, so a layout can fail this only at the very end
    // of TryRecipe.
    Plan& Blocker() {
        recipe.needsBlocker = true;
        return *this;
    }
    // The solution found before the stars are placed must break a wall; a breakable wall merely
    // standing in the level is not enough.
    Plan& Break() {
        recipe.needsBreak = true;
        return *this;
    }
    Plan& Pass() {
        recipe.needsTeleport = true;
        return *this;
    }
    // Asks that the traps and holes cost the player moves, as HazardMatters measures it.
    Plan& Hazard() {
        recipe.needsHazard = true;
        return *this;
    }
};

// A row's place in the table is its level number, so inserting or removing a row renumbers all
// rows after it. It also moves the level from which an introduced element is allowed: "Trap" is
// introduced in the seventh row, and no earlier row asks for traps.
std::vector<LevelRecipe> MakePlan() {
    using enum LayoutSource;
    const std::vector<Plan> plan{
        // 1-10: the swipe, walls, then traps.
        Plan(Base, 1, 1, 1, 1),
        Plan(Base, 1, 2, 2, 2).Obstacles(1),
        Plan(Base, 1, 3, 3, 3).Obstacles(2),
        Plan(Base, 1, 3, 3, 4).Obstacles(3),
        Plan(Base, 1, 4, 4, 4).Obstacles(3).OffRoute(1),
        Plan(Base, 1, 3, 3, 3).Obstacles(3),
        Plan(Base, 1, 3, 3, 4).Obstacles(2).Traps(3).Introduces("Trap").Hazard(),
        Plan(Base, 1, 4, 4, 5).Obstacles(3).Traps(3).OffRoute(1),
        Plan(Base, 1, 5, 5, 6).Obstacles(3).Traps(3).OffRoute(1),
        Plan(Base, 1, 3, 3, 4).Obstacles(2).Traps(2),
        // 11-20: several sweets, two slimes, slimes that stop each other.
        Plan(Base, 1, 3, 3, 5).Obstacles(2).Sweets(1).Introduces("SeveralSweets"),
        Plan(Base, 1, 4, 4, 6).Obstacles(3).Traps(2).Sweets(1).OffRoute(1),
        Plan(SeveralSlimes, 2, 2, 2, 3).Obstacles(2).Introduces("SeveralSlimes"),
        Plan(SeveralSlimes, 2, 4, 4, 5).Obstacles(3).OffRoute(1),
        Plan(SeveralSlimes, 2, 4, 5, 7).Obstacles(3).Traps(2).Sweets(1).OffRoute(1),
        Plan(SlimesCollision, 2, 4, 3, 5).Obstacles(3).Introduces("SlimeBlocker").Blocker(),
        Plan(SlimesCollision, 2, 6, 5, 7).Obstacles(3).Traps(2).Blocker().OffRoute(1),
        Plan(Base, 1, 4, 4, 5).Obstacles(3).Traps(3).OffRoute(1),
        Plan(SlimesCollision, 3, 6, 5, 8).Obstacles(3).Blocker().OffRoute(1),
        Plan(SlimesCollision, 2, 6, 6, 8).Obstacles(3).Traps(2).Sweets(1).Blocker().OffRoute(2),
        // 21-26: destroyable walls.
        Plan(Base, 1, 3, 3, 5).Obstacles(2).Walls(1, 1).Introduces("DestroyableObstacle").Break(),
        Plan(Base, 1, 4, 4, 6).Obstacles(3).Traps(2).Walls(1, 2).Break().OffRoute(1),
        Plan(SeveralSlimes, 2, 4, 5, 7).Obstacles(3).Walls(2, 2).Break().OffRoute(1),
        Plan(Base, 1, 3, 3, 4).Obstacles(3).Walls(1, 1).Break(),
        Plan(Base, 1, 5, 6, 8).Obstacles(3).Traps(2).Walls(2, 3).Break().OffRoute(1),
        Plan(SlimesCollision, 2, 6, 6, 9).Obstacles(3).Walls(1, 2).Break().OffRoute(2),
        // 27-33: teleports.
        Plan(Teleport, 1, 2, 2, 3).Obstacles(2).TeleportOn(0).Introduces("Teleport").Pass(),
        Plan(Teleport, 1, 3, 3, 4).Obstacles(3).TeleportOn(1).Pass().OffRoute(1),
        Plan(Teleport, 1, 4, 4, 5).Obstacles(3).Traps(2).Pass().OffRoute(1),
        Plan(SeveralSlimesTeleport, 2, 4, 4, 6).Obstacles(3).TeleportOn(0).Pass().OffRoute(1),
        Plan(Teleport, 1, 3, 3, 4).Obstacles(3).TeleportOn(1).Pass(),
        Plan(Teleport, 1, 5, 5, 7).Obstacles(3).Traps(2).Walls(1, 1).Pass().OffRoute(1),
        Plan(SlimesCollisionTeleport, 2, 6, 5, 8).Obstacles(3).TeleportOn(1).Pass().OffRoute(2),
        // 34-40: black holes.
        Plan(Base, 1, 3, 3, 4).Obstacles(2).Traps(3, 3).Introduces("BlackHole").Hazard(),
        Plan(Base, 1, 4, 4, 6).Obstacles(3).Traps(3, 3).OffRoute(1),
        Plan(SeveralSlimes, 2, 4, 4, 6).Obstacles(3).Traps(3, 2).OffRoute(1),
        Plan(Teleport, 1, 4, 4, 6).Obstacles(3).Traps(2, 2).Pass().OffRoute(1),
        Plan(Base, 1, 3, 3, 4).Obstacles(3).Traps(2, 2),
        Plan(SlimesCollision, 2, 6, 6, 8).Obstacles(3).Traps(3, 2).Blocker().OffRoute(1),
        Plan(Base, 1, 6, 6, 8).Obstacles(3).Traps(3, 2).Walls(1, 2).OffRoute(2),
        // 41-49: everything so far, mixed.
        Plan(SlimesCollision, 3, 6, 6, 8).Obstacles(3).Blocker().OffRoute(1),
        Plan(SeveralSlimes, 3, 6, 6, 8).Obstacles(3).Traps(2).Sweets(1).OffRoute(1),
        Plan(Base, 1, 6, 6, 8).Obstacles(3).Traps(3).Walls(2, 2).Break().OffRoute(2),
        Plan(Teleport, 1, 5, 5, 7).Obstacles(3).Traps(2, 1).Pass().OffRoute(1),
        Plan(Base, 1, 4, 4, 5).Obstacles(3).Traps(2).OffRoute(1),
        Plan(SlimesCollision, 3, 6, 6, 9).Obstacles(3).Traps(2, 1).Blocker().OffRoute(2),
        Plan(SeveralSlimesTeleport, 2, 6, 6, 8).Obstacles(3).Walls(1, 2).TeleportOn(1).Pass().OffRoute(1),
        Plan(Base, 1, 7, 7, 9).Obstacles(3).Traps(3).Sweets(1).OffRoute(2),
        Plan(SlimesCollision, 2, 8, 7, 9).Obstacles(3).Traps(1, 1).Walls(1, 2).OffRoute(2),
        // 50-59: step limits.
        Plan(Base, 1, 4, 4, 5).Obstacles(3).StepLimit(2).Introduces("StepLimit"),
        Plan(Base, 1, 5, 5, 7).Obstacles(3).Traps(2).StepLimit(2).OffRoute(1),
        Plan(SlimesCollision, 2, 6, 6, 8).Obstacles(3).StepLimit(1).Blocker().OffRoute(1),
        Plan(Teleport, 1, 5, 5, 7).Obstacles(3).Traps(2).StepLimit(1).Pass().OffRoute(1),
        Plan(Base, 1, 4, 4, 5).Obstacles(3).Traps(2).OffRoute(1),
        Plan(Base, 1, 6, 6, 9).Obstacles(3).Traps(2).Walls(2, 2).StepLimit(1).Break().OffRoute(2),
        Plan(SeveralSlimes, 3, 6, 6, 9).Obstacles(3).Traps(3, 1).StepLimit(1).OffRoute(2),
        Plan(SlimesCollision, 3, 9, 7, 9).Obstacles(3).StepLimit(0).Blocker().OffRoute(1),
        Plan(Teleport, 1, 6, 6, 8).Obstacles(3).Traps(3, 2).StepLimit(1).OffRoute(2),
        Plan(Base, 1, 5, 5, 7).Obstacles(3).Sweets(1).StepLimit(2).OffRoute(1),
        // 60-69: time limits.
        Plan(Base, 1, 4, 4, 5).Obstacles(3).TimeLimit().Introduces("TimeLimit"),
        Plan(Base, 1, 6, 6, 8).Obstacles(3).Traps(3).TimeLimit().OffRoute(1),
        Plan(SlimesCollision, 2, 8, 7, 9).Obstacles(3).TimeLimit().Blocker().OffRoute(2),
        Plan(Teleport, 1, 6, 6, 8).Obstacles(3).Traps(2).StepLimit(1).Pass().OffRoute(1),
        Plan(Base, 1, 7, 7, 10).Obstacles(3).Traps(2).Walls(2, 2).TimeLimit().Break().OffRoute(2),
        Plan(Base, 1, 4, 4, 6).Obstacles(3).Traps(2).OffRoute(1),
        Plan(SeveralSlimesTeleport, 3, 6, 6, 9).Obstacles(3).StepLimit(1).TeleportOn(0).Pass().OffRoute(2),
        Plan(SlimesCollision, 3, 9, 8, 10).Obstacles(3).Traps(2).TimeLimit().Blocker().OffRoute(2),
        Plan(Base, 1, 8, 8, 10).Obstacles(3).Traps(3, 1).StepLimit(1).OffRoute(2),
        Plan(Teleport, 1, 6, 6, 9).Obstacles(3).Walls(1, 2).TimeLimit().Pass().OffRoute(2),
        // 70-79
        Plan(Base, 1, 5, 5, 7).Obstacles(3).Sweets(1).OffRoute(1),
        Plan(SlimesCollision, 3, 9, 8, 11).Obstacles(3).Walls(1, 2).StepLimit(1).OffRoute(2),
        Plan(Base, 1, 8, 8, 11).Obstacles(3).Traps(3).Sweets(1).TimeLimit().OffRoute(2),
        Plan(SlimesCollisionTeleport, 2, 8, 7, 10).Obstacles(3).StepLimit(1).TeleportOn(1).Pass().OffRoute(2),
        Plan(Base, 1, 9, 9, 11).Obstacles(3).Traps(3, 2).StepLimit(0).OffRoute(2),
        Plan(Base, 1, 5, 5, 7).Obstacles(3).Traps(2).OffRoute(1),
        Plan(SlimesCollision, 3, 9, 8, 11).Obstacles(3).TimeLimit().Blocker().OffRoute(2),
        Plan(Teleport, 1, 7, 7, 10).Obstacles(3).Traps(3, 1).StepLimit(1).OffRoute(2),
        Plan(Base, 1, 9, 9, 12).Obstacles(3).Walls(2, 3).TimeLimit().Break().OffRoute(2),
        Plan(SeveralSlimes, 3, 9, 9, 12).Obstacles(3).Traps(3).Sweets(1).StepLimit(1).OffRoute(2),
        // 80-89
        Plan(Base, 1, 6, 6, 8).Obstacles(3).Traps(2).OffRoute(1),
        Plan(SlimesCollision, 3, 9, 9, 12).Obstacles(3).Traps(3, 2).StepLimit(1).TimeLimit().OffRoute(2),
        Plan(Base, 1, 10, 9, 12).Obstacles(3).Traps(3).StepLimit(1).OffRoute(2),
        Plan(SlimesCollisionTeleport, 3, 9, 8, 12).Obstacles(3).TimeLimit().TeleportOn(1).Pass().OffRoute(2),
        Plan(Base, 1, 10, 9, 12).Obstacles(3).Traps(3, 1).Walls(1, 2).StepLimit(0).OffRoute(2),
        Plan(Base, 1, 6, 6, 8).Obstacles(3).Traps(2).OffRoute(1),
        Plan(SlimesCollision, 4, 12, 9, 12).Obstacles(3).StepLimit(1).OffRoute(2),
        Plan(Teleport, 1, 8, 8, 11).Obstacles(3).Traps(3).Walls(1, 2).TimeLimit().OffRoute(2),
        Plan(SeveralSlimes, 4, 10, 9, 12).Obstacles(3).Sweets(1).StepLimit(1).OffRoute(2),
        Plan(Base, 1, 7, 7, 9).Obstacles(3).Traps(2).OffRoute(1),
        // 90-99: ten moves or more.
        Plan(Base, 1, 11, 10, 13).Obstacles(3).Traps(3, 2).TimeLimit().OffRoute(2),
        Plan(SlimesCollision, 3, 12, 10, 13).Obstacles(3).StepLimit(1).OffRoute(2),
        Plan(Base, 1, 12, 10, 14).Obstacles(3).Traps(3).TimeLimit().OffRoute(2),
        Plan(SlimesCollisionTeleport, 3, 12, 10, 13).Obstacles(3).StepLimit(1).TeleportOn(1).OffRoute(2),
        Plan(Base, 1, 11, 10, 14).Obstacles(3).Traps(3).Walls(2, 2).StepLimit(0).OffRoute(2),
        Plan(SeveralSlimes, 4, 12, 10, 14).Obstacles(3).Traps(3, 1).TimeLimit().OffRoute(2),
        Plan(SlimesCollision, 4, 12, 10, 14).Obstacles(3).StepLimit(1).OffRoute(3),
        Plan(Teleport, 1, 10, 10, 14).Obstacles(3).Traps(3, 1).StepLimit(1).TimeLimit().OffRoute(2),
        Plan(Base, 1, 12, 10, 15).Obstacles(3).Traps(3, 2).Walls(2, 2).Sweets(1).StepLimit(0).OffRoute(3),
        Plan(SlimesCollision, 4, 12, 11, 16)
            .Obstacles(3)
            .Traps(3, 1)
            .Walls(1, 2)
            .StepLimit(0)
            .TimeLimit()
            .OffRoute(3),
    };
    std::vector<LevelRecipe> recipes;
    for (const Plan& p : plan) {
        recipes.push_back(p.recipe);
    }
    return recipes;
}

// The generators take the trap count before the obstacle count, both plain integers, so a swap
// would compile unnoticed. Sources without teleports return at once; the others go on to the
// teleport step below.
std::unique_ptr<Gen::BaseLevelGenerator> MakeGenerator(Platform::RandomSource& random, const LevelRecipe& r) {
    std::unique_ptr<Gen::BaseLevelGenerator> generator;
    // A second, non-owning view of the generator, kept because the step is set through the
    // teleport type. It stays valid when the unique_ptr is moved, as the object itself does not
    // move.
    Gen::TeleportLevelGenerator* teleport = nullptr;
    switch (r.source) {
    case LayoutSource::Base:
        return std::make_unique<Gen::BaseLevelGenerator>(random, r.generatorSteps, r.traps, r.obstacles);
    case LayoutSource::SeveralSlimes:
        return std::make_unique<Gen::SeveralSlimesLevelGenerator>(random, r.slimes, r.generatorSteps, r.traps,
                                                                  r.obstacles);
    case LayoutSource::SlimesCollision:
        return std::make_unique<Gen::SlimesCollisionLevelGenerator>(random, r.slimes, r.generatorSteps,
                                                                    r.traps, r.obstacles);
    case LayoutSource::Teleport: {
        auto made =
            std::make_unique<Gen::TeleportLevelGenerator>(random, r.generatorSteps, r.traps, r.obstacles);
        teleport = made.get();
        generator = std::move(made);
        break;
    }
    case LayoutSource::SeveralSlimesTeleport: {
        auto made = std::make_unique<Gen::SeveralSlimesTeleportLevelGen>(random, r.slimes, r.generatorSteps,
                                                                         r.traps, r.obstacles);
        teleport = made.get();
        generator = std::move(made);
        break;
    }
    case LayoutSource::SlimesCollisionTeleport: {
        auto made = std::make_unique<Gen::SlimesCollisionTeleportLevelGen>(random, r.slimes, r.generatorSteps,
                                                                           r.traps, r.obstacles);
        teleport = made.get();
        generator = std::move(made);
        break;
    }
    }
    // Tested against 0 rather than for being non-zero, because TeleportOn(0) must reach the
    // generator.
    if (teleport && r.teleportMove >= 0) {
        teleport->SetTStep(r.teleportMove);
    }
    return generator;
}

// The generator's grid as level items; teleport pairs take the teleport colours in the order they are met.
LevelDesign FromGrid(const Gen::LogicGrid& grid) {
    LevelDesign design;
    // The far ends of the pairs already written. The scan meets every pair twice, and without this
    // list the second meeting would write the pair again under another colour.
    std::vector<const Gen::ILogicCell*> pairedTeleports;
    std::int32_t nextPair = 0;
    // The order of this scan fixes the teleport colours and the first order of the items, and so
    // the slime order that SortItems preserves.
    for (std::int32_t x = 0; x < DIMENTION_X; ++x) {
        for (std::int32_t y = 0; y < DIMENTION_Y; ++y) {
            const auto& cell = grid[x][y];
            LevelItem item;
            item.cell = {x, y};
            switch (cell->CellType()) {
            case Gen::CellType::Free:
                continue;
            case Gen::CellType::Start:
            case Gen::CellType::Exit: {
                // A start or exit without a colour cannot become an item. A slime lost this way
                // makes the slime count in TryRecipe fail, so such a layout is not kept.
                const auto* colored = dynamic_cast<const Gen::ColoredLogicCell*>(cell.get());
                if (!colored) {
                    continue;
                }
                item.kind = cell->CellType() == Gen::CellType::Start ? ItemKind::Slime : ItemKind::Exit;
                item.color = colored->SlimeColor();
                break;
            }
            case Gen::CellType::Obstacle:
                item.kind = ItemKind::Obstacle;
                break;
            case Gen::CellType::Trap:
                item.kind = ItemKind::Trap;
                break;
            case Gen::CellType::Teleport: {
                const auto* teleport = dynamic_cast<const Gen::TeleportLogicCell*>(cell.get());
                const auto partner = teleport ? teleport->LinkedTeleport() : nullptr;
                // A teleport without a partner is left out, and so is every pair after the fourth,
                // both ends of it, since `nextPair` never goes down again. The solver then
                // measures the layout without them.
                if (!partner || nextPair >= 4) {
                    continue;
                }
                if (std::find(pairedTeleports.begin(), pairedTeleports.end(), cell.get()) !=
                    pairedTeleports.end()) {
                    continue;
                }
                // The link leads to a cell object that is not asked for its position, so the grid
                // is searched for the same object by address.
                std::optional<IntVector2> partnerCell;
                for (std::int32_t px = 0; px < DIMENTION_X; ++px) {
                    for (std::int32_t py = 0; py < DIMENTION_Y; ++py) {
                        if (grid[px][py].get() == partner.get()) {
                            partnerCell = IntVector2{px, py};
                        }
                    }
                }
                if (!partnerCell) {
                    continue;
                }
                // Only the partner needs remembering: the scan has already passed the near end and
                // does not come back to it.
                pairedTeleports.push_back(partner.get());
                // The first pair met gets colour value 0, the second 1, up to 3. In the design
                // nothing but this shared colour ties the two items together.
                const auto color = static_cast<TeleportColor>(nextPair++);
                design.items.push_back({ItemKind::Teleport, SlimeColor::Green, 0, color, {x, y}});
                design.items.push_back({ItemKind::Teleport, SlimeColor::Green, 0, color, *partnerCell});
                // Both ends are in the design by now; a break would also push `item`, whose kind
                // was never set here.
                continue;
            }
            }
            design.items.push_back(item);
        }
    }
    return design;
}

// Callers use the result as an index, so it has to lie in 0 to count - 1 and `count` must be at
// least 1; they rule out empty lists first. Each call advances the shared source, so adding,
// dropping or reordering calls changes everything drawn later from the same seed.
std::int32_t Pick(Platform::RandomSource& random, std::int32_t count) {
    return random.Range(0, count);
}

// Uses the same cell indices as the routes, so Free can compare the two directly.
std::set<std::int32_t> OccupiedCells(const LevelDesign& design) {
    std::set<std::int32_t> cells;
    for (const LevelItem& item : design.items) {
        cells.insert(Board::CellIndex(item.cell));
    }
    return cells;
}

// The board and the solution belong together: a move names its slime by the index it has on this
// board. Both describe the design as it was when solved, not after later edits.
struct Solved {
    Board board;
    SearchResult result;
};

// Empty when the design makes no valid board or when the search ends without a solution within
// `maxStates`; callers cannot tell these apart and treat them alike. With `stars` at 0 a plain win
// is enough.
std::optional<Solved> Solve(const LevelDesign& design, std::size_t maxStates, std::int32_t stars = 0) {
    auto board = Board::Build(design);
    if (!board) {
        return std::nullopt;
    }
    SearchOptions options;
    options.starsNeeded = stars;
    options.maxStates = maxStates;
    SearchResult result = Search(board.Value(), options);
    if (!result.solved) {
        return std::nullopt;
    }
    return Solved{std::move(board.Value()), std::move(result)};
}

// Per move of the solution: the cells entered, and how the move ended.
struct RouteMove {
    Move move;
    MoveOutcome outcome;
    std::int32_t from;
    std::vector<std::int32_t> passed;
};

// Replays the solution from the initial state, feeding each outcome into the next move, because
// the search result gives only the moves and not the cells crossed.
std::vector<RouteMove> Route(const Solved& solved) {
    std::vector<RouteMove> route;
    State state = solved.board.InitialState();
    for (const Move& move : solved.result.solution) {
        RouteMove step{move, {}, state.slimeCell[move.slime], {}};
        step.outcome = solved.board.Apply(state, move.slime, move.direction, &step.passed);
        state = step.outcome.after;
        route.push_back(std::move(step));
    }
    return route;
}

// A set is walked in ascending order, so the list has a fixed order and the same draw picks the
// same cell on every run.
template <class T>
std::vector<T> Free(const std::set<T>& cells, const std::set<std::int32_t>& occupied) {
    std::vector<T> free;
    for (T cell : cells) {
        if (!occupied.contains(cell)) {
            free.push_back(cell);
        }
    }
    return free;
}

// Puts one more sweet where a randomly chosen slime already passes in the solution. Fails if that
// slime does not move in the solution or all its cells are taken; no other slime is tried, and the
// caller drops the layout. After success the caller must solve again.
bool AddSweet(Platform::RandomSource& random, LevelDesign& design, const Solved& solved) {
    const auto route = Route(solved);
    const std::int32_t slime = Pick(random, static_cast<std::int32_t>(solved.board.Slimes().size()));
    std::set<std::int32_t> cells;
    for (const RouteMove& step : route) {
        // Cells crossed only by other slimes do not count, since the sweet will have this slime's
        // colour.
        if (step.move.slime == slime) {
            cells.insert(step.passed.begin(), step.passed.end());
        }
    }
    const auto free = Free(cells, OccupiedCells(design));
    if (free.empty()) {
        return false;
    }
    // `item` leads from the board's slime back to its entry in the design, which holds only while
    // the design is the one the board was built from. The colour is copied into the new item
    // before push_back can reallocate, so the reference is not read afterwards.
    const LevelItem& slimeItem = design.items[solved.board.Slimes()[slime].item];
    design.items.push_back({ItemKind::Exit,
                            slimeItem.color,
                            0,
                            {},
                            Board::CellPosition(free[Pick(random, static_cast<std::int32_t>(free.size()))])});
    return true;
}

// Makes one wall breakable or adds a new breakable one, in both cases where the solution will feel
// it. Returns false, with the design unchanged, when there is neither a wall to convert nor a free
// cell. The old solution may no longer work afterwards, so the caller must solve again.
bool AddDestroyable(Platform::RandomSource& random, LevelDesign& design, const Solved& solved,
                    std::int32_t maxLives) {
    const auto route = Route(solved);
    // With `maxLives` 2 the draw gives 0 or 1, hence one or two lives. `maxLives` must be at least
    // 1.
    const std::int32_t lives = 1 + Pick(random, maxLives);
    // A wall the solution stops at turns breakable, or a new one stands in the solution's way.
    std::vector<std::int32_t> stoppers;
    for (const RouteMove& step : route) {
        // The wall is one cell beyond the stop, in the direction the slime was travelling at the
        // end. A slime halting at x = 3 on its way to higher x has its wall at x = 4; had it set
        // out towards lower x and been reversed, the wall is still at x = 4, which is why the
        // swipe direction alone is not enough.
        if (step.outcome.end == MoveEnd::Wall) {
            const IntVector2 wall =
                Board::CellPosition(step.outcome.after.slimeCell[step.move.slime]) +
                Offset(step.outcome.reversed ? Opposite(step.move.direction) : step.move.direction);
            for (std::size_t i = 0; i < design.items.size(); ++i) {
                // Halting at the edge of the field matches no item and adds nothing. Walls already
                // breakable are not matched either, so an earlier call's wall keeps its lives. A
                // wall that stops two moves is listed twice and is twice as likely to be drawn.
                if (design.items[i].kind == ItemKind::Obstacle && design.items[i].cell == wall) {
                    stoppers.push_back(static_cast<std::int32_t>(i));
                }
            }
        }
    }
    std::set<std::int32_t> ways;
    for (const RouteMove& step : route) {
        const std::int32_t stop = step.outcome.after.slimeCell[step.move.slime];
        for (std::int32_t cell : step.passed) {
            // The stop itself is left out, so the new wall stands across a move rather than on its
            // end, and only cells the board calls Free are used.
            if (cell != stop && solved.board.CellAt(cell) == Board::Cell::Free) {
                ways.insert(cell);
            }
        }
    }
    const auto free = Free(ways, OccupiedCells(design));
    // A coin decides only when both ways are open. The short circuit means no random value is used
    // up otherwise, so the number of draws depends on the layout.
    const bool useStopper = !stoppers.empty() && (free.empty() || random.Value() < 0.5f);
    if (useStopper) {
        LevelItem& item = design.items[stoppers[Pick(random, static_cast<std::int32_t>(stoppers.size()))]];
        // Changed in place, so the design keeps its length and its item indices.
        item.kind = ItemKind::DestroyableObstacle;
        item.lives = lives;
        return true;
    }
    if (free.empty()) {
        return false;
    }
    design.items.push_back({ItemKind::DestroyableObstacle,
                            SlimeColor::Green,
                            lives,
                            {},
                            Board::CellPosition(free[Pick(random, static_cast<std::int32_t>(free.size()))])});
    return true;
}

// Cells the slimes cross on random plays from the start, for stars off the optimal route.
std::set<std::int32_t> WanderedCells(Platform::RandomSource& random, const Board& board, std::int32_t moves) {
    std::set<std::int32_t> cells;
    const auto slimes = static_cast<std::int32_t>(board.Slimes().size());
    // Many short walks, each from the initial state, reach more varied cells than one long walk
    // would, since a walk cannot undo what it has broken or eaten.
    for (std::int32_t walk = 0; walk < 24; ++walk) {
        State state = board.InitialState();
        // For a solution of 5 moves a walk plays at most 12 moves in at most 56 tries. The cap on
        // tries is what ends a walk that has no playable move left, because failed picks do not
        // count as played.
        for (std::int32_t tries = 0, played = 0; tries < 8 * moves + 16 && played < 2 * moves + 2; ++tries) {
            const std::int32_t slime = Pick(random, slimes);
            if (board.Released(state, slime)) {
                continue;
            }
            std::vector<std::int32_t> passed;
            const MoveOutcome outcome = board.Apply(state, slime, DIRECTIONS[Pick(random, 4)], &passed);
            // A winning move is dropped like an unplayable one and the walk goes on from the state
            // before it. The cells it crossed are not recorded.
            if (!outcome.Playable(state) || board.Won(outcome.after)) {
                continue;
            }
            cells.insert(passed.begin(), passed.end());
            state = outcome.after;
            ++played;
        }
    }
    return cells;
}

// Tries up to six random placements of the stars and keeps the first whose three-star solution is
// not much longer than the plain one. `design` and `threeStarSteps` are written only on success.
// `offRoute` must not exceed STARS_PER_LEVEL, or the share left for the route would be negative.
bool PlaceStars(Platform::RandomSource& random, LevelDesign& design, const Solved& solved,
                std::size_t maxStates, std::int32_t offRoute, std::int32_t& threeStarSteps) {
    std::set<std::int32_t> route;
    for (const RouteMove& step : Route(solved)) {
        route.insert(step.passed.begin(), step.passed.end());
    }
    const std::set<std::int32_t> occupied = OccupiedCells(design);
    const auto onRoute = Free(route, occupied);
    std::set<std::int32_t> wandered = WanderedCells(random, solved.board, solved.result.moves);
    // Cells on the route are removed here, which keeps the two lists apart, so a star drawn from
    // one can never land on a star drawn from the other.
    for (std::int32_t cell : route) {
        wandered.erase(cell);
    }
    const auto offRouteCells = Free(wandered, occupied);
    for (std::int32_t attempt = 0; attempt < 6; ++attempt) {
        // Fresh copies for each attempt, because taking a cell erases it from its list.
        std::vector<std::int32_t> on = onRoute;
        std::vector<std::int32_t> off = offRouteCells;
        // Capped by the cells there are; the cap is noticed below, where a smaller number than
        // asked for rejects the layout. The list sizes are the same in each attempt, so this can
        // only fail on the first.
        std::int32_t wantOff = std::min<std::int32_t>(offRoute, static_cast<std::int32_t>(off.size()));
        std::int32_t wantOn = STARS_PER_LEVEL - wantOff;
        // A layout whose route is too short for its stars is passed over rather than given harder stars.
        if (static_cast<std::int32_t>(on.size()) < wantOn || wantOff < offRoute) {
            return false;
        }
        LevelDesign starred = design;
        // Draws without putting back, so one cell never gets two stars. The caller must ask for no
        // more than the list holds.
        const auto take = [&starred, &random](std::vector<std::int32_t>& from, std::int32_t count) {
            for (std::int32_t i = 0; i < count; ++i) {
                const std::int32_t index = Pick(random, static_cast<std::int32_t>(from.size()));
                starred.items.push_back(
                    {ItemKind::Star, SlimeColor::Green, 0, {}, Board::CellPosition(from[index])});
                from.erase(from.begin() + index);
            }
        };
        take(on, wantOn);
        take(off, wantOff);
        auto stars = Solve(starred, maxStates, STARS_PER_LEVEL);
        // Each star off the route may cost two moves, and one more is granted overall: for a plain
        // solution of 6 moves with one such star, up to 9 moves pass, and with none, up to 7.
        if (stars && stars->result.moves <= solved.result.moves + 1 + 2 * wantOff) {
            design = std::move(starred);
            // Becomes the base of the step limit in TryRecipe.
            threeStarSteps = stars->result.steps;
            return true;
        }
    }
    return false;
}

// Walls and sweets first, slimes last: slimes are drawn over what they stand next to.
std::int32_t KindRank(ItemKind kind) {
    switch (kind) {
    case ItemKind::Obstacle:
        return 0;
    case ItemKind::DestroyableObstacle:
        return 1;
    case ItemKind::Trap:
        return 2;
    case ItemKind::BlackHole:
        return 3;
    case ItemKind::Teleport:
        return 4;
    case ItemKind::Exit:
        return 5;
    case ItemKind::Star:
        return 6;
    // Both kinds share a rank, so sorting never reorders them against each other.
    case ItemKind::Slime:
    case ItemKind::SlimeDestroyer:
        return 7;
    }
    return 8;
}

// Has to be stable: TryRecipe sorts before the first search and again after adding items, and the
// slimes must keep their order among themselves between the two.
void SortItems(LevelDesign& design) {
    std::stable_sort(design.items.begin(), design.items.end(), [](const LevelItem& a, const LevelItem& b) {
        return KindRank(a.kind) < KindRank(b.kind);
    });
}

// Solves a copy without traps and black holes and asks whether it is won in fewer moves. With
// `moves` at 4, a copy won in 3 makes the hazards matter, one won in 4 does not. A copy that
// cannot be solved within `maxStates` counts as not mattering.
bool HazardMatters(const LevelDesign& design, std::int32_t moves, std::size_t maxStates) {
    LevelDesign safe = design;
    std::erase_if(safe.items, [](const LevelItem& item) {
        return item.kind == ItemKind::Trap || item.kind == ItemKind::BlackHole;
    });
    auto solved = Solve(safe, maxStates);
    return solved && solved->result.moves < moves;
}

// The level each element first appears in; walls are there from the start.
std::map<std::string, std::int32_t> Introductions(const std::vector<LevelRecipe>& plan) {
    std::map<std::string, std::int32_t> levels{{"Obstacle", 1}};
    for (std::size_t i = 0; i < plan.size(); ++i) {
        if (plan[i].introduces) {
            // emplace keeps an existing entry, so if two rows introduced the same element the
            // earlier level would stand. Index i is level i + 1.
            levels.emplace(plan[i].introduces, static_cast<std::int32_t>(i + 1));
        }
    }
    return levels;
}

// Checks what the finished level really contains, which can differ from what its recipe asked for.
bool ElementsAllowed(const std::vector<std::string>& elements, std::int32_t number, const LevelRecipe& recipe,
                     const std::map<std::string, std::int32_t>& introductions) {
    for (const std::string& element : elements) {
        auto it = introductions.find(element);
        // An element that no row introduces is refused at every level. "BlackHole" is introduced
        // at 34, so it is refused at level 20 and allowed at 40.
        if (it == introductions.end() || it->second > number) {
            return false;
        }
        // A level that introduces something may show only that and walls, even if other elements
        // are already known. The one exception is "SlimeBlocker", since slimes can block each
        // other only where there are several.
        if (recipe.introduces && element != "Obstacle" && element != recipe.introduces &&
            !(element == "SeveralSlimes" && std::string_view(recipe.introduces) == "SlimeBlocker")) {
            return false;
        }
    }
    return true;
}

// Lets a failed check set its reason and return in one statement. BuildPack counts rejections by
// this text, so each check should keep to one fixed wording.
std::optional<PackLevel> Reject(std::string& reason, const char* why) {
    reason = why;
    return std::nullopt;
}

} // namespace

// Makes one attempt at a level. `reason` is written only on rejection. The random source has moved
// on even after a failure, so calling again with the same arguments draws another layout. The
// costliest check, the full analysis, comes last, when most of the recipe's demands are already
// met.
std::optional<PackLevel> TryRecipe(Platform::RandomSource& random, std::int32_t number,
                                   const LevelRecipe& recipe, std::string& reason) {
    // Built once, from the whole plan and not from `recipe`, so `number` must be a position in
    // that plan.
    static const std::map<std::string, std::int32_t> introductions = Introductions(PackPlan());
    auto generator = MakeGenerator(random, recipe);
    LevelDesign design = FromGrid(generator->CreateField());
    // The slimes' order decides which of several optimal solutions the searches report; fix it before
    // anything is measured.
    SortItems(design);
    if (std::count_if(design.items.begin(), design.items.end(),
                      [](const LevelItem& item) { return item.kind == ItemKind::Slime; }) != recipe.slimes) {
        return Reject(reason, "slime count");
    }
    // Indices into the items, which stay valid below because only kinds change and nothing is
    // sorted or added in between.
    std::vector<std::size_t> traps;
    for (std::size_t i = 0; i < design.items.size(); ++i) {
        if (design.items[i].kind == ItemKind::Trap) {
            traps.push_back(i);
        }
    }
    // Ends early if the generator placed fewer traps than the recipe wants holes. Erasing the
    // drawn index keeps one trap from being counted as two holes. This comes before the first
    // search, so the solution is found with the holes in place.
    for (std::int32_t hole = 0; hole < recipe.blackHoles && !traps.empty(); ++hole) {
        const std::int32_t index = Pick(random, static_cast<std::int32_t>(traps.size()));
        design.items[traps[index]].kind = ItemKind::BlackHole;
        traps.erase(traps.begin() + index);
    }
    auto solved = Solve(design, recipe.maxStates);
    // Each sweet is laid along the solution of the design as it stands with the previous one. If a
    // new search fails, `solved` is empty, both loops stop, and the check after them rejects the
    // layout.
    for (std::int32_t i = 0; solved && i < recipe.extraSweets; ++i) {
        if (!AddSweet(random, design, *solved)) {
            return Reject(reason, "extra sweet");
        }
        solved = Solve(design, recipe.maxStates);
    }
    // Walls come after the sweets, so they are set against a solution that already collects every
    // sweet.
    for (std::int32_t i = 0; solved && i < recipe.destroyable; ++i) {
        if (!AddDestroyable(random, design, *solved, recipe.maxLives)) {
            return Reject(reason, "destroyable wall");
        }
        solved = Solve(design, recipe.maxStates);
    }
    if (!solved) {
        return Reject(reason, "unsolved");
    }
    if (solved->result.moves < recipe.minMoves) {
        return Reject(reason, "too few moves");
    }
    if (solved->result.moves > recipe.maxMoves) {
        return Reject(reason, "too many moves");
    }
    // The demands below are checked on this one reported solution, not on every solution of equal
    // length.
    const auto route = Route(*solved);
    if (recipe.needsBreak && std::none_of(route.begin(), route.end(), [](const RouteMove& step) {
            return step.outcome.brokenWall >= 0;
        })) {
        return Reject(reason, "no wall broken");
    }
    if (recipe.needsTeleport && std::none_of(route.begin(), route.end(), [](const RouteMove& step) {
            return step.outcome.teleportPasses > 0;
        })) {
        return Reject(reason, "no teleport passed");
    }
    if (recipe.needsHazard && !HazardMatters(design, solved->result.moves, recipe.maxStates)) {
        return Reject(reason, "hazard does not matter");
    }
    std::int32_t threeStarSteps = 0;
    // Has to precede the limits: the step limit is computed from the steps it reports.
    if (!PlaceStars(random, design, *solved, recipe.maxStates, recipe.offRouteStars, threeStarSteps)) {
        return Reject(reason, "stars");
    }
    if (recipe.stepSlack >= 0) {
        // A three-star solution of 12 steps with a slack of 1 gives a limit of 13.
        design.steps = threeStarSteps + recipe.stepSlack;
    }
    // Sweets, walls and stars were appended behind the slimes, and black holes still sit among the
    // traps, so the order has to be restored before the final searches.
    SortItems(design);
    if (recipe.timeLimit) {
        // PlaySeconds needs a board and a solution that fit each other, so the sorted design is
        // solved for its stars instead of reusing what PlaceStars found.
        auto stars = Solve(design, recipe.maxStates, STARS_PER_LEVEL);
        if (!stars) {
            return Reject(reason, "three stars for the time limit");
        }
        const double seconds = PlaySeconds(stars->board, stars->result.solution) +
                               THINKING_SECONDS_PER_MOVE * static_cast<double>(stars->result.moves);
        // Half as much again as the estimate, plus 10 seconds, rounded up to a multiple of 5. An
        // estimate of 12 seconds gives 28, then 30; one of 20 gives exactly 40 and stays there.
        design.time = static_cast<float>(5.0 * std::ceil((1.5 * seconds + 10.0) / 5.0));
    }
    // The hints must replay on the design as it will be kept, so they are made from a new search
    // for a plain win after stars, order and limits are final.
    auto settled = Solve(design, recipe.maxStates);
    if (!settled) {
        return Reject(reason, "unsolved after sorting");
    }
    design.hints = MakeHints(settled->board, settled->result.solution);
    AnalysisOptions options;
    // The certifying search gets four times the states of the recipe's own searches.
    options.search.maxStates = 4 * recipe.maxStates;
    auto certified = AnalyseLevel(design, options);
    if (!certified || !certified.Value().problems.empty()) {
        return Reject(reason, "not certified");
    }
    const LevelAnalysis& a = certified.Value();
    // Checked again because the first count was taken before stars and limits were added and with
    // a smaller search.
    if (a.optimal.moves < recipe.minMoves || a.optimal.moves > recipe.maxMoves) {
        return Reject(reason, "outside the move window when certified");
    }
    const bool blocker = std::find(a.elements.begin(), a.elements.end(), "SlimeBlocker") != a.elements.end();
    if (recipe.needsBlocker && !blocker) {
        return Reject(reason, "no slime blocker");
    }
    if (!ElementsAllowed(a.elements, number, recipe, introductions)) {
        return Reject(reason, "element not introduced yet");
    }
    // `a` points into `certified`, which is moved from here, so nothing may read it after this.
    // The 0 is the attempt count, which BuildPack fills in.
    return PackLevel{number, std::move(design), std::move(certified.Value()), 0};
}

// Built on the first call and kept for the life of the program, so callers may hold the reference.
const std::vector<LevelRecipe>& PackPlan() {
    static const std::vector<LevelRecipe> plan = MakePlan();
    return plan;
}

// `levels` in the options is the last level number, not a count. The first level that runs out of
// attempts ends the build with an error; the levels before it are then not returned, though
// `onLevel` has already been given them.
Platform::Result<std::vector<PackLevel>> BuildPack(const PackOptions& options,
                                                   const std::function<void(const PackLevel&)>& onLevel) {
    const auto& plan = PackPlan();
    // Keeps the index into the plan within bounds and refuses an empty range, such as first 5 with
    // levels 4.
    if (options.first < 1 || options.levels < options.first ||
        options.levels > static_cast<std::int32_t>(plan.size())) {
        return Platform::Error{fmt::format("the plan has levels 1 to {}", plan.size())};
    }
    // One source for the generators and the builder's own draws, so the seed stands for the whole pack.
    Platform::RandomSource random(options.seed);
    std::vector<PackLevel> levels;
    // The random stream starts at `first`, so a level built on its own generally gets another
    // layout than it has in a pack built from level 1.
    for (std::int32_t number = options.first; number <= options.levels; ++number) {
        const LevelRecipe& recipe = plan[number - 1];
        std::optional<PackLevel> level;
        std::map<std::string, std::int32_t> rejections;
        std::int32_t attempt = 1;
        // The counter goes up once more after a success, before the condition ends the loop: a
        // layout found on the third attempt leaves it at 4.
        for (; attempt <= options.attemptsPerLevel && !level; ++attempt) {
            std::string reason;
            level = TryRecipe(random, number, recipe, reason);
            if (!level) {
                ++rejections[reason];
            }
        }
        if (!level) {
            // The map is ordered by text, so the reasons read alphabetically, for example "12
            // stars, 30 unsolved".
            std::string reasons;
            for (const auto& [reason, count] : rejections) {
                reasons += fmt::format("{}{} {}", reasons.empty() ? "" : ", ", count, reason);
            }
            return Platform::Error{fmt::format("level {}: no {} layout met its recipe in {} attempts ({})",
                                               number, Platform::EnumToString(recipe.source),
                                               options.attemptsPerLevel, reasons)};
        }
        // Takes back the extra increment of the loop.
        level->attempts = attempt - 1;
        // Called as soon as a level is ready and before it is moved into the list, so the
        // reference it receives is good only during the call.
        if (onLevel) {
            onLevel(*level);
        }
        levels.push_back(std::move(*level));
    }
    return levels;
}

} // namespace Oozeway::Tools::Solver
