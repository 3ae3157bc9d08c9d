#pragma once

#include "generation/logic_grid.h"
#include "platform/core/result.h"

#include <string>
#include <string_view>
#include <vector>

namespace Oozeway::Logic::LevelGenerator {

/// The text form of a level, for designers and tools: 9 lines of 8 characters, the top line y = 8
/// ('.' free, '#' obstacle, '^' trap, 'T' teleport, a start as the lower-case first letter of its colour
/// r g b y, an exit as the upper-case letter), then one line "path: (x,y) (x,y) …" per slime. Ends with a
/// newline.
std::string GridToText(const LogicGrid& grid, const std::vector<const SlimePath*>& paths);

/// The JSON form on one line (no newline): cells[x][y] by kind name, the slimes with colour, start, exit,
/// exit direction and path, and every teleport pair once.
std::string GridToJson(const LogicGrid& grid, const std::vector<const SlimePath*>& paths);

/// A level read back from its text form.
struct ParsedLevel {
    LogicGrid grid;
    std::vector<SlimePath> paths;
};

/// Reads the text form. Exits take their open side from the last move of the path that ends on them (an exit
/// without such a path is an error). Teleports are paired: a grid with exactly two is one pair; otherwise
/// the pairs come from the paths, where a teleport move lists the entered teleport and its partner side by
/// side. Rejects teleports that share a row or column, since a slide could then pass the same pair forever.
Platform::Result<ParsedLevel> ParseGridText(std::string_view text);

/// The character of one cell in the text form.
char CellChar(const ILogicCell& cell);

} // namespace Oozeway::Logic::LevelGenerator
