/*
 * Checks scene loading behind a fade that covers the screen. An asynchronous request starts the
 * fade, and the scene is built once the fade is complete; with no fade present it is built within
 * the call. The loading state turns away a second asynchronous request until the first has ended,
 * and a request for an unknown scene does not leave it set.
 */
#include "framework/loaders/scene_loading_view.h"
#include "framework/loaders/scenes_loader.h"
#include "framework/services/container.h"
#include "platform/core/log.h"
#include "platform/host/headless_host.h"

#include <gtest/gtest.h>

using Oozeway::Services::SceneLoadingView;
using Oozeway::Services::ScenesLoader;

namespace {

struct ScenesLoaderTest : ::testing::Test {
    Platform::HeadlessHost host;
    Platform::Engine& engine = host.GetEngine();
    int mapBuilds = 0;

    void SetUp() override {
        // The container is static, so it is emptied before and after a test to keep services from
        // carrying over.
        Framekit::Services::Container::Clear();
        engine.Scenes().RegisterScene("Map", [this] {
            ++mapBuilds;
            engine.CreateObject("map");
        });
        engine.Scenes().RegisterScene("LevelTemplate", [this] { engine.CreateObject("level"); });
    }
    void TearDown() override { Framekit::Services::Container::Clear(); }

    // Builds a transparent black image and a 0.3 s fade to full opacity, with autoPlay off so that
    // it waits for the view to start it. Call this before the load: without a view the loader has
    // nothing to wait for.
    SceneLoadingView& MakeFade() {
        auto& object = engine.CreateObject("SceneLoadingView");
        auto& image = object.AddComponent<Platform::Image>();
        image.SetColor({0, 0, 0, 0});
        auto& fade = object.AddComponent<Platform::TweenAnimation>();
        fade.kind = Platform::TweenAnimation::Kind::Fade;
        fade.endFloat = 1;
        fade.duration = 0.3f;
        fade.autoPlay = false;
        auto& view = object.AddComponent<SceneLoadingView>();
        view.background = Platform::Ref<Platform::Image>(&image);
        view.fadeAnimation = Platform::Ref<Platform::TweenAnimation>(&fade);
        return view;
    }
};

} // namespace

TEST_F(ScenesLoaderTest, ASecondAsyncRequestWhileLoadingIsIgnoredAndTheNextIsAcceptedAfterwards) {
    MakeFade();
    host.RunFrame();
    ScenesLoader::LoadScene("Map", true);
    ScenesLoader::LoadScene("Map", true);
    EXPECT_TRUE(ScenesLoader::IsLoading());
    host.RunSeconds(1);
    EXPECT_EQ(mapBuilds, 1);
    EXPECT_FALSE(ScenesLoader::IsLoading());
    EXPECT_EQ(ScenesLoader::CurrentSceneName(), "Map");
    EXPECT_NE(engine.Find("SceneLoadingView"), nullptr) << "the fade survives scene changes";

    ScenesLoader::LoadScene("LevelTemplate", true);
    host.RunSeconds(1);
    EXPECT_EQ(ScenesLoader::CurrentSceneName(), "LevelTemplate");
}

TEST_F(ScenesLoaderTest, TheLoadStartsOnlyOnceTheFadeCovers) {
    MakeFade();
    host.RunFrame();
    ScenesLoader::LoadScene("Map", true);
    // Half of the 0.3 s fade, so nothing may be built yet; the further 0.5 s goes well past its
    // end.
    host.RunSeconds(0.15);
    EXPECT_EQ(mapBuilds, 0) << "still fading in";
    host.RunSeconds(0.5);
    EXPECT_EQ(mapBuilds, 1);
}

TEST_F(ScenesLoaderTest, ShowKeepsOnlyTheLatestCallback) {
    SceneLoadingView& view = MakeFade();
    host.RunFrame();
    int first = 0, second = 0;
    view.Show([&] { ++first; });
    // Replaces the callback before any frame has run, so the first is dropped rather than queued.
    view.Show([&] { ++second; });
    host.RunSeconds(1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(ScenesLoaderTest, WithoutAFadeTheSceneLoadsAtOnceAndSynchronousLoadsBypassTheState) {
    ScenesLoader::LoadScene("Map", true);
    EXPECT_EQ(mapBuilds, 1);
    EXPECT_FALSE(ScenesLoader::IsLoading());
    // LevelTemplate is registered second, so its index is 1.
    ScenesLoader::LoadScene(1, false);
    EXPECT_EQ(ScenesLoader::CurrentSceneName(), "LevelTemplate");

    Platform::LogCapture log;
    ScenesLoader::LoadScene("Nowhere", true);
    EXPECT_FALSE(ScenesLoader::IsLoading()) << "an unknown scene does not lock later loads out";
}
