/*
 * Converts a level between its in-memory grid and text, and also writes it as JSON, which is not
 * read back here. The writers walk the grid and the slime paths directly, while the reader works
 * in stages that build on each other: split and check lines, create cells, link teleports, then
 * give exits their direction. The last two stages need the paths as well as the grid, because the
 * cell characters alone do not say which teleports belong together or which side of an exit is
 * open. Any failure returns an error at once, so a caller gets a complete level or none.
 */
#include "generation/level_grid_format.h"

#include "rules/slime_color.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fmt/format.h>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

namespace Oozeway::Logic::LevelGenerator {

using Helpers::IntVector2;
using Slimes::SlimeColor;

namespace {

// A letter's position is the numeric value of its SlimeColor. Writing indexes by the colour and
// parsing casts the found index back, so reordering either side alone would change colours.
constexpr std::string_view COLOR_LETTERS = "rgby";

// A start or exit without colour shows as green, the colour the game gives such a slime.
char ColorLetter(const ILogicCell& cell) {
    const auto* colored = dynamic_cast<const ColoredLogicCell*>(&cell);
    // Index 1 is 'g', the fallback for cells that carry no colour.
    const auto index = colored != nullptr ? static_cast<std::size_t>(colored->SlimeColor()) : 1;
    return index < COLOR_LETTERS.size() ? COLOR_LETTERS[index] : 'g';
}

// Guards positions taken from paths before they index the grid, which does no bounds checking of
// its own.
bool Inside(IntVector2 p) {
    return p.x >= 0 && p.x < DIMENTION_X && p.y >= 0 && p.y < DIMENTION_Y;
}

// Finds a cell by identity, since cells do not know their own position. A null or a cell no longer
// in the grid gives (-1, -1).
IntVector2 PositionOf(const LogicGrid& grid, const ILogicCell* cell) {
    for (int x = 0; x < DIMENTION_X; ++x) {
        for (int y = 0; y < DIMENTION_Y; ++y) {
            if (cell != nullptr && grid[x][y].get() == cell) {
                return {x, y};
            }
        }
    }
    return {-1, -1};
}

nlohmann::ordered_json Pair(IntVector2 p) {
    return nlohmann::ordered_json::array({p.x, p.y});
}

std::string_view Trim(std::string_view s) {
    // The cast matters because std::isspace is undefined for negative char values, which non-ASCII
    // bytes can produce.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
        s.remove_suffix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
        s.remove_prefix(1);
    }
    return s;
}

// Parses what follows "path:", and gives nullopt for a malformed token or when there are no
// positions at all. Tokens are split at whitespace, so "(1,2) (3,4)" is read but "(1, 2)" is not:
// its first token "(1," lacks the closing bracket.
std::optional<SlimePath> ParsePathLine(std::string_view rest) {
    SlimePath positions;
    std::istringstream in{std::string(rest)};
    std::string token;
    while (in >> token) {
        const auto comma = token.find(',');
        // Five characters is the shortest possible position, such as "(0,0)".
        if (token.size() < 5 || token.front() != '(' || token.back() != ')' || comma == std::string::npos) {
            return std::nullopt;
        }
        int x = 0;
        int y = 0;
        const char* first = token.data() + 1;
        const char* middle = token.data() + comma;
        const char* last = token.data() + token.size() - 1;
        const auto [xEnd, xError] = std::from_chars(first, middle, x);
        const auto [yEnd, yError] = std::from_chars(middle + 1, last, y);
        // Each number must fill its whole span. "(1x,2)" stops early at the x, "(1,2,3)" stops at
        // the second comma, and a value too large for int sets the error code, so all three are
        // refused.
        if (xError != std::errc() || xEnd != middle || yError != std::errc() || yEnd != last) {
            return std::nullopt;
        }
        positions.emplace_back(x, y);
    }
    if (positions.empty()) {
        return std::nullopt;
    }
    return positions;
}

} // namespace

char CellChar(const ILogicCell& cell) {
    switch (cell.CellType()) {
    case CellType::Free:
        return '.';
    case CellType::Obstacle:
        return '#';
    case CellType::Trap:
        return '^';
    case CellType::Teleport:
        return 'T';
    case CellType::Start:
        return ColorLetter(cell);
    case CellType::Exit:
        return static_cast<char>(std::toupper(static_cast<unsigned char>(ColorLetter(cell))));
    }
    // Reached only for a value outside the listed kinds; the parser does not accept '?'.
    return '?';
}

std::string GridToText(const LogicGrid& grid, const std::vector<const SlimePath*>& paths) {
    std::string text;
    // Rows go from the highest y down, so the text looks like the field with y = 0 at the bottom.
    for (int y = DIMENTION_Y - 1; y >= 0; --y) {
        for (int x = 0; x < DIMENTION_X; ++x) {
            text += CellChar(*grid[x][y]);
        }
        text += '\n';
    }
    for (const SlimePath* slimePath : paths) {
        text += "path:";
        for (IntVector2 p : *slimePath) {
            text += fmt::format(" ({},{})", p.x, p.y);
        }
        text += '\n';
    }
    return text;
}

std::string GridToJson(const LogicGrid& grid, const std::vector<const SlimePath*>& paths) {
    nlohmann::ordered_json cells = nlohmann::ordered_json::array();
    for (const auto& column : grid) {
        nlohmann::ordered_json names = nlohmann::ordered_json::array();
        for (const auto& cell : column) {
            names.push_back(Platform::EnumText(cell->CellType()));
        }
        cells.push_back(std::move(names));
    }
    nlohmann::ordered_json slimes = nlohmann::ordered_json::array();
    for (const SlimePath* slimePath : paths) {
        // An empty path has no first or last square to describe, so it gets no entry.
        if (slimePath->empty()) {
            continue;
        }
        const IntVector2 start = slimePath->front();
        const IntVector2 exit = slimePath->back();
        // The ordered JSON type keeps keys in insertion order, so the order of these assignments
        // is the order in the output.
        nlohmann::ordered_json slime;
        const auto* startCell =
            Inside(start) ? dynamic_cast<const ColoredLogicCell*>(grid[start.x][start.y].get()) : nullptr;
        slime["color"] = startCell != nullptr ? Platform::EnumText(startCell->SlimeColor()) : "Green";
        slime["start"] = Pair(start);
        slime["exit"] = Pair(exit);
        slime["exitDirection"] = Pair(Inside(exit) ? grid[exit.x][exit.y]->Direction() : IntVector2());
        nlohmann::ordered_json positions = nlohmann::ordered_json::array();
        for (IntVector2 p : *slimePath) {
            positions.push_back(Pair(p));
        }
        slime["path"] = std::move(positions);
        slimes.push_back(std::move(slime));
    }
    nlohmann::ordered_json teleports = nlohmann::ordered_json::array();
    for (int x = 0; x < DIMENTION_X; ++x) {
        for (int y = 0; y < DIMENTION_Y; ++y) {
            const auto* teleport = dynamic_cast<const TeleportLogicCell*>(grid[x][y].get());
            if (teleport == nullptr) {
                continue;
            }
            const IntVector2 partner = PositionOf(grid, teleport->LinkedTeleport().get());
            // Each pair once: from the end that comes first in x-major order.
            if (partner.x > x || (partner.x == x && partner.y > y)) {
                teleports.push_back(nlohmann::ordered_json::array({Pair({x, y}), Pair(partner)}));
            }
        }
    }
    nlohmann::ordered_json level;
    level["cells"] = std::move(cells);
    level["slimes"] = std::move(slimes);
    level["teleports"] = std::move(teleports);
    return level.dump();
}

Platform::Result<ParsedLevel> ParseGridText(std::string_view text) {
    // The rows are views into the caller's text, not copies, so they are used only during this
    // call.
    std::vector<std::string_view> rows;
    std::vector<SlimePath> paths;
    int lineNumber = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        // Trimming also removes the '\r' of Windows line endings. Blanks inside a line stay and
        // count towards its length.
        std::string_view line = Trim(text.substr(0, end));
        // Without a final newline, the rest of the text is the last line and the loop then ends.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before blank lines are skipped, so error messages match the line numbers seen in
        // an editor.
        ++lineNumber;
        if (line.empty()) {
            continue;
        }
        if (line.starts_with("path:")) {
            auto positions = ParsePathLine(line.substr(5));
            if (!positions) {
                return Platform::Error{
                    fmt::format("line {}: a path line lists positions as (x,y) (x,y) ...", lineNumber)};
            }
            // Later steps index the grid with path positions unchecked, so this is where they must
            // be proven in range.
            for (IntVector2 p : *positions) {
                if (!Inside(p)) {
                    return Platform::Error{
                        fmt::format("line {}: ({},{}) is outside the 8 x 9 grid", lineNumber, p.x, p.y)};
                }
            }
            paths.push_back(std::move(*positions));
            continue;
        }
        if (!paths.empty()) {
            return Platform::Error{
                fmt::format("line {}: grid lines must come before the path lines", lineNumber)};
        }
        if (line.size() != static_cast<std::size_t>(DIMENTION_X)) {
            return Platform::Error{fmt::format("line {}: a grid line has {} characters, not {}", lineNumber,
                                               DIMENTION_X, line.size())};
        }
        rows.push_back(line);
    }
    if (rows.size() != static_cast<std::size_t>(DIMENTION_Y)) {
        return Platform::Error{fmt::format("the grid has {} lines, not {}", rows.size(), DIMENTION_Y)};
    }

    // The grid starts with null pointers. The loop below fills every square or returns an error,
    // so the later stages can dereference any cell.
    ParsedLevel level{{}, std::move(paths)};
    std::vector<IntVector2> teleports;
    for (int y = 0; y < DIMENTION_Y; ++y) {
        // Undoes the top-down order of the text: with 9 rows, y = 8 reads rows[0] and y = 0 reads
        // rows[8].
        const std::string_view row = rows[static_cast<std::size_t>(DIMENTION_Y - 1 - y)];
        for (int x = 0; x < DIMENTION_X; ++x) {
            const char c = row[static_cast<std::size_t>(x)];
            auto& cell = level.grid[x][y];
            // Looks the letter up in lower case, and the original case then picks the kind: 'b' is
            // a start with index 2 and 'B' an exit with the same colour.
            const auto letter =
                COLOR_LETTERS.find(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
            if (letter != std::string_view::npos) {
                auto colored = std::make_shared<ColoredLogicCell>(static_cast<SlimeColor>(letter));
                colored->SetCellType(std::islower(static_cast<unsigned char>(c)) ? CellType::Start
                                                                                 : CellType::Exit);
                cell = std::move(colored);
                continue;
            }
            switch (c) {
            case '.':
                cell = std::make_shared<LogicCell>();
                break;
            case '#':
                cell = std::make_shared<LogicCell>();
                cell->SetCellType(CellType::Obstacle);
                break;
            case '^':
                cell = std::make_shared<LogicCell>();
                cell->SetCellType(CellType::Trap);
                break;
            case 'T':
                cell = std::make_shared<TeleportLogicCell>();
                teleports.emplace_back(x, y);
                break;
            default:
                return Platform::Error{
                    fmt::format("unknown cell '{}' at ({},{}); use . # ^ T r g b y R G B Y", c, x, y)};
            }
        }
    }

    // Compares every two teleports, partners or not, before any linking is done. For example,
    // (1,4) and (6,4) are refused because both have y = 4.
    for (std::size_t i = 0; i < teleports.size(); ++i) {
        for (std::size_t j = i + 1; j < teleports.size(); ++j) {
            if (teleports[i].x == teleports[j].x || teleports[i].y == teleports[j].y) {
                return Platform::Error{fmt::format("teleports ({},{}) and ({},{}) share a row or column",
                                                   teleports[i].x, teleports[i].y, teleports[j].x,
                                                   teleports[j].y)};
            }
        }
    }
    // Gives null when the square holds another kind of cell, so it doubles as the teleport test
    // below.
    auto teleportAt = [&](IntVector2 p) {
        return std::dynamic_pointer_cast<TeleportLogicCell>(level.grid[p.x][p.y]);
    };
    // Links both ends, or fails if either already has a different partner. Repeating a pair in
    // either order is accepted, so several paths may use the same teleports; A with B and later A
    // with C is an error.
    auto link = [&](IntVector2 a, IntVector2 b) -> Platform::Status {
        auto first = teleportAt(a);
        auto second = teleportAt(b);
        const auto linkedElsewhere = [](const std::shared_ptr<TeleportLogicCell>& t,
                                        const std::shared_ptr<TeleportLogicCell>& other) {
            return t->HasLinkedTeleport() && t->LinkedTeleport() != other;
        };
        if (linkedElsewhere(first, second) || linkedElsewhere(second, first)) {
            return Platform::Error{
                fmt::format("the paths pair teleport ({},{}) or ({},{}) twice", a.x, a.y, b.x, b.y)};
        }
        first->SetLinkedTeleport(second);
        second->SetLinkedTeleport(first);
        return Platform::Success();
    };
    if (teleports.size() == 2) {
        if (auto status = link(teleports[0], teleports[1]); !status) {
            return Platform::Error{status.ErrorMessage()};
        }
    } else {
        for (const SlimePath& slimePath : level.paths) {
            // Writing the bound as i + 1 < size avoids the unsigned wrap-around that size - 1
            // would give on an empty path.
            for (std::size_t i = 0; i + 1 < slimePath.size(); ++i) {
                if (teleportAt(slimePath[i]) && teleportAt(slimePath[i + 1])) {
                    if (auto status = link(slimePath[i], slimePath[i + 1]); !status) {
                        return Platform::Error{status.ErrorMessage()};
                    }
                    // Steps past the partner so that it is not taken as the entry of a new pair.
                    // In a path A, B, C, D of four teleports, this links A with B and C with D,
                    // but never B with C.
                    ++i;
                }
            }
        }
    }
    // Catches a lone teleport, and with three or more any that no path listed beside a partner.
    for (IntVector2 p : teleports) {
        if (!teleportAt(p)->HasLinkedTeleport()) {
            return Platform::Error{
                fmt::format("teleport ({},{}) has no partner; a path must pass it", p.x, p.y)};
        }
    }

    for (int x = 0; x < DIMENTION_X; ++x) {
        for (int y = 0; y < DIMENTION_Y; ++y) {
            if (level.grid[x][y]->CellType() != CellType::Exit) {
                continue;
            }
            // At least two positions are needed, since the direction comes from the square before
            // the exit. If several paths end here, the first one listed decides.
            const auto ending = std::find_if(level.paths.begin(), level.paths.end(), [&](const SlimePath& p) {
                return p.size() >= 2 && p.back() == IntVector2(x, y);
            });
            if (ending == level.paths.end()) {
                return Platform::Error{
                    fmt::format("exit ({},{}) needs the path line that ends on it (its open side)", x, y)};
            }
            // Points from the exit back to the previous path position. An exit at (3,8) reached
            // from (3,2) has the difference (0,-6), which normalizes to (0,-1).
            level.grid[x][y]->SetDirection(((*ending)[ending->size() - 2] - IntVector2(x, y)).Normalize());
        }
    }
    return level;
}

} // namespace Oozeway::Logic::LevelGenerator
