#pragma once

#include "gameplay/play/play_session.h"
#include "platform/core/result.h"
#include "platform/math/vector.h"

#include <string>
#include <string_view>
#include <vector>

namespace Oozeway::App {

/// One step of a UI driver script; docs/ui-driver.md describes each kind.
struct DriveStep {
    enum class Kind {
        Wait,
        UntilScene,
        UntilVisible,
        UntilHidden,
        Tap,
        TapIf,
        TapAt,
        Swipe,
        Back,
        ExpectText,
        ExpectScene,
        Shot,
        Dump,
        AdvanceClock
    };
    Kind kind = Kind::Wait;
    /// The script line (from 1) and its text without surrounding blanks, as the report echoes it.
    int line = 0;
    std::string text;
    /// The scene name, widget id or picture file the step names.
    std::string target;
    /// expect-text: the text the widget must show.
    std::string expected;
    /// wait: seconds of game time; until-scene, until-visible, until-hidden: seconds of real time;
    /// advance-clock: hours.
    double amount = 0;
    /// tap-at: the point in logical pixels of the 720 × 1280 screen, origin top left, y down.
    Platform::Vector2 point{};
    /// swipe: the swipe as the play command reads it.
    Play::PlayItem swipe;
};

/// How long until-scene, until-visible and until-hidden wait when the step gives no time, in seconds of real
/// time.
inline constexpr double DRIVE_WAIT_SECONDS = 30.0;

/// Reads a script: one step a line; blank lines and lines starting with '#' are skipped. An error names
/// the line ("line 3: tap needs one widget id").
Platform::Result<std::vector<DriveStep>> ParseDriveScript(std::string_view script);

/// Reads the script file, or standard input for "-", and parses it.
Platform::Result<std::vector<DriveStep>> ReadDriveScript(const std::string& path);

} // namespace Oozeway::App
