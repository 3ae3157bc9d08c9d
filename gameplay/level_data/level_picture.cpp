/*
 * Builds a FieldData from a drawn text grid. Parse cuts the text into rows, strips spacing, checks
 * the grid's size and then walks the cells from the bottom row up, sending each character through
 * TemplateFor and the resulting path through ItemAt. No state is kept between calls, and the first
 * problem found ends the parse with an error.
 */
#include "gameplay/level_data/level_picture.h"

#include "rules/field_size.h"

#include <fmt/format.h>
#include <string>
#include <vector>

namespace Logic::LevelGeneration {

namespace {

using Oozeway::Logic::GameField::CELL_SIZE;
using Oozeway::Logic::GameField::DIMENTION_X;
using Oozeway::Logic::GameField::DIMENTION_Y;

} // namespace

// Case matters: 'R' is a slime and 'r' an exit. The views point at string literals, so they stay
// valid for the whole run.
std::string_view LevelPicture::TemplateFor(char cell) {
    switch (cell) {
    case '#':
        return "FieldElements/Obstacle";
    case '1':
        return "FieldElements/DestroyableObstacle/1";
    case '2':
        return "FieldElements/DestroyableObstacle/2";
    case '3':
        return "FieldElements/DestroyableObstacle/3";
    case 'R':
        return "FieldElements/Slime/Red";
    case 'G':
        return "FieldElements/Slime/Green";
    case 'B':
        return "FieldElements/Slime/Blue";
    case 'Y':
        return "FieldElements/Slime/Yellow";
    case 'D':
        return "FieldElements/SlimeDestroyer";
    case 'r':
        return "FieldElements/Exit/Red";
    case 'g':
        return "FieldElements/Exit/Green";
    case 'b':
        return "FieldElements/Exit/Blue";
    case 'y':
        return "FieldElements/Exit/Yellow";
    case '*':
        return "FieldElements/Star";
    case 'x':
        return "FieldElements/Trap";
    case '@':
        return "FieldElements/BlackHole";
    case 'P':
        return "FieldElements/Teleport/Purple";
    case 'C':
        return "FieldElements/Teleport/Cyan";
    case 'O':
        return "FieldElements/Teleport/Orange";
    case 'K':
        return "FieldElements/Teleport/Pink";
    default:
        return {};
    }
}

// The half cell added on each axis puts the item in the middle of its cell: cell (2, 0) lands at
// 2.5 and 0.5 times CELL_SIZE. Scale and rotation keep their defaults, and x and y are not checked
// against the grid.
FieldItemData LevelPicture::ItemAt(std::string templatePath, int x, int y) {
    RectLayoutData layout;
    layout.AnchoredPosition = {CELL_SIZE * static_cast<float>(x) + CELL_SIZE / 2,
                               CELL_SIZE * static_cast<float>(y) + CELL_SIZE / 2};
    layout.SizeDelta = {CELL_SIZE, CELL_SIZE};
    return FieldItemData(std::move(templatePath), layout);
}

Platform::Result<FieldData> LevelPicture::Parse(std::string_view rows, int steps, float time) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // With `<=`, text ending in '\n' yields one last empty line, trimmed below. At the final piece
    // `end` is the text's size, so `start` moves past it and the loop stops.
    while (start <= rows.size()) {
        std::size_t end = rows.find('\n', start);
        if (end == std::string_view::npos) {
            end = rows.size();
        }
        std::string line;
        // Dropping '\r' lets text with Windows line ends pass, and a line holding only spaces
        // becomes empty and counts as blank.
        for (char c : rows.substr(start, end - start)) {
            if (c != ' ' && c != '\t' && c != '\r') {
                line.push_back(c);
            }
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    // Only the ends are trimmed; a blank line between rows stays and fails the size checks.
    while (!lines.empty() && lines.front().empty()) {
        lines.erase(lines.begin());
    }
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    if (static_cast<int>(lines.size()) != DIMENTION_Y) {
        return Platform::Error{
            fmt::format("the level picture has {0} rows, not {1}", lines.size(), DIMENTION_Y)};
    }
    for (int row = 0; row < DIMENTION_Y; ++row) {
        if (static_cast<int>(lines[static_cast<std::size_t>(row)].size()) != DIMENTION_X) {
            return Platform::Error{fmt::format("row {0} of the level picture has {1} cells, not {2}", row + 1,
                                               lines[static_cast<std::size_t>(row)].size(), DIMENTION_X)};
        }
    }
    FieldData data;
    data.Steps = steps;
    data.Time = time;
    for (int y = 0; y < DIMENTION_Y; ++y) {
        const std::string& line = lines[static_cast<std::size_t>(DIMENTION_Y - 1 - y)];
        for (int x = 0; x < DIMENTION_X; ++x) {
            char c = line[static_cast<std::size_t>(x)];
            // Tested before the lookup because TemplateFor returns an empty path for '.' too,
            // which would be reported as unknown.
            if (c == '.') {
                continue;
            }
            std::string_view path = TemplateFor(c);
            if (path.empty()) {
                // Row and column count from 1, the row from the top, so y = 8 of 9 rows is row 1.
                return Platform::Error{
                    fmt::format("unknown cell '{0}' at row {1}, column {2} of the level picture", c,
                                DIMENTION_Y - y, x + 1)};
            }
            data.FieldItems.push_back(ItemAt(std::string(path), x, y));
        }
    }
    return data;
}

} // namespace Logic::LevelGeneration
