/*
 * Checks that loading a scene runs its registered function, removes the former scene's objects and
 * keeps those marked to survive. Scenes are loaded by name, by index, and over several frames
 * through an operation object that reports progress.
 */
#include "platform/core/log.h"
#include "platform/host/headless_host.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Platform;

TEST(SceneManager, LoadReplacesTheSceneButKeepsSurvivors) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    auto& scenes = engine.Scenes();
    int mapIndex = scenes.RegisterScene("Map", [&] { engine.CreateObject("map-root"); });
    scenes.RegisterScene("LevelTemplate", [&] { engine.CreateObject("level-root"); });
    std::vector<std::string> loaded;
    scenes.SceneLoaded +=
        Delegate<void(const SceneInfo&)>([&](const SceneInfo& s) { loaded.push_back(s.name); });

    ASSERT_TRUE(scenes.LoadScene("Map"));
    EXPECT_EQ(scenes.ActiveScene(), (SceneInfo{"Map", mapIndex}));
    auto& keeper = engine.CreateObject("keeper");
    engine.DontDestroyOnLoad(keeper);
    // Taken before the next load, this reference turns false once its object is destroyed.
    Ref<SceneObject> mapRoot(engine.Find("map-root"));

    // Indexes follow the order of registration from 0, so 1 is LevelTemplate.
    ASSERT_TRUE(scenes.LoadScene(1));
    EXPECT_FALSE(mapRoot);
    EXPECT_NE(engine.Find("keeper"), nullptr);
    EXPECT_NE(engine.Find("level-root"), nullptr);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Map", "LevelTemplate"}));

    LogCapture log;
    EXPECT_FALSE(scenes.LoadScene("Nowhere"));
    EXPECT_EQ(log.Count(LogType::Error), 1);
}

TEST(SceneManager, AsyncLoadReportsProgressThenCompletesOnce) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    engine.Scenes().RegisterScene("Map", [&] { engine.CreateObject("map-root"); });
    auto operation = engine.Scenes().LoadSceneAsync("Map");
    ASSERT_TRUE(operation);
    int completed = 0;
    // Subscribed before any frame runs, so the completion cannot be missed.
    operation->Completed +=
        Delegate<void(const AsyncOperation&)>([&](const AsyncOperation&) { ++completed; });
    host.RunFrame();
    EXPECT_GT(operation->Progress(), 0.0f);
    EXPECT_FALSE(operation->IsDone());
    // Runs on past completion, so that a second notification would show up in the count.
    host.RunFrames(5);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->Progress(), 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(engine.Scenes().ActiveScene().name, "Map");
}
