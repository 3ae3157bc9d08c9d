#pragma once

#include "platform/core/result.h"

#include <optional>
#include <string>
#include <vector>

namespace Oozeway::App {

/// The game executable's command line.
struct Options {
    bool headless = false;
    /// Frames to run before exiting; with a window, negative means until the window closes.
    int frames = -1;
    /// The scene to open first; empty: the start-up scene, or with --level the blank "Boot".
    std::string scene;
    bool help = false;
    /// With --headless: the PNG file the last frame is drawn into (empty: no picture).
    std::string screenshot;
    /// The persistent data directory (empty: the default one).
    std::string dataDir;
    /// Print the stored player profile as JSON and exit.
    bool printProfile = false;
    /// Print the file of this endless level (0: not given) and exit.
    int printLevel = 0;
    /// Play this level file in the level scene: with --headless the play command (or, with --screenshot,
    /// a picture after the script), otherwise in the window.
    std::string levelFile;
    /// Start straight into this designed level (0: not given), with the stored profile and the backend.
    int level = 0;
    /// The play command's script: "x,y:D" swipes, "undo" and "wait:SECONDS", separated by blanks.
    std::string play;
    /// The play command prints its one-line JSON report.
    bool report = false;
    /// The game service to use ("http://HOST:PORT"); empty: the one the game starts inside itself.
    std::string backend;
    /// With --headless: run frames until this scene is active (at most UNTIL_SCENE_SECONDS of real time)
    /// before the frames and the picture; empty: no wait (with --level N the level scene is waited for).
    std::string untilScene;
    /// With --headless: the UI driver script to play ("-": standard input); empty: none.
    std::string drive;
    /// The sandbox ads service's loads: "normal", "fail" (no ad ever loads), "slow" (a minute a load)
    /// or "off" (no ads service: no ads at all).
    std::string ads = "normal";
    /// How the sandbox store answers payments: "ask" shows its payment sheet (the default); "approve",
    /// "decline" and "later" answer every order at once, for headless runs and tests.
    std::string sandboxPay = "ask";
    /// Every analytics event is also written to this file as one JSON line (empty: none).
    std::string analyticsLog;
};

/// How long --until-scene waits, in seconds of real time.
inline constexpr double UNTIL_SCENE_SECONDS = 30.0;

/// Parses the arguments after the program name; unknown or malformed ones give an error.
Platform::Result<Options> ParseOptions(const std::vector<std::string>& arguments);

/// The text printed for --help and after a bad argument.
std::string Usage();

} // namespace Oozeway::App
