/*
 * Turns the words after the program name into an Options value, or into the text of the first
 * error met. ParseOptions works in two stages: a loop reads the arguments from left to right and
 * checks each value by itself, then a chain of checks refuses combinations that do not fit
 * together and fills in a missing frame count. Usage is a fixed text that states the same limits
 * and defaults by hand, so a changed option has to be changed in both places.
 */
#include "app/oozeway/options.h"

#include <charconv>

namespace Oozeway::App {
namespace {

// Reads a decimal number of 0 or more that must fill the whole text. from_chars skips no blanks,
// takes no plus sign, stops at the first character that does not fit and reports a number too
// large for int as an error. So "12" gives 12, while "12x" (the end is not reached), "", " 12" and
// "-3" give nothing.
std::optional<int> ParseCount(const std::string& text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// The adjacent literals join into one string, so each line carries its own line break. The 30 s
// named for --until-scene is UNTIL_SCENE_SECONDS written out, and has to follow it.
std::string Usage() {
    return "usage: oozeway [--headless] [--frames N] [--scene NAME] [--screenshot FILE.png]\n"
           "               [--until-scene NAME] [--drive FILE] [--level N | --level-file PATH] ...\n"
           "  --headless     run without a window (deterministic fixed frames)\n"
           "  --frames N     run N frames, then exit 0\n"
           "  --scene NAME   open this scene first (default Startup, the splash screen)\n"
           "  --screenshot FILE.png  with --headless: draw the last frame into FILE.png (default 1 frame)\n"
           "  --data-dir DIR  keep saved data in DIR (default: $XDG_DATA_HOME/oozeway,\n"
           "                  else ~/.local/share/oozeway)\n"
           "  --print-profile  print the stored player profile as JSON and exit\n"
           "  --print-level N  print the file of endless level N (100 or more) as this player gets it\n"
           "  --level N      start straight into level N (the profile's current level becomes N)\n"
           "  --level-file PATH  play this level file in the level scene; with --headless play the\n"
           "                 script and exit (with --screenshot: draw the level after the script)\n"
           "  --play \"x,y:D ...\"  with --level-file: swipes (D one of U, D, L, R), undo, wait:SECONDS\n"
           "  --report       with --level-file: print the outcome as one JSON line\n"
           "  --backend URL  use the game service at URL (http://HOST:PORT) instead of starting\n"
           "                 one inside the game on a loopback port\n"
           "  --until-scene NAME  with --headless: run until scene NAME is active (at most 30 s),\n"
           "                 then --frames N more (default 0, with --screenshot 1)\n"
           "  --drive FILE   with --headless: play the UI driver script FILE ('-': standard input),\n"
           "                 one JSON line per step; see docs/ui-driver.md\n"
           "  --ads MODE     the sandbox ads' loads: normal (default), fail, slow (a minute), or off\n"
           "  --sandbox-pay ask|approve|decline|later  how the desktop sandbox store answers a\n"
           "                 payment: its payment sheet (default), or the same answer for every order\n"
           "  --analytics-log FILE  write every analytics event also to FILE, one JSON line each\n";
}

// The first error ends the parsing. An option given twice keeps its last value, and --help does
// not stop the loop, so a bad argument after it is still reported.
Platform::Result<Options> ParseOptions(const std::vector<std::string>& arguments) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // Moves i on to the next argument and returns it, so the loop does not read the value
        // again as an option; at the end of the list it returns nothing. The value is taken as it
        // stands even if it starts with a dash, which is what lets "--drive -" name the standard
        // input.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= arguments.size()) {
                return std::nullopt;
            }
            return arguments[++i];
        };
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--frames") {
            auto text = value();
            auto count = text ? ParseCount(*text) : std::nullopt;
            if (!count) {
                return Platform::Error{"--frames needs a whole number of frames"};
            }
            options.frames = *count;
        } else if (arg == "--scene") {
            auto text = value();
            if (!text || text->empty()) {
                return Platform::Error{"--scene needs a scene name"};
            }
            options.scene = *text;
        } else if (arg == "--screenshot") {
            auto text = value();
            if (!text || text->empty()) {
                return Platform::Error{"--screenshot needs a file name"};
            }
            options.screenshot = *text;
        } else if (arg == "--data-dir") {
            auto text = value();
            if (!text || text->empty()) {
                return Platform::Error{"--data-dir needs a directory"};
            }
            options.dataDir = *text;
        } else if (arg == "--print-profile") {
            options.printProfile = true;
        } else if (arg == "--print-level") {
            auto text = value();
            auto number = text ? ParseCount(*text) : std::nullopt;
            // Numbers below 100 are refused here, which also keeps 0 free to mean that the option
            // was not given.
            if (!number || *number < 100) {
                return Platform::Error{"--print-level needs an endless level number (100 or more)"};
            }
            options.printLevel = *number;
        } else if (arg == "--level-file") {
            auto text = value();
            if (!text || text->empty()) {
                return Platform::Error{"--level-file needs a file name"};
            }
            options.levelFile = *text;
        } else if (arg == "--level") {
            auto text = value();
            auto number = text ? ParseCount(*text) : std::nullopt;
            if (!number || *number < 1) {
                return Platform::Error{"--level needs a level number (1 or more)"};
            }
            options.level = *number;
        } else if (arg == "--play") {
            auto text = value();
            // An empty script is accepted, unlike an empty name elsewhere; the checks after the
            // loop test play.empty() and so treat it as no script.
            if (!text) {
                return Platform::Error{"--play needs a list of moves"};
            }
            options.play = *text;
        } else if (arg == "--report") {
            options.report = true;
        } else if (arg == "--backend") {
            auto text = value();
            // Only the beginning of the address is checked; the rest is kept as given.
            if (!text || !(text->starts_with("http://") || text->starts_with("https://"))) {
                return Platform::Error{"--backend needs an address such as http://127.0.0.1:8470"};
            }
            options.backend = *text;
        } else if (arg == "--until-scene") {
            auto text = value();
            if (!text || text->empty()) {
                return Platform::Error{"--until-scene needs a scene name"};
            }
            options.untilScene = *text;
        } else if (arg == "--ads") {
            auto text = value();
            if (!text || (*text != "normal" && *text != "fail" && *text != "slow" && *text != "off")) {
                return Platform::Error{"--ads needs normal, fail, slow or off"};
            }
            options.ads = *text;
        } else if (arg == "--sandbox-pay") {
            auto text = value();
            if (!text || (*text != "ask" && *text != "approve" && *text != "decline" && *text != "later")) {
                return Platform::Error{"--sandbox-pay needs ask, approve, decline or later"};
            }
            options.sandboxPay = *text;
        } else if (arg == "--drive") {
            auto text = value();
            if (!text || text->empty()) {
                return Platform::Error{"--drive needs a script file, or - for standard input"};
            }
            options.drive = *text;
        } else if (arg == "--analytics-log") {
            auto text = value();
            if (!text || text->empty()) {
                return Platform::Error{"--analytics-log needs a file"};
            }
            options.analyticsLog = *text;
        } else {
            return Platform::Error{"unknown argument '" + arg + "'"};
        }
    }
    if (!options.screenshot.empty() && !options.headless) {
        return Platform::Error{"--screenshot needs --headless"};
    }
    if ((!options.untilScene.empty() || !options.drive.empty()) && !options.headless) {
        return Platform::Error{"--until-scene and --drive need --headless"};
    }
    // A frame count of 0 or more can only come from --frames at this point, because the defaults
    // are filled in further down. This check has to stay above them.
    if (!options.drive.empty() && (options.frames >= 0 || !options.screenshot.empty() ||
                                   !options.untilScene.empty() || !options.play.empty() || options.report)) {
        return Platform::Error{"--drive takes no --frames, --screenshot, --until-scene, --play or --report: "
                               "its script waits, plays and draws"};
    }
    if (!options.untilScene.empty() && !options.levelFile.empty()) {
        return Platform::Error{"--until-scene does not apply to --level-file, whose level opens at once"};
    }
    // This default must come before the one of 0 below: "--headless --level 5 --screenshot a.png"
    // gets 1 frame here, so there is a frame to draw, and the later step then leaves it alone.
    if (!options.screenshot.empty() && options.frames < 0) {
        options.frames = 1;
    }
    if (!options.levelFile.empty() && options.level > 0) {
        return Platform::Error{"--level and --level-file exclude each other"};
    }
    // Tested before the --headless rule, so "--play" on its own is answered with the missing level
    // file first.
    if (options.levelFile.empty() && (!options.play.empty() || options.report)) {
        return Platform::Error{"--play and --report need --level-file"};
    }
    if (!options.headless && (!options.play.empty() || options.report)) {
        return Platform::Error{"--play and --report need --headless"};
    }
    // These two options bring the run to a scene of their own, so they give a headless run an end
    // without a frame count.
    bool waits = !options.untilScene.empty() || options.level > 0;
    // Without a window nothing would end such a run, as a negative frame count means no limit was
    // given. "--headless --scene Startup" is refused here, while "--headless --level-file PATH"
    // passes with frames still at -1.
    if (options.headless && options.frames < 0 && options.levelFile.empty() && options.drive.empty() &&
        !waits) {
        return Platform::Error{"--headless needs --frames N, --until-scene NAME, --level N or --drive FILE"};
    }
    // After the wait no more frames are needed unless asked for: "--headless --level 5" ends up
    // with 0.
    if (options.headless && options.frames < 0 && waits) {
        options.frames = 0;
    }
    return options;
}

} // namespace Oozeway::App
