// The designed levels' rules as the service reads them from its stored level files.
#include "backend/levels/stored_level_rules.h"
#include "backend/seed_refresh.h"
#include "tests/backend/support/test_backend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Oozeway::Backend::Testing {
namespace {

using namespace std::chrono_literals;
using Helpers::IntVector2;
using Rules::Board;

// Tells which level file a board was compiled from: here the first slime stands at (5, 2) on the
// shipped level 1 and at (5, 0) on level 2. at(0) throws on a board without slimes.
IntVector2 FirstSlime(const std::shared_ptr<const Board>& board) {
    return Board::CellPosition(board->Slimes().at(0).cell);
}

TEST(backendStoredLevelRules, CompilesEachStoredLevelOnceAndFollowsANewSeedAfterItsRecheckTime) {
    TestBackend backend({{"Level1.json", DefaultLevels().at("Level1.json")},
                         {"Level2.json", R"({"Steps":10,"Time":0,"FieldItems":[]})"}});
    // Both readers share one store and differ only in recheck time: 0 ms lets everyCall notice a
    // new file on its next Find.
    StoredLevelRules everyCall(backend.SharedStore(), 0ms);
    StoredLevelRules cached(backend.SharedStore());

    auto first = everyCall.Find(1, "any-player");
    ASSERT_TRUE(first.Ok()) << first.ErrorMessage();
    ASSERT_NE(first.Value(), nullptr);
    EXPECT_EQ(FirstSlime(first.Value()), IntVector2(5, 2));
    // The pointers are compared, not the boards, so a board compiled anew would fail here even
    // with equal content.
    EXPECT_EQ(everyCall.Find(1, "any-player").Value(), first.Value())
        << "a file read again unchanged is not compiled again";
    auto none = everyCall.Find(3, "any-player");
    ASSERT_TRUE(none.Ok());
    EXPECT_EQ(none.Value(), nullptr) << "no file, no level";
    auto broken = everyCall.Find(2, "any-player");
    ASSERT_FALSE(broken.Ok());
    EXPECT_THAT(broken.ErrorMessage(), testing::HasSubstr("B_Levels/Level2.json: the level has no slime"));
    // This Find has to come before the new seed, because it fills cached with the old rules that
    // the last check expects to get back.
    const auto before = cached.Find(1, "any-player").Value();

    // A new seed whose level 1 is the shipped level 2.
    WriteSeed(backend.Directory() / "new-seed", {{"Level1.json", DefaultLevels().at("Level2.json")}});
    ASSERT_TRUE(RefreshSeed(backend.Store(), backend.Directory() / "new-seed", {}).Ok());
    auto after = everyCall.Find(1, "any-player");
    ASSERT_TRUE(after.Ok() && after.Value());
    EXPECT_EQ(FirstSlime(after.Value()), IntVector2(5, 0)) << "the new file's rules";
    EXPECT_EQ(cached.Find(1, "any-player").Value(), before)
        << "within the recheck time the rules read before stand";
}

} // namespace
} // namespace Oozeway::Backend::Testing
