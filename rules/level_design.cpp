/*
 * Converts level designs from and to their JSON text. Reading goes from LoadLevelFile (file to
 * text) through ReadLevelFile (text to design) to helpers that check one member each and return an
 * error naming the item or hint concerned; the first error ends the read. Items are read before
 * hints, because hints refer to them by index. WriteLevelFile is the counterpart, and PrefabPath
 * and ItemFromPrefabPath must stay inverse to each other for a written level to load again.
 */
#include "rules/level_design.h"

#include "platform/core/json_whole_number.h"
#include "rules/level_file_limits.h"

#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Oozeway::Rules {

namespace {

using ::Logic::LevelGeneration::LevelFileLimits;
using Logic::Slimes::SlimeColor;
using nlohmann::json;
using nlohmann::ordered_json;

// Shared by the writing and the parsing of paths, so both sides agree on the prefix.
constexpr std::string_view ROOT = "FieldElements/";
// A file written by hand or by the editor may carry rounding noise; anything farther off is a misplaced item.
constexpr float CENTRE_TOLERANCE = 1.0f;

// Destroyer is a SlimeColor value too, but slimes, sweets and hints in a level may not carry it.
bool IsExitColor(SlimeColor color) {
    return color != SlimeColor::Destroyer;
}

// The result points into `object` and is valid only as long as that JSON value lives unchanged.
// `where` opens the error message, for example "item 3".
Platform::Result<const json*> Member(const json& object, std::string_view key, std::string_view where) {
    auto it = object.find(key);
    if (it == object.end()) {
        return Platform::Error{fmt::format("{}: missing \"{}\"", where, key)};
    }
    return &*it;
}

Platform::Result<float> Number(const json& object, std::string_view key, std::string_view where) {
    auto member = Member(object, key, where);
    if (!member) {
        return Platform::Error{member.ErrorMessage()};
    }
    // Whole numbers pass as well as fractions. The check comes first because get<float> throws on
    // a string or an object.
    if (!member.Value()->is_number()) {
        return Platform::Error{fmt::format("{}: \"{}\" must be a number", where, key)};
    }
    return member.Value()->get<float>();
}

Platform::Result<std::int32_t> Integer(const json& object, std::string_view key, std::string_view where) {
    auto member = Member(object, key, where);
    if (!member) {
        return Platform::Error{member.ErrorMessage()};
    }
    std::int32_t number = 0;
    // Whatever the reason a value was not read, the caller gets the same message.
    if (Platform::ReadWholeNumber(*member.Value(), number) == Platform::WholeNumberRead::Read) {
        return number;
    }
    return Platform::Error{fmt::format("{}: \"{}\" must be a whole number", where, key)};
}

// Undoes the placement done by WriteLevelFile: the position must be the centre of a cell, and the
// cell's column and row are returned.
Platform::Result<Helpers::IntVector2> CellOf(const json& item, std::string_view where) {
    auto rect = Member(item, "RectTransformData", where);
    if (!rect) {
        return Platform::Error{rect.ErrorMessage()};
    }
    if (!rect.Value()->is_object()) {
        return Platform::Error{fmt::format("{}: \"RectTransformData\" must be an object", where)};
    }
    auto anchored = Member(*rect.Value(), "AnchoredPosition", where);
    if (!anchored) {
        return Platform::Error{anchored.ErrorMessage()};
    }
    if (!anchored.Value()->is_object()) {
        return Platform::Error{fmt::format("{}: \"AnchoredPosition\" must be an object", where)};
    }
    auto x = Number(*anchored.Value(), "x", where);
    auto y = Number(*anchored.Value(), "y", where);
    if (!x || !y) {
        return Platform::Error{!x ? x.ErrorMessage() : y.ErrorMessage()};
    }
    // Column c has its centre at 80c + 40, so x = 200 gives (200 - 40) / 80 = 2.
    const float column = (x.Value() - CELL_SIZE / 2) / CELL_SIZE;
    const float row = (y.Value() - CELL_SIZE / 2) / CELL_SIZE;
    const float roundColumn = std::round(column);
    const float roundRow = std::round(row);
    // The rounding error is scaled back to grid units before the comparison: 200.5 is 0.5 off and
    // passes, 202 is 2 off and fails. The range is tested while the values are still floats, so a
    // huge number is refused before the conversion to int32_t.
    if (std::abs(column - roundColumn) * CELL_SIZE > CENTRE_TOLERANCE ||
        std::abs(row - roundRow) * CELL_SIZE > CENTRE_TOLERANCE || roundColumn < 0 ||
        roundColumn >= DIMENTION_X || roundRow < 0 || roundRow >= DIMENTION_Y) {
        return Platform::Error{fmt::format("{}: AnchoredPosition ({}, {}) is not the centre of a cell of the "
                                           "{} x {} field",
                                           where, x.Value(), y.Value(), DIMENTION_X, DIMENTION_Y)};
    }
    return Helpers::IntVector2{static_cast<std::int32_t>(roundColumn), static_cast<std::int32_t>(roundRow)};
}

// `itemCount` is the number of items in the level and bounds the indexes in "obstaclesToHide", so
// it must be the final count.
Platform::Result<Hint> ReadHint(const json& entry, std::size_t index, std::size_t itemCount) {
    const std::string where = fmt::format("hint {}", index);
    if (!entry.is_object()) {
        return Platform::Error{where + ": must be an object"};
    }
    Hint hint;
    // The text may be left out, while "colorPosition" below is required, though its array may be
    // empty.
    if (auto text = entry.find("text"); text != entry.end()) {
        if (!text->is_string()) {
            return Platform::Error{where + ": \"text\" must be a string"};
        }
        hint.text = text->get<std::string>();
    }
    auto positions = Member(entry, "colorPosition", where);
    if (!positions) {
        return Platform::Error{positions.ErrorMessage()};
    }
    if (!positions.Value()->is_array()) {
        return Platform::Error{where + ": \"colorPosition\" must be an array"};
    }
    for (const json& p : *positions.Value()) {
        if (!p.is_object()) {
            return Platform::Error{where + ": every colour position must be an object"};
        }
        HintSlimePosition position;
        auto color = Member(p, "slimeColor", where);
        if (!color) {
            return Platform::Error{color.ErrorMessage()};
        }
        // The type is tested first because get<std::string> throws on a value that is not a
        // string; such a value ends in the same error as an unknown name.
        const auto parsed = color.Value()->is_string()
                                ? Platform::EnumFromString<SlimeColor>(color.Value()->get<std::string>())
                                : std::nullopt;
        if (!parsed || !IsExitColor(*parsed)) {
            return Platform::Error{where + ": \"slimeColor\" must be Red, Green, Blue or Yellow"};
        }
        position.slimeColor = *parsed;
        auto cell = Member(p, "position", where);
        if (!cell) {
            return Platform::Error{cell.ErrorMessage()};
        }
        if (!cell.Value()->is_object()) {
            return Platform::Error{where + ": \"position\" must be an object"};
        }
        auto x = Integer(*cell.Value(), "x", where);
        auto y = Integer(*cell.Value(), "y", where);
        if (!x || !y) {
            return Platform::Error{!x ? x.ErrorMessage() : y.ErrorMessage()};
        }
        if (x.Value() < 0 || x.Value() >= DIMENTION_X || y.Value() < 0 || y.Value() >= DIMENTION_Y) {
            return Platform::Error{
                fmt::format("{}: position ({}, {}) is off the field", where, x.Value(), y.Value())};
        }
        position.position = {x.Value(), y.Value()};
        // An optional member: without it the position hides nothing.
        if (auto hide = p.find("obstaclesToHide"); hide != p.end()) {
            if (!hide->is_array()) {
                return Platform::Error{where + ": \"obstaclesToHide\" must be an array"};
            }
            for (const json& index : *hide) {
                std::int32_t number = 0;
                // The sign is tested before the cast, which would turn a negative number into a
                // huge size_t. The loop's `index` hides the parameter of that name, whose value is
                // already in `where`.
                if (Platform::ReadWholeNumber(index, number) != Platform::WholeNumberRead::Read ||
                    number < 0 || static_cast<std::size_t>(number) >= itemCount) {
                    return Platform::Error{
                        fmt::format("{}: \"obstaclesToHide\" holds {}, which is no item index", where,
                                    LevelFileLimits::Excerpt(index))};
                }
                position.obstaclesToHide.push_back(number);
            }
        }
        hint.colorPosition.push_back(std::move(position));
    }
    return hint;
}

// ordered_json keeps the order of insertion, so the members are written as x, y, z.
ordered_json Vector3(float x, float y, float z) {
    ordered_json v;
    v["x"] = x;
    v["y"] = y;
    v["z"] = z;
    return v;
}

ordered_json Vector2(float x, float y) {
    ordered_json v;
    v["x"] = x;
    v["y"] = y;
    return v;
}

} // namespace

// Builds root, kind and, where the kind has variants, a last part: the colour of a slime, sweet or
// teleport, or the lives of a destroyable obstacle. A variant added here needs its case in
// ItemFromPrefabPath as well.
std::string PrefabPath(const LevelItem& item) {
    std::string path(ROOT);
    path += Platform::EnumToString(item.kind);
    switch (item.kind) {
    case ItemKind::Slime:
    case ItemKind::Exit:
        path += '/';
        path += Platform::EnumToString(item.color);
        break;
    case ItemKind::DestroyableObstacle:
        path += '/';
        path += std::to_string(item.lives);
        break;
    case ItemKind::Teleport:
        path += '/';
        path += Platform::EnumToString(item.teleportColor);
        break;
    default:
        break;
    }
    return path;
}

// Fills in the kind and its variant only; the cell is left at its default for the caller to set.
Platform::Result<LevelItem> ItemFromPrefabPath(std::string_view path) {
    const auto unknown = [path] {
        return Platform::Error{fmt::format("\"{}\" is not a template the game registers", path)};
    };
    if (!path.starts_with(ROOT)) {
        return unknown();
    }
    std::string_view rest = path.substr(ROOT.size());
    std::string_view variant;
    // Splits at the first slash, so anything after a second one stays in the variant: "2/x" is not
    // "2" and is refused.
    if (auto slash = rest.find('/'); slash != std::string_view::npos) {
        variant = rest.substr(slash + 1);
        rest = rest.substr(0, slash);
    }
    const auto kind = Platform::EnumFromString<ItemKind>(rest);
    if (!kind) {
        return unknown();
    }
    LevelItem item;
    item.kind = *kind;
    switch (*kind) {
    case ItemKind::Slime:
    case ItemKind::Exit: {
        const auto color = Platform::EnumFromString<SlimeColor>(variant);
        if (!color || !IsExitColor(*color)) {
            return unknown();
        }
        item.color = *color;
        return item;
    }
    case ItemKind::DestroyableObstacle:
        if (variant != "1" && variant != "2" && variant != "3") {
            return unknown();
        }
        // The test above leaves a single digit from 1 to 3, so '2' - '0' gives 2.
        item.lives = variant[0] - '0';
        return item;
    case ItemKind::Teleport: {
        const auto color = Platform::EnumFromString<TeleportColor>(variant);
        if (!color) {
            return unknown();
        }
        item.teleportColor = *color;
        return item;
    }
    default:
        // An empty variant can also come from a trailing slash, which the length reveals: in
        // "FieldElements/Trap/" the root's 14 and the kind's 4 characters make 18, not 19.
        if (!variant.empty() || rest.size() + ROOT.size() != path.size()) {
            return unknown();
        }
        // This path has no colour part, so the colour follows from the kind. Such an item can be
        // read, but Board::Build refuses it.
        if (*kind == ItemKind::SlimeDestroyer) {
            item.color = SlimeColor::Destroyer;
        }
        return item;
    }
}

Platform::Result<LevelDesign> ReadLevelFile(std::string_view text) {
    auto parsed = LevelFileLimits::Parse(text);
    if (!parsed) {
        return Platform::Error{parsed.ErrorMessage()};
    }
    const json& root = parsed.Value();
    if (!root.is_object()) {
        return Platform::Error{"the file must hold one JSON object"};
    }
    LevelDesign design;
    auto steps = Integer(root, "Steps", "level");
    if (!steps) {
        return Platform::Error{steps.ErrorMessage()};
    }
    design.steps = steps.Value();
    auto time = Number(root, "Time", "level");
    if (!time) {
        return Platform::Error{time.ErrorMessage()};
    }
    design.time = time.Value();
    auto items = Member(root, "FieldItems", "level");
    if (!items) {
        return Platform::Error{items.ErrorMessage()};
    }
    if (!items.Value()->is_array()) {
        return Platform::Error{"level: \"FieldItems\" must be an array"};
    }
    std::size_t index = 0;
    for (const json& entry : *items.Value()) {
        // Counts from 0, like the item numbers in Board::Build's errors and in "obstaclesToHide",
        // so the same number means the same item throughout.
        const std::string where = fmt::format("item {}", index++);
        if (!entry.is_object()) {
            return Platform::Error{where + ": must be an object"};
        }
        auto path = Member(entry, "PrefabPath", where);
        if (!path) {
            return Platform::Error{path.ErrorMessage()};
        }
        if (!path.Value()->is_string()) {
            return Platform::Error{where + ": \"PrefabPath\" must be a string"};
        }
        auto item = ItemFromPrefabPath(path.Value()->get<std::string>());
        if (!item) {
            return Platform::Error{where + ": " + item.ErrorMessage()};
        }
        auto cell = CellOf(entry, where);
        if (!cell) {
            return Platform::Error{cell.ErrorMessage()};
        }
        // The path yields no cell, so it is added before the item is copied into the design.
        item.Value().cell = cell.Value();
        design.items.push_back(item.Value());
    }
    // Hints may be missing altogether. They are read after the item loop, when design.items.size()
    // is final.
    if (auto hints = root.find("Hints"); hints != root.end()) {
        if (!hints->is_array()) {
            return Platform::Error{"level: \"Hints\" must be an array"};
        }
        std::size_t hintIndex = 0;
        for (const json& entry : *hints) {
            auto hint = ReadHint(entry, hintIndex++, design.items.size());
            if (!hint) {
                return Platform::Error{hint.ErrorMessage()};
            }
            design.hints.push_back(std::move(hint.Value()));
        }
    }
    // Works on the JSON root rather than on the design, and comes last, so errors about a single
    // member are reported before it.
    if (auto placed = LevelFileLimits::CheckPlacement(root); !placed) {
        return Platform::Error{placed.ErrorMessage()};
    }
    return design;
}

// Adds the path to the error, since ReadLevelFile knows only the text.
Platform::Result<LevelDesign> LoadLevelFile(const std::string& path) {
    auto text = LevelFileLimits::ReadText(path);
    if (!text) {
        return Platform::Error{"cannot read '" + path + "'"};
    }
    auto design = ReadLevelFile(*text);
    if (!design) {
        return Platform::Error{path + ": " + design.ErrorMessage()};
    }
    return design;
}

std::string WriteLevelFile(const LevelDesign& design) {
    ordered_json root;
    root["Steps"] = design.steps;
    root["Time"] = design.time;
    // Set explicitly because an untouched value is null, and a level without items would then be
    // refused on reading, where an array is required. The same goes for "Hints" and
    // "colorPosition" below.
    root["FieldItems"] = ordered_json::array();
    for (const LevelItem& item : design.items) {
        // The centre of the cell: column 2 gives 80 * 2 + 40 = 200, which CellOf turns back into
        // 2.
        const float x = CELL_SIZE * static_cast<float>(item.cell.x) + CELL_SIZE / 2;
        const float y = CELL_SIZE * static_cast<float>(item.cell.y) + CELL_SIZE / 2;
        ordered_json rect;
        rect["LocalPosition"] = Vector3(x, y, 0);
        rect["LocalScale"] = Vector3(1, 1, 1);
        rect["LocalRotation"] = Vector3(0, 0, 0);
        // Of the rectangle's members, this is the one CellOf reads back; "LocalPosition" repeats
        // its x and y.
        rect["AnchoredPosition"] = Vector2(x, y);
        rect["SizeDelta"] = Vector2(CELL_SIZE, CELL_SIZE);
        ordered_json entry;
        entry["AdditionalInfo"] = "";
        entry["PrefabPath"] = PrefabPath(item);
        entry["RectTransformData"] = std::move(rect);
        root["FieldItems"].push_back(std::move(entry));
    }
    root["Hints"] = ordered_json::array();
    for (const Hint& hint : design.hints) {
        ordered_json entry;
        entry["text"] = hint.text;
        entry["colorPosition"] = ordered_json::array();
        for (const HintSlimePosition& p : hint.colorPosition) {
            ordered_json position;
            position["slimeColor"] = Platform::EnumToString(p.slimeColor);
            ordered_json cell;
            cell["x"] = p.position.x;
            cell["y"] = p.position.y;
            position["position"] = std::move(cell);
            position["obstaclesToHide"] = p.obstaclesToHide;
            entry["colorPosition"].push_back(std::move(position));
        }
        root["Hints"].push_back(std::move(entry));
    }
    return root.dump(2) + "\n";
}

} // namespace Oozeway::Rules
