#pragma once

#include "platform/core/enum_names.h"
#include "platform/core/result.h"
#include "rules/field_size.h"
#include "rules/int_vector2.h"
#include "rules/slime_color.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Oozeway::Rules {

/// The field's columns and rows and its cell edge in the field root's units, as the game has them.
using Logic::GameField::CELL_SIZE;
using Logic::GameField::DIMENTION_X;
using Logic::GameField::DIMENTION_Y;

/// What a level item is, by the template it copies.
enum class ItemKind : std::int32_t {
    Slime,
    SlimeDestroyer,
    Exit,
    Obstacle,
    DestroyableObstacle,
    Trap,
    Star,
    BlackHole,
    Teleport,
};

/// The teleport templates; teleports pair by exact colour.
enum class TeleportColor : std::int32_t { Purple, Cyan, Orange, Pink };

/// One placed item of a level file, reduced to what the rules need.
struct LevelItem {
    ItemKind kind = ItemKind::Obstacle;
    /// Slimes and exits only.
    Logic::Slimes::SlimeColor color = Logic::Slimes::SlimeColor::Green;
    /// Destroyable obstacles only: bumps it takes before the next one breaks it (1 to 3).
    std::int32_t lives = 0;
    /// Teleports only.
    Rules::TeleportColor teleportColor = Rules::TeleportColor::Purple;
    /// The cell the item stands on.
    Helpers::IntVector2 cell;

    friend bool operator==(const LevelItem&, const LevelItem&) = default;
};

/// Where one slime is shown by a hint, and which level items (indexes into the items) it hides.
struct HintSlimePosition {
    Logic::Slimes::SlimeColor slimeColor = Logic::Slimes::SlimeColor::Green;
    Helpers::IntVector2 position;
    std::vector<std::int32_t> obstaclesToHide;

    friend bool operator==(const HintSlimePosition&, const HintSlimePosition&) = default;
};

/// One authored hint: its text and the slimes' positions at that point of a solution.
struct Hint {
    std::string text;
    std::vector<HintSlimePosition> colorPosition;

    friend bool operator==(const Hint&, const Hint&) = default;
};

/// A designed level as its file describes it: limits, items in file order, and the authored hints.
struct LevelDesign {
    /// Step limit; 0 or less means none.
    std::int32_t steps = 0;
    /// Time limit in seconds; 0 or less means none.
    float time = 0.0f;
    std::vector<LevelItem> items;
    std::vector<Hint> hints;

    friend bool operator==(const LevelDesign&, const LevelDesign&) = default;
};

/// The template resource path of an item, e.g. "FieldElements/DestroyableObstacle/2".
std::string PrefabPath(const LevelItem& item);

/// The item a template path names (its cell left at (0, 0)); an error for a path the game does not register.
Platform::Result<LevelItem> ItemFromPrefabPath(std::string_view path);

/// Reads a level file's text. Fails with a message naming the key or item at fault when the JSON is
/// invalid, a required key ("Steps", "Time", "FieldItems", "PrefabPath", "RectTransformData" with its
/// "AnchoredPosition") is missing or of the wrong type, a template path is unknown, an item does not stand
/// on a cell centre of the 8 × 9 field, or the "Hints" entries are malformed; and, as the game's reader
/// does, when the file is beyond the limits of `Logic::LevelGeneration::LevelFileLimits` (size, nesting,
/// numbers, one item per cell, one slime per colour). Other keys are ignored. Never throws.
Platform::Result<LevelDesign> ReadLevelFile(std::string_view text);

/// Reads and parses the file at `path`.
Platform::Result<LevelDesign> LoadLevelFile(const std::string& path);

/// The level file text: keys in the order the game's format gives them, then "Hints"; two-space
/// indentation and a final newline. ReadLevelFile(WriteLevelFile(d)) gives d back.
std::string WriteLevelFile(const LevelDesign& design);

} // namespace Oozeway::Rules

template <>
inline constexpr auto
    Platform::EnumNames<Oozeway::Rules::ItemKind> = Platform::Names("Slime", "SlimeDestroyer", "Exit",
                                                                    "Obstacle", "DestroyableObstacle", "Trap",
                                                                    "Star", "BlackHole", "Teleport");

template <>
inline constexpr auto Platform::EnumNames<Oozeway::Rules::TeleportColor> = Platform::Names("Purple", "Cyan",
                                                                                           "Orange", "Pink");
