#include "generation/collision_level_gen.h"
#include "generation/level_grid_format.h"
#include "generation/teleport_level_generator.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace Oozeway::Logic::LevelGenerator;

std::string TeleportLevel(Platform::RandomSource& random) {
    TeleportLevelGenerator generator(random, 6, 2, 3);
    return GridToText(generator.CreateField(), generator.SlimePaths());
}

// Builds a whole level of another generator, from that generator's own source, before each of its path
// attempts, so that the two generators' draws alternate inside one CreateField.
class InterruptedCollisionGen : public SlimesCollisionTeleportLevelGen {
public:
    InterruptedCollisionGen(Platform::RandomSource& random, Platform::RandomSource& otherRandom)
        : SlimesCollisionTeleportLevelGen(random, 3, 15, 2, 3), otherRandom(otherRandom) {}

    std::vector<std::string> otherLevels;

protected:
    void BeginPathAttempt() override {
        SlimesCollisionTeleportLevelGen::BeginPathAttempt();
        otherLevels.push_back(TeleportLevel(otherRandom));
    }

private:
    Platform::RandomSource& otherRandom;
};

TEST(GeneratorRandomSources, InterleavedGeneratorsGiveTheLevelsEachGivesAlone) {
    Platform::LogCapture log;
    Platform::RandomSource random(4);
    Platform::RandomSource otherRandom(9);
    InterruptedCollisionGen interrupted(random, otherRandom);
    const std::string level = GridToText(interrupted.CreateField(), interrupted.SlimePaths());
    // One path attempt per slime at least, so other levels were built between this one's paths.
    ASSERT_GE(interrupted.otherLevels.size(), 3u);

    Platform::RandomSource alone(4);
    SlimesCollisionTeleportLevelGen undisturbed(alone, 3, 15, 2, 3);
    EXPECT_EQ(GridToText(undisturbed.CreateField(), undisturbed.SlimePaths()), level);
    Platform::RandomSource otherAlone(9);
    for (const std::string& otherLevel : interrupted.otherLevels) {
        EXPECT_EQ(TeleportLevel(otherAlone), otherLevel);
    }
}

} // namespace
