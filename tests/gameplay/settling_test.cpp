// Every swipe settles: a slime stopped on a busy cell is sent back and comes to rest on a cell where it
// may rest, and no swipe keeps a slime moving for longer than two moves, each no longer than the longest
// slide plus one teleport pass.
#include "gameplay/elements/black_hole.h"
#include "gameplay/elements/teleport.h"
#include "level_fixture.h"
#include "rules/field_size.h"

#include <fmt/format.h>
#include <random>
#include <string>
#include <vector>

using namespace Oozeway::Testing;
using Oozeway::Helpers::IntVector2;
using Oozeway::Logic::LevelController;
using Oozeway::Logic::GameField::BlackHole;
using Oozeway::Logic::GameField::IPlaceable;
using Oozeway::Logic::GameField::Teleport;
using Oozeway::Logic::Slimes::ISlime;
using Oozeway::Logic::Slimes::Slime;
using Oozeway::Logic::Slimes::SlimeColor;
using Oozeway::Play::LevelScene;
using Oozeway::Play::PlaySession;
using FieldData = Logic::LevelGeneration::FieldData;
using LevelPicture = Logic::LevelGeneration::LevelPicture;

namespace {

/// Seconds a slide of `units` from rest lasts at the slime's speed.
double SlideSeconds(double units) {
    const double accelerated = Slime::SPEED * Slime::accTime;
    if (units <= accelerated) {
        return Slime::accTime * std::sqrt(units / accelerated);
    }
    return Slime::accTime + (units - accelerated) / Slime::SPEED;
}

/// The longest a move may last: a slide along two lines of the field (before and after a teleport's
/// jump) and one teleport pass, and the end of the move a frame later.
double MoveBoundSeconds(double frameTime) {
    const double line =
        Oozeway::Logic::GameField::CELL_SIZE *
        std::max(Oozeway::Logic::GameField::DIMENTION_X, Oozeway::Logic::GameField::DIMENTION_Y);
    const double pass = 2 * Teleport::SPIN_SECONDS;
    return SlideSeconds(2 * line) + pass + 3 * frameTime;
}

/// Runs frames until no slime moves; the game seconds it took, or a negative number past `limit`.
double SecondsToSettle(Platform::HeadlessHost& host, LevelController& controller, double limit) {
    double waited = 0;
    auto moving = [&] {
        for (ISlime* slime : controller.Slimes()) {
            if (slime && slime->IsMoving()) {
                return true;
            }
        }
        return false;
    };
    while (moving()) {
        if (waited > limit) {
            return -1;
        }
        host.RunFrame();
        waited += host.FrameTime();
    }
    return waited;
}

} // namespace

TEST_F(LevelTest, ASlimeSentBackFromALoneTeleportBeforeAWallSlidesAllTheWayBack) {
    // How deep the slime has run into the wall when it stops depends on the distance slid; the reversal
    // must not take that overlap for a new obstacle whatever it is.
    for (int x = 1; x <= 6; ++x) {
        std::string row = "R.......";
        row[static_cast<std::size_t>(x)] = 'P';
        row[static_cast<std::size_t>(x + 1)] = '#';
        SCOPED_TRACE(row);
        Load(RowFour(row));
        host().RunFrame();
        Controller().OnSwiped(LevelScene::CellCentre(0, 4), Right);
        double seconds = SecondsToSettle(host(), Controller(), MoveBoundSeconds(host().FrameTime()) * 2);
        ASSERT_GE(seconds, 0) << "the swipe never settles";
        EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(0, 4)) << "back the way it came, to the border";
        EXPECT_EQ(session->Scene().GetField()->GetCell(0, 4).CurrentPlaceble(),
                  dynamic_cast<IPlaceable*>(&SlimeOf(SlimeColor::Red)));
        EXPECT_EQ(Controller().GetStepCounter().Steps(), 1);
    }
}

TEST_F(LevelTest, ASlimeThatWouldBeSentBackASecondTimeReturnsToWhereTheSwipeBegan) {
    // Right to the cyan teleport, back over its own cell to the purple one: both cells are busy and both
    // lead into walls, so sending it back again would bounce it between them for ever.
    Load(RowFour("#P.R.C#."));
    host().RunFrame();
    Controller().OnSwiped(LevelScene::CellCentre(3, 4), Right);
    ASSERT_GE(SecondsToSettle(host(), Controller(), MoveBoundSeconds(host().FrameTime()) * 2), 0);
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(3, 4));
    auto& start = session->Scene().GetField()->GetCell(3, 4);
    EXPECT_EQ(start.CurrentPlaceble(), dynamic_cast<IPlaceable*>(&SlimeOf(SlimeColor::Red)));

    Controller().UndoStep();
    host().RunFrame();
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(3, 4));
    EXPECT_EQ(start.CurrentPlaceble(), dynamic_cast<IPlaceable*>(&SlimeOf(SlimeColor::Red)))
        << "undo leaves the slime on a cell that holds it";
    Controller().OnSwiped(LevelScene::CellCentre(3, 4), Up);
    ASSERT_GE(SecondsToSettle(host(), Controller(), MoveBoundSeconds(host().FrameTime())), 0);
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(3, 8)) << "and it plays on";
}

TEST_F(LevelTest, AMovePassesOneTeleportAndSlidesOverTheRest) {
    // Purple A, B, C pair A to B, B to A and C to A: out of B the slime would enter C, come out of A, enter
    // B, come out of A again, and so on for ever, three seconds a pass.
    Load(RowFour("R.P.P.P."));
    host().RunFrame();
    Controller().OnSwiped(LevelScene::CellCentre(0, 4), Right);
    double seconds = SecondsToSettle(host(), Controller(), MoveBoundSeconds(host().FrameTime()));
    ASSERT_GE(seconds, 0) << "the swipe never settles";
    EXPECT_GT(seconds, 2 * Teleport::SPIN_SECONDS) << "one pass";
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(7, 4)) << "out of B, over C, on to the border";
}

namespace {

/// A random level drawn in the picture form: up to three slimes with one or two sweets each, walls,
/// breakable walls, stars, traps, black holes and teleports of two colours (so lone ones, pairs and
/// threes), on distinct cells.
std::string RandomPicture(std::mt19937& random) {
    std::string cells(static_cast<std::size_t>(Oozeway::Logic::GameField::DIMENTION_X *
                                               Oozeway::Logic::GameField::DIMENTION_Y),
                      '.');
    std::vector<int> order(cells.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<int>(i);
    }
    std::shuffle(order.begin(), order.end(), random);
    std::size_t next = 0;
    auto put = [&](char c, int count) {
        for (int i = 0; i < count; ++i) {
            cells[static_cast<std::size_t>(order[next++])] = c;
        }
    };
    auto upTo = [&](int most) { return std::uniform_int_distribution<int>(0, most)(random); };
    const std::string slimes = "RGB";
    const int slimeCount = 1 + upTo(2);
    for (int s = 0; s < slimeCount; ++s) {
        put(slimes[static_cast<std::size_t>(s)], 1);
        put(static_cast<char>(slimes[static_cast<std::size_t>(s)] - 'A' + 'a'), 1 + upTo(1));
    }
    put('#', upTo(8));
    put('1', upTo(1));
    put('2', upTo(1));
    put('*', upTo(2));
    put('x', upTo(1));
    put('@', upTo(1));
    put('P', upTo(3));
    put('C', upTo(3));
    std::string picture;
    for (int row = 0; row < Oozeway::Logic::GameField::DIMENTION_Y; ++row) {
        picture += cells.substr(static_cast<std::size_t>(row * Oozeway::Logic::GameField::DIMENTION_X),
                                Oozeway::Logic::GameField::DIMENTION_X) +
                   "\n";
    }
    return picture;
}

/// Plays `swipes` random swipes on a fresh copy of the level; a failure names the seed and the swipes.
void PlayRandomSwipes(const FieldData& level, std::uint32_t seed, int swipes, const std::string& name) {
    // Five physics steps a frame: a sixth of the frames the game runs, the same physics.
    Platform::HeadlessHost host(5 * 0.02);
    std::mt19937 random(seed);
    std::string played;
    {
        PlaySession session(host, level);
        ASSERT_TRUE(session.Scene().Ready()) << name;
        LevelController& controller = session.Controller();
        const double moveBound = MoveBoundSeconds(host.FrameTime());
        const double swipeBound = 2 * moveBound + BlackHole::SWALLOW_SECONDS;
        int moves = 0;
        std::vector<Platform::ScopedConnection> counting;
        for (ISlime* slime : controller.Slimes()) {
            counting.push_back(slime->MoveStart().Connect(
                Platform::Delegate<void(Platform::Vector3)>([&moves](Platform::Vector3) { ++moves; })));
        }
        for (int i = 0; i < swipes && !session.Ended(); ++i) {
            std::vector<ISlime*> all = controller.Slimes();
            ISlime* slime = all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(random)];
            if (!slime) {
                continue;
            }
            Platform::Vector2 direction =
                std::array{Up, Down, Left, Right}[std::uniform_int_distribution<std::size_t>(0, 3)(random)];
            IntVector2 cell = session.Scene().GetField()->GetCellPosition(slime->Transform().Position().XY());
            played += fmt::format(" {0},{1}:{2}", cell.x, cell.y,
                                  direction == Up     ? 'U'
                                  : direction == Down ? 'D'
                                  : direction == Left ? 'L'
                                                      : 'R');
            moves = 0;
            controller.OnSwiped(slime->Transform().Position().XY(), direction);
            double seconds = SecondsToSettle(host, controller, swipeBound);
            ASSERT_GE(seconds, 0) << name << ", seed " << seed << ": still moving after" << played;
            ASSERT_LE(moves, 2) << name << ", seed " << seed << ": more than one reversal in" << played;
        }
    }
    Framekit::Services::Container::Clear();
}

} // namespace

TEST(Settling, RandomSwipesOnEveryShippedLevelAndOnRandomLevelsAlwaysSettle) {
    Platform::LogCapture log;
    constexpr int SHIPPED_LEVELS = 99;
    constexpr int SEQUENCES_PER_LEVEL = 10;
    constexpr int RANDOM_LEVELS = 1000;
    constexpr int SWIPES = 3;
    std::mt19937 seeds(20261224);
    for (int number = 1; number <= SHIPPED_LEVELS; ++number) {
        auto level =
            Logic::LevelGeneration::FieldData::Load(fmt::format("content/levels/Level{0}.json", number));
        ASSERT_TRUE(level.Ok()) << level.ErrorMessage();
        for (int sequence = 0; sequence < SEQUENCES_PER_LEVEL; ++sequence) {
            PlayRandomSwipes(level.Value(), seeds(), SWIPES, fmt::format("Level{0}.json", number));
            if (HasFatalFailure()) {
                return;
            }
        }
    }
    for (int i = 0; i < RANDOM_LEVELS; ++i) {
        std::uint32_t seed = seeds();
        std::mt19937 drawing(seed);
        std::string picture = RandomPicture(drawing);
        auto level = LevelPicture::Parse(picture);
        ASSERT_TRUE(level.Ok()) << level.ErrorMessage();
        PlayRandomSwipes(level.Value(), seed, SWIPES, "the random level\n" + picture);
        if (HasFatalFailure()) {
            return;
        }
    }
}
