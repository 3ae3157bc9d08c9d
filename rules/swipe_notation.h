#pragma once

#include "platform/core/result.h"
#include "rules/int_vector2.h"

#include <string>
#include <string_view>
#include <vector>

namespace Oozeway::Play {

/// One swipe as the play command, the solver's certificates and the level tool write it: "x,y:D", the
/// cell the swipe starts on and its direction D, one of U, D, L, R.
struct SwipeNotation {
    /// Any whole numbers: whether the cell is on the field, or a slime stands on it, the reader judges.
    Helpers::IntVector2 cell;
    /// The grid step of the direction: U is (0, 1), D (0, −1), L (−1, 0), R (1, 0).
    Helpers::IntVector2 direction;

    friend bool operator==(const SwipeNotation&, const SwipeNotation&) = default;
};

/// Reads one token "x,y:D" (no blanks). The error quotes the token and names what is wrong: its shape,
/// the cell's numbers or the direction letter.
Platform::Result<SwipeNotation> ParseSwipe(std::string_view token);

/// Reads a cell "x,y" (any whole numbers), as a swipe and the destroyer item of a move list write it.
Platform::Result<Helpers::IntVector2> ParseCell(std::string_view text);

/// "x,y:D". The direction must be one of the four grid steps.
std::string FormatSwipe(const SwipeNotation& swipe);

/// The words of a script: the runs of characters between blanks (spaces, tabs, line ends).
std::vector<std::string_view> SplitAtBlanks(std::string_view text);

} // namespace Oozeway::Play
