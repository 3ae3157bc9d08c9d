/*
 * Draws small scenes with the software renderer and checks the pixels that come back. Most tests
 * build a canvas with Box, render it through Offscreen and look up single points with PixelAt,
 * which counts from the bottom like the scene does. Others keep one renderer alive across frames,
 * because they check what it remembers: whether anything changed since the last drawing, and which
 * textures it has cached. The window and screenshot tests send the same kind of scene through
 * WindowHost and FrameCapture instead.
 */
#include "platform/core/log.h"
#include "platform/host/headless_host.h"
#include "platform/host/window_host.h"
#include "platform/render/assets.h"
#include "platform/render/canvas.h"
#include "platform/render/image.h"
#include "platform/render/renderer.h"
#include "platform/render/text.h"
#include "tests/testing/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

using namespace Platform;

namespace {

// Both anchors sit at the parent's lower-left corner, so centre is measured from there and
// sizeDelta is the full size. A centre of {360, 640} with size {720, 1280} therefore fills the
// whole screen.
SceneObject& Box(Engine& engine, Transform& parent, Vector2 centre, Vector2 size) {
    SceneObject& object = engine.CreateObject("Box", &parent);
    RectLayout layout;
    layout.anchorMin = layout.anchorMax = {0, 0};
    layout.anchoredPosition = centre;
    layout.sizeDelta = size;
    object.GetTransform().SetLayout(layout);
    return object;
}

/// A scene with sprites, a rotated and a mirrored one, tints, alpha and text.
void BuildScene(Engine& engine) {
    // Sprites are registered with one engine's resources, so each engine that shows this scene
    // needs the call for itself.
    Assets::RegisterSprites(engine.GetResources());
    SceneObject& root = engine.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    Transform& canvas = root.GetTransform();
    Box(engine, canvas, {360, 640}, {720, 1280}).AddComponent<Image>("Background/field");
    Box(engine, canvas, {200, 900}, {160, 160}).AddComponent<Image>("Slime/green");
    SceneObject& turned = Box(engine, canvas, {500, 900}, {160, 160});
    turned.AddComponent<Image>("Obstacle/A");
    turned.GetTransform().SetLocalEulerAngles({0, 0, 30});
    SceneObject& mirrored = Box(engine, canvas, {200, 600}, {160, 160});
    mirrored.AddComponent<Image>("Slime/blue", Color(1, 1, 1, 0.6f));
    mirrored.GetTransform().SetLocalScale({-1, 1, 1});
    // With an empty sprite name the image is a plain rectangle in its colour, here half
    // transparent.
    Box(engine, canvas, {500, 600}, {200, 100}).AddComponent<Image>("", Color(1, 0.5f, 0, 0.5f));
    Box(engine, canvas, {360, 300}, {600, 120}).AddComponent<Text>("Oozeway 123", 64);
}

// Rows are stored from the top, so the height is flipped: on the 720 x 1280 screen, x 100 and y
// 100 from the bottom is row 1179, index 1179 * 720 + 100 = 848980. The point must lie on the
// screen, as nothing is clamped.
std::uint32_t PixelAt(const std::vector<std::uint32_t>& pixels, int x, int yFromBottom) {
    return pixels[static_cast<std::size_t>((Screen::Height() - 1 - yFromBottom) * Screen::Width() + x)];
}

// Makes a new renderer for each picture, so nothing cached from an earlier one can affect it. It
// does not run a frame: changes made to the scene just before the call are drawn as they stand.
std::vector<std::uint32_t> Offscreen(Engine& engine) {
    auto renderer = Renderer::CreateOffscreen(Screen::Width(), Screen::Height());
    EXPECT_TRUE(renderer.Ok());
    renderer.Value()->Render(engine);
    auto pixels = renderer.Value()->ReadPixels();
    EXPECT_TRUE(pixels.Ok());
    return pixels.Value();
}

} // namespace

TEST(RenderTest, WindowDrawsTheSamePixelsAsTheOffscreenPicture) {
    // SDL reads this when its video part starts, so it has to be set before Open. The dummy driver
    // needs no display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // A window of exactly the screen's size has scale 1 and no bars, which makes its pixels
    // comparable one to one with the offscreen picture.
    WindowHost window({"Oozeway", Screen::Width(), Screen::Height(), true, false});
    auto opened = window.Open();
    ASSERT_TRUE(opened.Ok()) << opened.ErrorMessage();
    BuildScene(window.GetEngine());
    window.Run(1);
    auto shown = window.GetRenderer()->ReadPixels();
    ASSERT_TRUE(shown.Ok());

    HeadlessHost headless;
    BuildScene(headless.GetEngine());
    headless.RunFrame();
    auto drawn = Offscreen(headless.GetEngine());

    // Stops the test on unequal sizes, since the loop below uses one index for both pictures.
    ASSERT_EQ(shown.Value().size(), drawn.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        differing += shown.Value()[i] != drawn[i];
    }
    EXPECT_EQ(differing, 0u);
    // The picture is not blank: the slime's green body is there.
    std::uint32_t body = PixelAt(drawn, 200, 890);
    // Pixels are 0xRRGGBB, so this compares the green channel with the red one, at a point 10
    // units below the slime's centre.
    EXPECT_GT((body >> 8) & 0xff, (body >> 16) & 0xff);
}

TEST(RenderTest, AFrameIsDrawnAgainOnlyWhenItWouldShowSomethingNew) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    SceneObject& root = engine.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    SceneObject& box = Box(engine, root.GetTransform(), {100, 100}, {100, 100});
    Image& image = box.AddComponent<Image>("", Color(1, 0, 0));
    Text& text = Box(engine, root.GetTransform(), {360, 640}, {600, 120}).AddComponent<Text>("Oozeway", 64);
    auto created = Renderer::CreateOffscreen(Screen::Width(), Screen::Height());
    ASSERT_TRUE(created.Ok());
    Renderer& renderer = *created.Value();
    host.RunFrame();
    EXPECT_TRUE(renderer.RenderChanged(engine)) << "the first frame is drawn";
    // Nothing happened since the call above, so there is nothing to draw. The call itself must
    // have taken note of what it drew.
    EXPECT_FALSE(renderer.RenderChanged(engine));
    host.RunFrames(3);
    EXPECT_FALSE(renderer.RenderChanged(engine)) << "frames that change nothing draw nothing";

    // The changes build on each other in this order: the box turns blue, moves to x 110, is hidden
    // and is shown again. The pixel check at the end of the test relies on that final state.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a colour", [&] { image.SetColor(Color(0, 0, 1)); }},
        {"a move",
         [&] {
             box.GetTransform().SetAnchoredPosition({110, 100});
         }},
        {"a text", [&] { text.SetText("Oozeway!"); }},
        {"an object hidden", [&] { box.SetActive(false); }},
        {"an object shown", [&] { box.SetActive(true); }},
        {"the background", [&] { renderer.SetClearColor(Color(0, 0, 0)); }},
        {"the bars", [&] { renderer.SetLetterboxColor(Color(0, 0, 0)); }},
        {"an output that lost its pixels", [&] { renderer.Invalidate(); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        host.RunFrame();
        EXPECT_TRUE(renderer.RenderChanged(engine));
        // The second call shows that one change causes one drawing and is then used up; without
        // it, a renderer that redraws each time would pass.
        EXPECT_FALSE(renderer.RenderChanged(engine));
    }
    // This picture is read after a call that skipped drawing. Render then draws regardless, so the
    // two match only if skipping lost nothing.
    auto kept = renderer.ReadPixels();
    ASSERT_TRUE(kept.Ok());
    renderer.Render(engine);
    auto fresh = renderer.ReadPixels();
    ASSERT_TRUE(fresh.Ok());
    EXPECT_TRUE(kept.Value() == fresh.Value()) << "a skipped frame shows what drawing it would show";
    EXPECT_EQ(PixelAt(fresh.Value(), 110, 100), 0x0000ffu);
}

TEST(RenderTest, LaterSiblingsAndHigherCanvasesDrawOnTop) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    SceneObject& low = engine.CreateObject("Low");
    // Low is created first but has sorting order 5 against 0 for High. At {300, 300} its white box
    // must therefore cover the green one.
    low.AddComponent<Canvas>(Canvas::RenderMode::ScreenSpace, 5);
    SceneObject& high = engine.CreateObject("High");
    high.AddComponent<Canvas>(Canvas::RenderMode::ScreenSpace, 0);
    // Red and blue fill the same rectangle, so the pixel at its centre tells which sibling was
    // drawn last.
    SceneObject& red = Box(engine, low.GetTransform(), {100, 100}, {100, 100});
    red.AddComponent<Image>("", Color(1, 0, 0));
    SceneObject& blue = Box(engine, low.GetTransform(), {100, 100}, {100, 100});
    blue.AddComponent<Image>("", Color(0, 0, 1));
    Box(engine, high.GetTransform(), {300, 300}, {100, 100}).AddComponent<Image>("", Color(0, 1, 0));
    Box(engine, low.GetTransform(), {300, 300}, {100, 100}).AddComponent<Image>("", Color(1, 1, 1));

    auto pixels = Offscreen(engine);
    EXPECT_EQ(PixelAt(pixels, 100, 100), 0x0000ffu);
    // The canvas with the higher sorting order covers the other, whatever the creation order.
    EXPECT_EQ(PixelAt(pixels, 300, 300), 0xffffffu);

    red.GetTransform().SetAsLastSibling();
    pixels = Offscreen(engine);
    EXPECT_EQ(PixelAt(pixels, 100, 100), 0xff0000u);

    red.SetActive(false);
    pixels = Offscreen(engine);
    EXPECT_EQ(PixelAt(pixels, 100, 100), 0x0000ffu);
}

TEST(RenderTest, TintAndAlphaBlendOverTheBackground) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    SceneObject& root = engine.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    Box(engine, root.GetTransform(), {360, 640}, {720, 1280}).AddComponent<Image>("", Color(0, 0, 0));
    // Half of white over black is 0.5 * 255 = 127.5 per channel, which is 0x80 after rounding up.
    Box(engine, root.GetTransform(), {100, 100}, {50, 50}).AddComponent<Image>("", Color(1, 1, 1, 0.5f));
    auto& group = Box(engine, root.GetTransform(), {300, 100}, {50, 50});
    // The group's alpha applies to its child: opaque green at 0.5 over black gives 0x008000. The
    // child's centre {25, 25} counts from the group's corner at {275, 75}, so it lands on {300,
    // 100}.
    group.AddComponent<CanvasGroup>().alpha = 0.5f;
    Box(engine, group.GetTransform(), {25, 25}, {50, 50}).AddComponent<Image>("", Color(0, 1, 0));

    auto pixels = Offscreen(engine);
    // Compares channel by channel with room for 2 levels of rounding. 0x7f7f7f and 0x808080 pass
    // because each channel differs by 1, although the whole numbers are far apart.
    auto near = [](std::uint32_t value, std::uint32_t expected) {
        for (int shift : {0, 8, 16}) {
            int a = static_cast<int>((value >> shift) & 0xff);
            int b = static_cast<int>((expected >> shift) & 0xff);
            if (std::abs(a - b) > 2) {
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(near(PixelAt(pixels, 100, 100), 0x808080u)) << std::hex << PixelAt(pixels, 100, 100);
    EXPECT_TRUE(near(PixelAt(pixels, 300, 100), 0x008000u)) << std::hex << PixelAt(pixels, 300, 100);
}

TEST(RenderTest, LetterboxCentresTheScreenInAnyOutput) {
    struct Case {
        int width;
        int height;
        float scale;
        float offsetX;
        float offsetY;
    };
    // The scale is the smaller of width / 720 and height / 1280, and each offset is half of what
    // is left over. For 1000 x 1280 that is scale 1 with (1000 - 720) / 2 = 140 on each side; for
    // 720 x 2000 it is (2000 - 1280) / 2 = 360 above and below.
    for (const Case& c :
         {Case{720, 1280, 1, 0, 0}, Case{405, 720, 0.5625f, 0, 0}, Case{1000, 1280, 1, 140, 0},
          Case{720, 2000, 1, 0, 360}, Case{1440, 2560, 2, 0, 0}}) {
        auto m = Renderer::MappingFor(c.width, c.height);
        EXPECT_FLOAT_EQ(m.scale, c.scale) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(m.offsetX, c.offsetX) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(m.offsetY, c.offsetY) << c.width << "x" << c.height;
    }
}

TEST(RenderTest, ScreenshotWritesAPngOfTheRequestedFrame) {
    HeadlessHost host;
    BuildScene(host.GetEngine());
    auto renderer = Renderer::CreateOffscreen(Screen::Width(), Screen::Height());
    ASSERT_TRUE(renderer.Ok());
    const Oozeway::Testing::TempDir folder;
    const auto file = folder / "frame.png";
    // The capture takes over the renderer and waits for the third frame, hence the check that two
    // frames leave it untouched.
    FrameCapture capture(std::move(renderer).Value(), 3, file.string());
    capture.Attach(host.GetEngine());
    host.RunFrames(2);
    EXPECT_FALSE(capture.Captured());
    host.RunFrame();
    ASSERT_TRUE(capture.Captured());
    EXPECT_TRUE(capture.Outcome().Ok());
    std::ifstream in(file, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    // A PNG file starts with a byte that is not text, followed by the letters PNG, so the
    // comparison skips the first byte.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    EXPECT_GT(std::filesystem::file_size(file), 10000u);
    // capture is declared after host and so is destroyed before it; the engine's renderer is
    // cleared while both still exist.
    host.GetEngine().SetRenderer({});
}

TEST(RenderTest, MissingSpriteIsReportedOnceAndDrawsNothing) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    SceneObject& root = engine.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    Box(engine, root.GetTransform(), {100, 100}, {50, 50}).AddComponent<Image>("Nothing/here");
    // Listening starts before the first drawing, because the warning comes from drawing the image.
    LogCapture log;
    auto first = Offscreen(engine);
    // This second picture uses another renderer, so a count of one means the report is not
    // repeated for a new renderer either.
    Offscreen(engine);
    EXPECT_TRUE(log.Contains(LogType::Warning, "Renderer: no sprite file for 'Nothing/here'."));
    EXPECT_EQ(log.Count(LogType::Warning), 1);
    EXPECT_EQ(PixelAt(first, 100, 100), 0x2b1f4au);
}

TEST(RenderTest, EverySpriteFileRasterises) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    int count = Assets::RegisterSprites(engine.GetResources());
    // A lower bound lets sprites be added without touching this test, while a search that finds
    // few or no files still fails.
    EXPECT_GT(count, 80);
    SceneObject& root = engine.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    for (const std::string& path : Assets::SpritePaths()) {
        // The boxes all lie on top of each other; that does no harm, since the test looks at the
        // warnings and not at the picture.
        Box(engine, root.GetTransform(), {360, 640}, {64, 64}).AddComponent<Image>(path);
    }
    LogCapture log;
    Offscreen(engine);
    // front() may not be called on an empty list, so the message is looked up only when there is
    // an entry.
    EXPECT_EQ(log.Count(LogType::Warning), 0) << (log.Entries().empty() ? "" : log.Entries().front().message);
}

TEST(RenderTest, ASpriteAtRestGetsATextureOfItsSizeAndATweenSharesCoarserOnes) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    Assets::RegisterSprites(engine.GetResources());
    SceneObject& root = engine.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    // Between the coarse raster steps, so that the first frame scales a larger picture onto the quad.
    SceneObject& panel = Box(engine, root.GetTransform(), {360, 640}, {301, 187});
    panel.AddComponent<Image>("UI/panel");
    auto created = Renderer::CreateOffscreen(Screen::Width(), Screen::Height());
    ASSERT_TRUE(created.Ok());
    Renderer& renderer = *created.Value();

    renderer.Render(engine);
    auto scaled = renderer.ReadPixels();
    // Taken after one frame, while the panel is still drawn from a coarse texture. The second
    // frame at an unchanged size should add exactly one more, of the exact size.
    std::size_t coarse = renderer.CachedTextures();
    renderer.Render(engine);
    auto exact = renderer.ReadPixels();
    ASSERT_TRUE(scaled.Ok() && exact.Ok());
    EXPECT_EQ(renderer.CachedTextures(), coarse + 1)
        << "the second frame at the same size rasterises it once";
    renderer.Render(engine);
    EXPECT_EQ(renderer.CachedTextures(), coarse + 1) << "and later frames reuse it";
    // The same picture, up to the filtering at its edges.
    long long total = 0;
    for (std::size_t i = 0; i < exact.Value().size(); ++i) {
        for (int shift : {0, 8, 16}) {
            total += std::abs(static_cast<int>((exact.Value()[i] >> shift) & 0xff) -
                              static_cast<int>((scaled.Value()[i] >> shift) & 0xff));
        }
    }
    // The sum is spread over the panel's 301 * 187 * 3 = 168861 channel values, because the rest
    // of the screen is equal in both pictures. On average a channel may be off by less than 4 of
    // 255 levels.
    EXPECT_LT(static_cast<double>(total) / (301.0 * 187.0 * 3.0), 4.0);
    EXPECT_EQ(PixelAt(exact.Value(), 360, 640), PixelAt(scaled.Value(), 360, 640));

    // A tween: a new width every frame is never rasterised at that width, but shares the textures of
    // the few coarse widths it passes (a step of 8 pixels at this size).
    std::size_t before = renderer.CachedTextures();
    // The widths run from 302 to 325. These 24 sizes cross three steps of 8 pixels, so at most
    // three new textures may appear where exact rasters would add 24.
    for (int step = 1; step <= 24; ++step) {
        panel.GetTransform().SetSizeDelta({301.0f + static_cast<float>(step), 187.0f});
        renderer.Render(engine);
    }
    EXPECT_LE(renderer.CachedTextures(), before + 3);
}
