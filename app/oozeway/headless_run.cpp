/*
 * Runs a started game without a window, either for a number of frames with an optional picture at
 * the end or through a driver script. Both ways first wait for the scene that the options imply.
 * Failures are printed to the error stream and become exit status 1, except that a drive also
 * reports them on the line of each step.
 */
#include "app/oozeway/headless_run.h"

#include "app/oozeway/drive_report.h"
#include "app/oozeway/drive_runner.h"
#include "platform/render/canvas.h"
#include "screens/level_template/level_template_scene.h"

namespace Oozeway::App {
namespace {

/// Waits for SceneToWaitFor; prints why it did not open to `err`.
Platform::Status WaitForScene(Platform::HeadlessHost& host, const Options& options, std::FILE* err) {
    std::string scene = SceneToWaitFor(options);
    if (scene.empty()) {
        return Platform::Success();
    }
    auto opened = host.RunUntilScene(scene, UNTIL_SCENE_SECONDS);
    if (!opened) {
        std::fprintf(err, "oozeway: %s\n", opened.ErrorMessage().c_str());
    }
    return opened;
}

} // namespace

// A scene named in the options wins over the level scene that a level number implies. An empty
// result means no wait.
std::string SceneToWaitFor(const Options& options) {
    if (!options.untilScene.empty()) {
        return options.untilScene;
    }
    return options.level > 0 ? Screens::LevelTemplateScene::NAME : "";
}

int RunHeadless(Platform::HeadlessHost& host, const Options& options, std::FILE* err) {
    if (!WaitForScene(host, options, err)) {
        return 1;
    }
    // A negative count is taken as 0.
    int frames = std::max(options.frames, 0);
    if (options.screenshot.empty()) {
        host.RunFrames(frames);
        return 0;
    }
    Platform::Engine& engine = host.GetEngine();
    // The capture wants an absolute frame number: at frame 120 with 30 to run, it is 150.
    auto capture = OffscreenCapture(engine.GetTime().frameCount + frames, options.screenshot);
    if (!capture) {
        std::fprintf(err, "oozeway: %s\n", capture.ErrorMessage().c_str());
        return 1;
    }
    Platform::FrameCapture& picture = *capture.Value();
    picture.Attach(engine);
    host.RunFrames(frames);
    // If the target frame was not captured during the run, for example because 0 frames were asked
    // for, the picture is taken from the current state.
    if (!picture.Captured()) {
        picture.CaptureNow(engine);
    }
    // Detaches the renderer while the local capture still exists, so the engine is not left
    // pointing at it after the return.
    engine.SetRenderer({});
    if (!picture.Outcome()) {
        std::fprintf(err, "oozeway: %s\n", picture.Outcome().ErrorMessage().c_str());
        return 1;
    }
    return 0;
}

int RunDrive(Platform::HeadlessHost& host, const Options& options, const std::vector<DriveStep>& steps,
             std::FILE* out, std::FILE* err) {
    Driver driver(host);
    if (SceneToWaitFor(options).empty()) {
        // The first scene was built outside a frame: its Start hooks run in the first one, as on screen.
        host.RunFrame();
    } else if (auto opened = WaitForScene(host, options, err); !opened) {
        // The steps are still handed over, so that the report lists each as skipped with this
        // reason and the result is 1.
        return PlayDrive(driver, steps, out, opened.ErrorMessage());
    }
    return PlayDrive(driver, steps, out);
}

Platform::Result<std::unique_ptr<Platform::FrameCapture>> OffscreenCapture(std::int64_t frame,
                                                                           const std::string& file) {
    auto offscreen =
        Platform::Renderer::CreateOffscreen(Platform::Screen::Width(), Platform::Screen::Height());
    if (!offscreen) {
        return Platform::Error{offscreen.ErrorMessage()};
    }
    return std::make_unique<Platform::FrameCapture>(std::move(offscreen).Value(), frame, file);
}

} // namespace Oozeway::App
