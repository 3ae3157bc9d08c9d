#pragma once

#include "gameplay/level_data/field_data.h"
#include "platform/host/headless_host.h"
#include "platform/render/renderer.h"
#include "platform/scene/engine.h"

#include <cstdio>
#include <string>

namespace Oozeway::App {

/// `--level N`: loads the stored player profile into the Container with N as its current level, logs
/// this device in to the backend (so that a won level is rewarded), and opens "LevelTemplate" once the
/// level file is in the data folder, downloading "B_Levels/Level{N}.json" first when it is missing; an
/// endless level (N from IEndlessLevels::FIRST_LEVEL on) missing there is made first instead.
/// The scenes must be registered. Main thread only.
void StartLevel(Platform::Engine& engine, int level);

/// `--headless --level-file PATH --screenshot FILE [--play …] [--frames N]`: plays the script in
/// "LevelTemplate" as the play command does, runs N more frames and draws the picture. A bad script
/// prints one line and gives 2; a picture that cannot be written gives 1.
int RunLevelScreenshot(Platform::HeadlessHost& host, Platform::FrameCapture& capture,
                       const ::Logic::LevelGeneration::FieldData& level, const std::string& script,
                       int frames, std::FILE* err);

} // namespace Oozeway::App
