#pragma once

#include "app/oozeway/drive_script.h"
#include "app/oozeway/options.h"
#include "platform/core/result.h"
#include "platform/host/headless_host.h"
#include "platform/render/renderer.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Oozeway::App {

/// The scene a headless run waits for before anything else: --until-scene NAME, or with --level N the
/// level scene (the level file may first come over the network); empty: none.
std::string SceneToWaitFor(const Options& options);

/// `--headless` without a level file or a script, once the game has started: waits for
/// SceneToWaitFor (at most UNTIL_SCENE_SECONDS of real time), runs --frames N more and with
/// --screenshot draws the last of them. A scene that does not open or a picture that cannot be written
/// prints why to `err` and gives 1.
int RunHeadless(Platform::HeadlessHost& host, const Options& options, std::FILE* err);

/// `--headless --drive FILE`, once the game has started: waits for SceneToWaitFor (or runs the first
/// scene's first frame), then plays the
/// script with its report lines on `out` (a scene that does not open is printed to `err` and skips
/// every step). Returns 0 when every step held, otherwise 1.
int RunDrive(Platform::HeadlessHost& host, const Options& options, const std::vector<DriveStep>& steps,
             std::FILE* out, std::FILE* err);

/// A picture of the logical screen drawn at frame `frame` into `file`; an error when no offscreen
/// renderer can be made.
Platform::Result<std::unique_ptr<Platform::FrameCapture>> OffscreenCapture(std::int64_t frame,
                                                                           const std::string& file);

} // namespace Oozeway::App
