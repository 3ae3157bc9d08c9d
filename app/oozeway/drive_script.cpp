/*
 * Turns the text of a UI driver script into a list of steps and checks each step's arguments
 * before anything is played. The text is cut into lines and each line into a verb and a remainder;
 * the verb picks the kind from a table, and the kind decides how the remainder is read. The first
 * line that does not fit ends the parse, and its error gains the line number and then the name of
 * the source on the way out. The helpers hand around views into the caller's text, while a
 * finished step holds copies and outlives it.
 */
#include "app/oozeway/drive_script.h"

#include "platform/render/canvas.h"

#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

namespace Oozeway::App {
namespace {

using Kind = DriveStep::Kind;

// Built on the first call. The keys are views of string literals, which last as long as the
// program, so no key can dangle.
const std::map<std::string_view, Kind>& Verbs() {
    static const std::map<std::string_view, Kind> verbs{{"wait", Kind::Wait},
                                                        {"until-scene", Kind::UntilScene},
                                                        {"until-visible", Kind::UntilVisible},
                                                        {"until-hidden", Kind::UntilHidden},
                                                        {"tap", Kind::Tap},
                                                        {"tap-if", Kind::TapIf},
                                                        {"tap-at", Kind::TapAt},
                                                        {"swipe", Kind::Swipe},
                                                        {"back", Kind::Back},
                                                        {"expect-text", Kind::ExpectText},
                                                        {"expect-scene", Kind::ExpectScene},
                                                        {"shot", Kind::Shot},
                                                        {"dump", Kind::Dump},
                                                        {"advance-clock", Kind::AdvanceClock}};
    return verbs;
}

// The carriage return counts as a blank, so a script with Windows line ends reads like any other.
std::string_view Trim(std::string_view text) {
    const char* blanks = " \t\r";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    // Both positions are inclusive, hence the + 1: in " tap x " the first is 1 and the last 5,
    // which gives the 5 characters "tap x".
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

/// The first blank-separated word of `text` and what follows it, trimmed.
std::pair<std::string_view, std::string_view> SplitWord(std::string_view text) {
    // Expects text without leading blanks; with one, the first word would come out empty. The
    // callers pass text that has been through Trim.
    auto end = text.find_first_of(" \t");
    if (end == std::string_view::npos) {
        return {text, {}};
    }
    return {text.substr(0, end), Trim(text.substr(end))};
}

// The remainder comes back trimmed and shorter than before, so the loop ends and a run of several
// blanks adds no empty words.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    while (!text.empty()) {
        auto [word, rest] = SplitWord(text);
        words.push_back(word);
        text = rest;
    }
    return words;
}

// Accepts a word only when all of it is one finite number. The copy gives strtod the terminating
// zero a view lacks. "12s" fails because parsing stops at the "s", and "inf", "nan" or an
// overflowing "1e999" fail the isfinite test.
std::optional<double> Number(std::string_view text) {
    std::string digits(text);
    char* end = nullptr;
    double value = std::strtod(digits.c_str(), &end);
    if (digits.empty() || end != digits.c_str() + digits.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

/// Fills the step from the words after its verb; an error says what the step needs.
Platform::Status ReadArguments(DriveStep& step, std::string_view verb, std::string_view rest) {
    std::vector<std::string_view> words = Words(rest);
    auto needs = [verb](std::string_view what) {
        return Platform::Error{fmt::format("{0} needs {1}", verb, what)};
    };
    switch (step.kind) {
    case Kind::Wait:
    case Kind::AdvanceClock: {
        // Zero is accepted here, unlike for the timeouts below; a negative number is refused, so
        // the clock cannot be moved back.
        auto value = words.size() == 1 ? Number(words[0]) : std::nullopt;
        if (!value || *value < 0) {
            return needs(step.kind == Kind::Wait ? "a number of seconds" : "a number of hours");
        }
        step.amount = *value;
        return Platform::Success();
    }
    case Kind::UntilScene:
    case Kind::UntilVisible:
    case Kind::UntilHidden: {
        std::string_view what = step.kind == Kind::UntilScene ? "a scene name" : "a widget id";
        if (words.empty() || words.size() > 2) {
            return needs(fmt::format("{0} and may take a timeout in seconds", what));
        }
        step.target = std::string(words[0]);
        // The default goes in first and a second word replaces it: "until-scene Boot" waits up to
        // 30 seconds, "until-scene Boot 5" up to 5.
        step.amount = DRIVE_WAIT_SECONDS;
        if (words.size() == 2) {
            auto seconds = Number(words[1]);
            if (!seconds || *seconds <= 0) {
                return needs("a timeout above 0 seconds");
            }
            step.amount = *seconds;
        }
        return Platform::Success();
    }
    case Kind::Tap:
    case Kind::TapIf:
    case Kind::ExpectScene:
        if (words.size() != 1) {
            return needs(step.kind == Kind::ExpectScene ? "one scene name" : "one widget id");
        }
        step.target = std::string(words[0]);
        return Platform::Success();
    case Kind::TapAt: {
        auto x = words.size() == 2 ? Number(words[0]) : std::nullopt;
        auto y = words.size() == 2 ? Number(words[1]) : std::nullopt;
        // The missing-value tests come first because the comparisons dereference both numbers. The
        // limits are inclusive, so on a 720 × 1280 screen "720 1280" still passes.
        if (!x || !y || *x < 0 || *y < 0 || *x > Platform::Screen::Width() ||
            *y > Platform::Screen::Height()) {
            return needs(fmt::format("X Y in logical pixels (0-{0}, 0-{1}, y down)",
                                     Platform::Screen::Width(), Platform::Screen::Height()));
        }
        step.point = {static_cast<float>(*x), static_cast<float>(*y)};
        return Platform::Success();
    }
    case Kind::Swipe: {
        if (words.size() != 1) {
            return needs("one swipe X,Y:D");
        }
        // The play parser can return several items or items of another kind, so its success is not
        // enough: the step takes exactly one, and it must be a swipe.
        auto items = Play::ParsePlayScript(words[0]);
        if (!items) {
            return Platform::Error{fmt::format("swipe {0}", items.ErrorMessage())};
        }
        if (items.Value().size() != 1 || items.Value().front().kind != Play::PlayItem::Kind::Swipe) {
            return needs("a swipe X,Y:D with D one of U, D, L, R");
        }
        step.swipe = items.Value().front();
        return Platform::Success();
    }
    case Kind::Back:
    case Kind::Dump:
        if (!words.empty()) {
            return Platform::Error{fmt::format("{0} takes nothing after it", verb)};
        }
        return Platform::Success();
    case Kind::ExpectText: {
        // Split from the raw remainder instead of `words`, so the text keeps its inner blanks as
        // written: "title Level 5 done" gives the id "title" and the text "Level 5 done".
        auto [id, text] = SplitWord(rest);
        if (id.empty() || text.empty()) {
            return needs("a widget id and the text it shows");
        }
        step.target = std::string(id);
        step.expected = std::string(text);
        return Platform::Success();
    }
    case Kind::Shot:
        // The whole remainder is the file name, so it may contain blanks. The length test refuses
        // a bare ".png", which is 4 characters long.
        if (rest.size() < 5 || !rest.ends_with(".png")) {
            return needs("a picture file ending in .png");
        }
        step.target = std::string(rest);
        return Platform::Success();
    }
    // Each kind in the enum returns inside the switch, so none of them gets here.
    return Platform::Success();
}

} // namespace

Platform::Result<std::vector<DriveStep>> ParseDriveScript(std::string_view script) {
    std::vector<DriveStep> steps;
    // The count goes up in the loop header, which `continue` also passes through, so skipped lines
    // are counted and errors name the line an editor shows.
    for (int number = 1; !script.empty(); ++number) {
        auto end = script.find('\n');
        std::string_view line = Trim(script.substr(0, end));
        // A last line without a line break leaves nothing behind and ends the loop. An empty
        // script gives an empty list, not an error.
        script = end == std::string_view::npos ? std::string_view{} : script.substr(end + 1);
        // The line is already trimmed, so an indented '#' starts a comment too. A '#' further
        // along the line belongs to the step's arguments.
        if (line.empty() || line.front() == '#') {
            continue;
        }
        auto [verb, rest] = SplitWord(line);
        auto kind = Verbs().find(verb);
        if (kind == Verbs().end()) {
            return Platform::Error{fmt::format("line {0}: unknown step '{1}'", number, verb)};
        }
        DriveStep step;
        step.kind = kind->second;
        step.line = number;
        step.text = std::string(line);
        if (auto read = ReadArguments(step, verb, rest); !read) {
            return Platform::Error{fmt::format("line {0}: {1}", number, read.ErrorMessage())};
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

Platform::Result<std::vector<DriveStep>> ReadDriveScript(const std::string& path) {
    std::string text;
    if (path == "-") {
        // Reads until the input is closed, so no step is known before the sender has finished.
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            return Platform::Error{fmt::format("cannot read the script '{0}'", path)};
        }
        std::ostringstream content;
        // An empty file sets the fail bit on `content` but still leaves an empty string, which
        // parses to no steps.
        content << file.rdbuf();
        text = content.str();
    }
    auto steps = ParseDriveScript(text);
    if (!steps) {
        return Platform::Error{
            fmt::format("{0}: {1}", path == "-" ? "standard input" : path, steps.ErrorMessage())};
    }
    return steps;
}

} // namespace Oozeway::App
