/*
 * Converts between the text of a swipe and its cell and grid step, and cuts a script into words.
 * ParseSwipe checks the token's shape, has ParseCell read the part before the colon and looks the
 * letter up in LETTERS; FormatSwipe searches the same table by step, so the two stay inverse. No
 * state is kept, and bad text comes back as an error quoting it.
 */
#include "rules/swipe_notation.h"

#include <array>
#include <cassert>
#include <cctype>
#include <charconv>
#include <fmt/format.h>
#include <optional>

namespace Oozeway::Play {
namespace {

using Helpers::IntVector2;

struct Letter {
    char letter;
    IntVector2 direction;
};

constexpr std::array<Letter, 4> LETTERS{{{'U', {0, 1}}, {'D', {0, -1}}, {'L', {-1, 0}}, {'R', {1, 0}}}};

// The whole text must be one number that fits an int: "-3" is read, while "", " 3", "+3" and "3a"
// give none, since from_chars skips no blanks and takes no plus sign.
std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The cast is needed because isspace is undefined for negative values, which a non-ASCII byte has
// where char is signed.
bool IsBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

Platform::Result<SwipeNotation> ParseSwipe(std::string_view token) {
    const std::size_t comma = token.find(',');
    const std::size_t colon = token.find(':');
    // Exactly one character must follow the colon: in "3,4:U" the colon is at 3 and the size is 5.
    // This also keeps the read of token[colon + 1] in range.
    if (comma == std::string_view::npos || colon == std::string_view::npos || colon < comma ||
        colon + 2 != token.size()) {
        return Platform::Error{fmt::format("'{0}': a swipe is x,y:D with D one of U, D, L, R", token)};
    }
    const auto cell = ParseCell(token.substr(0, colon));
    if (!cell) {
        return Platform::Error{fmt::format("'{0}': the cell needs whole numbers", token)};
    }
    for (const Letter& letter : LETTERS) {
        if (letter.letter == token[colon + 1]) {
            return SwipeNotation{cell.Value(), letter.direction};
        }
    }
    return Platform::Error{fmt::format("'{0}': the direction is one of U, D, L, R", token)};
}

Platform::Result<IntVector2> ParseCell(std::string_view text) {
    const std::size_t comma = text.find(',');
    // Without the comma check npos + 1 would wrap to 0, and "7" would be read as the cell (7, 7).
    const auto x = comma == std::string_view::npos ? std::nullopt : ParseInt(text.substr(0, comma));
    const auto y = comma == std::string_view::npos ? std::nullopt : ParseInt(text.substr(comma + 1));
    if (!x || !y) {
        return Platform::Error{fmt::format("'{0}': a cell is x,y in whole numbers", text)};
    }
    return IntVector2{*x, *y};
}

std::string FormatSwipe(const SwipeNotation& swipe) {
    for (const Letter& letter : LETTERS) {
        if (letter.direction == swipe.direction) {
            return fmt::format("{0},{1}:{2}", swipe.cell.x, swipe.cell.y, letter.letter);
        }
    }
    assert(false && "a swipe goes in one of the four grid directions");
    return {};
}

// The words are views into `text`, so its characters must outlive them.
std::vector<std::string_view> SplitAtBlanks(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) {
            ++i;
        }
        // Blanks at the end of the text leave start equal to i, which must not add an empty word.
        if (start < i) {
            words.push_back(text.substr(start, i - start));
        }
    }
    return words;
}

} // namespace Oozeway::Play
