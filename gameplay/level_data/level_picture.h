#pragma once

#include "gameplay/level_data/field_data.h"
#include "platform/core/result.h"

#include <string_view>

namespace Logic::LevelGeneration {

/// A small text form of a designed level for tests and hand-written examples: a picture of the 8 × 9
/// grid, 9 rows of 8 cells, the top row first (y = 8), spaces ignored. It builds the same FieldData a
/// level file holds, items in cell order (rows from y = 0 upward, x rightward).
///
///   .  empty               #  wall                 1 2 3  breakable wall with that many lives
///   R G B Y  slime         D  destroyer slime      r g b y  sweet (exit) of that colour
///   *  star                x  trap                 @  black hole
///   P C O K  teleport Purple, Cyan, Orange, Pink
class LevelPicture {
public:
    /// The level drawn by `rows` (lines separated by '\n'; blank lines before and after are ignored).
    static Platform::Result<FieldData> Parse(std::string_view rows, int steps = 0, float time = 0);
    /// The template path a picture character stands for; empty for '.' and unknown characters.
    static std::string_view TemplateFor(char cell);
    /// An item of `templatePath` on cell (x, y) of the field root.
    static FieldItemData ItemAt(std::string templatePath, int x, int y);
};

} // namespace Logic::LevelGeneration
