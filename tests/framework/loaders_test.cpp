/*
 * Loads scenes through the shared level loader on a headless host and checks what its callbacks
 * and events report, then checks how the viewer formats progress. A load runs over the following
 * frames, so a successful case starts it, runs frames and then counts. The loader is reached
 * through a static Instance(), so the tests take their handlers off again and the fixture disposes
 * of it.
 */
#include "framework/loaders/levels_loader.h"
#include "framework/loaders/loading_viewer.h"
#include "platform/core/log.h"
#include "platform/host/headless_host.h"

#include <gtest/gtest.h>

using namespace Framekit::Loaders::Level;

namespace {

struct LoaderTest : ::testing::Test {
    // Declared first, so it exists before the engine and loader members are set and is destroyed
    // after them.
    Platform::HeadlessHost host;
    Platform::Engine& engine = host.GetEngine();
    LevelsLoader& loader = LevelsLoader::Instance();

    void SetUp() override {
        engine.Scenes().RegisterScene("Map", [this] { engine.CreateObject("map"); });
        engine.Scenes().RegisterScene("LevelTemplate", [this] { engine.CreateObject("level"); });
    }
    void TearDown() override { loader.Dispose(); }
};

} // namespace

TEST_F(LoaderTest, ReportsProgressThenCompletesAndRaisesLevelLoaded) {
    std::vector<float> progress;
    int completed = 0;
    int loaded = 0;
    Platform::Delegate<void(float)> onProgress([&](float p) { progress.push_back(p); });
    Platform::Delegate<void()> onLoaded([&] { ++loaded; });
    loader.ProgressChanged += onProgress;
    loader.LevelLoaded += onLoaded;
    loader.Load(
        "Map", [&] { ++completed; }, nullptr);
    host.RunFrames(10);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(loaded, 1);
    EXPECT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_NE(engine.Find("map"), nullptr);
    EXPECT_NE(engine.Find("LevelsLoader"), nullptr) << "the loader survives the scene change";
    loader.ProgressChanged -= onProgress;
    loader.LevelLoaded -= onLoaded;
}

TEST_F(LoaderTest, UnknownOrBusyLoadsFailAndAFailedCallDoublesTheNextLevelLoaded) {
    Platform::LogCapture log;
    int errors = 0;
    int loaded = 0;
    Platform::Delegate<void()> onLoaded([&] { ++loaded; });
    loader.LevelLoaded += onLoaded;
    // A null completion callback is accepted, and an unknown name reports its error before Load
    // returns.
    loader.Load("Nowhere", nullptr, [&] { ++errors; });
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(
        log.Contains(Platform::LogType::Error, "LevelsLoader: can't load level Nowhere: no such scene."));
    // Index 1 is the second registered scene. No frame runs before the next call, so that one
    // finds the loader busy.
    loader.Load(1, nullptr, nullptr);
    loader.Load(0, nullptr, [&] { ++errors; });
    EXPECT_EQ(errors, 2) << "busy";
    host.RunFrames(10);
    EXPECT_EQ(loaded, 3) << "three calls subscribed, one success";
    loader.LevelLoaded -= onLoaded;
}

TEST(LoadingViewer, ProgressTextRoundsToOneDecimalWithHalvesToEven) {
    using Framekit::Loaders::Level::LoadingViewer;
    EXPECT_EQ(LoadingViewer::ProgressText(0.5f), "50%");
    EXPECT_EQ(LoadingViewer::ProgressText(0.1234f), "12.3%");
    EXPECT_EQ(LoadingViewer::ProgressText(0.0f), "0%");
    EXPECT_EQ(LoadingViewer::ProgressText(1.0f), "100%");
    // 0.0625 is exact in binary, so 6.25 is a true tie and goes down to 6.2, while the tie 18.75
    // goes up to 18.8.
    EXPECT_EQ(LoadingViewer::ProgressText(0.0625f), "6.2%") << "6.25 % is a half: to the even neighbour";
    EXPECT_EQ(LoadingViewer::ProgressText(0.1875f), "18.8%");
}
