/*
 * Turns level file text into a JSON tree in stages, each relying on the one before. Reading caps
 * the bytes taken in, and parsing refuses text over that cap, then streams it through an event
 * handler that checks nesting and number range, and only then builds the tree. The placement check
 * walks the finished tree, items first and hints after, and stops at the first broken rule.
 * Missing or mistyped keys pass through it as success, so its success does not mean that a level
 * is complete.
 */
#include "rules/level_file_limits.h"

#include "platform/core/json_whole_number.h"
#include "rules/field_size.h"

#include <array>
#include <cmath>
#include <fmt/format.h>
#include <fstream>
#include <limits>
#include <map>
#include <vector>

namespace Logic::LevelGeneration {
namespace {

using Json = nlohmann::json;
using Oozeway::Logic::GameField::CELL_SIZE;
using Oozeway::Logic::GameField::DIMENTION_X;
using Oozeway::Logic::GameField::DIMENTION_Y;
using Platform::Error;

// Counts bytes, not characters; the "…" that Cut appends comes on top of it.
constexpr std::size_t EXCERPT_BYTES = 40;
// A place deeper than the format's own (6 parts, "Hints[0].colorPosition[0].position.x") is cut short.
constexpr std::size_t PLACE_PARTS = 8;
// Width and height are exclusive upper bounds: a coordinate equal to one of them already belongs
// to a cell past the edge.
constexpr double FIELD_WIDTH = CELL_SIZE * DIMENTION_X;
constexpr double FIELD_HEIGHT = CELL_SIZE * DIMENTION_Y;
// The trailing slash keeps the destroyer's path from matching this prefix, so the two templates
// can be told apart by a plain prefix test.
constexpr std::string_view SLIME_TEMPLATE = "FieldElements/Slime/";
constexpr std::string_view DESTROYER_TEMPLATE = "FieldElements/SlimeDestroyer";

/// The first EXCERPT_BYTES bytes of a text, cut at a character's start, with "…" when something was cut.
std::string Cut(std::string_view text) {
    if (text.size() <= EXCERPT_BYTES) {
        return std::string(text);
    }
    std::size_t end = EXCERPT_BYTES;
    // text[end] is the first byte to be dropped, and it exists because the text is longer than the
    // limit. While it is a UTF-8 continuation byte (10xxxxxx) the cut would split a character, so
    // it moves back. With a two-byte character at bytes 39 and 40, end goes from 40 to 39 and the
    // whole character is left out.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return std::string(text.substr(0, end)) + "…";
}

/// Walks the text's events once, without building anything, and stops at the first value beyond the
/// limits; it keeps only the path to the current value, so nothing here grows with the nesting.
class LimitsCheck final : public nlohmann::json_sax<Json> {
public:
    // Set by the callbacks that return false, and read by Parse once the walk has stopped.
    std::string error;

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    // Only this callback tests the range: a 64-bit integer stays near 1.8e19 at most, far below
    // the float maximum of about 3.4e38, and the library delivers longer integer literals here as
    // floating point. 1e39 fits a double yet is refused. Place() runs before the index advances,
    // so it names this very value.
    bool number_float(number_float_t value, const string_t& written) override {
        if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
            error =
                fmt::format("{0}{1} is out of range: the numbers of a level file are finite and fit a float",
                            Place(), Cut(written));
            return false;
        }
        return Value();
    }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(false); }
    // A key can only follow a start_object, so a frame is there to receive it. Cutting it keeps
    // each frame small even when the file has a huge key.
    bool key(string_t& name) override {
        frames.back().key = Cut(name);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        error = "not valid JSON";
        return false;
    }

private:
    // One open array or object. An array uses index, the position of its current element; an
    // object uses key, the name of its current member.
    struct Frame {
        bool array = false;
        std::size_t index = 0;
        std::string key;
    };

    /// A value ended: the next one in an array has the next index.
    bool Value() {
        // Objects need no step here because their next key overwrites the old one, and a single
        // value at the top level has no frame at all.
        if (!frames.empty() && frames.back().array) {
            ++frames.back().index;
        }
        return true;
    }
    bool Open(bool array) {
        // Tested before the push, so 32 open levels are accepted and the 33rd is refused, with
        // Place() naming where it would have started.
        if (frames.size() >= static_cast<std::size_t>(LevelFileLimits::MAX_DEPTH)) {
            error = fmt::format("{0}arrays and objects nest deeper than the {1} levels a level file may hold",
                                Place(), LevelFileLimits::MAX_DEPTH);
            return false;
        }
        frames.push_back({array, 0, {}});
        return true;
    }
    bool Close() {
        // The container leaves the stack first and then counts as one finished value of its
        // parent. In [[1], 2] the outer index stays 0 while the inner array is read and becomes 1
        // here.
        frames.pop_back();
        return Value();
    }
    /// "FieldItems[2].RectTransformData.LocalScale.x: ", or nothing at the top.
    std::string Place() const {
        std::string place;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (i == PLACE_PARTS) {
                place += "…";
                break;
            }
            if (frames[i].array) {
                place += fmt::format("[{0}]", frames[i].index);
            } else {
                // The dot is left out only at the very start. An object at key "FieldItems", an
                // array at index 2 and an object at key "PrefabPath" give
                // "FieldItems[2].PrefabPath: ".
                place += (place.empty() ? "" : ".") + frames[i].key;
            }
        }
        return place.empty() ? place : place + ": ";
    }

    std::vector<Frame> frames;
};

// Null when the value is not an object or lacks the key, which lets callers chain lookups without
// testing types first. A member holding JSON null is still found. The pointer refers into the tree
// and lives no longer than it does.
const Json* Member(const Json& object, const char* key) {
    if (!object.is_object()) {
        return nullptr;
    }
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

/// A vector's component as the game reads it: 0 when missing, none when it is not a number.
std::optional<double> Component(const Json& vector, const char* key, double missing) {
    const Json* value = Member(vector, key);
    // The caller picks the fallback: 0 for a position, 1 for a scale.
    if (!value) {
        return missing;
    }
    return value->is_number() ? std::optional(value->get<double>()) : std::nullopt;
}

/// Checks one item; `holders` and `slimes` remember the items seen so far by cell and by slime colour.
Platform::Status CheckItem(const Json& item, std::size_t index,
                           std::array<std::optional<std::size_t>, DIMENTION_X * DIMENTION_Y>& holders,
                           std::map<std::string, std::size_t>& slimes) {
    const std::string where = fmt::format("FieldItems[{0}]: ", index);
    const Json* layout = Member(item, "RectTransformData");
    const Json* anchored = layout ? Member(*layout, "AnchoredPosition") : nullptr;
    // Skipped items return before anything is recorded, so they occupy no cell.
    if (!anchored || !anchored->is_object()) {
        return Platform::Success();
    }
    auto x = Component(*anchored, "x", 0);
    auto y = Component(*anchored, "y", 0);
    if (!x || !y) {
        return Platform::Success();
    }
    // The range must hold before the cell is computed, since column and row index a fixed array
    // below. Written as a negation, the test would also refuse a NaN.
    if (!(*x >= 0 && *x < FIELD_WIDTH && *y >= 0 && *y < FIELD_HEIGHT)) {
        return Error{
            fmt::format("{0}'AnchoredPosition' ({1}, {2}) lies outside the {3} x {4} field (x from 0 "
                        "to {5}, y from 0 to {6})",
                        where, *x, *y, DIMENTION_X, DIMENTION_Y, FIELD_WIDTH, FIELD_HEIGHT)};
    }
    if (const Json* scale = Member(*layout, "LocalScale"); scale && scale->is_object()) {
        for (const char* axis : {"x", "y", "z"}) {
            auto factor = Component(*scale, axis, 1);
            // The absolute value lets mirrored items through under the same limit, and exactly
            // MAX_SCALE is accepted. An axis that is not a number is passed over.
            if (factor && std::fabs(*factor) > LevelFileLimits::MAX_SCALE) {
                return Error{
                    fmt::format("{0}'LocalScale' '{1}' is {2}, beyond the {3} an item may be scaled by",
                                where, axis, *factor, LevelFileLimits::MAX_SCALE)};
            }
        }
    }
    // Truncation equals rounding down because both coordinates are at least 0. Cells are numbered
    // row by row: on the 8 × 9 field, cell (7, 8) becomes 7 + 8 · 8 = 71, the last of 72 slots.
    const int column = static_cast<int>(*x / CELL_SIZE);
    const int row = static_cast<int>(*y / CELL_SIZE);
    auto& holder = holders[static_cast<std::size_t>(column + DIMENTION_X * row)];
    if (holder) {
        return Error{fmt::format("{0}cell ({1}, {2}) already holds FieldItems[{3}]; a cell holds one item",
                                 where, column, row, *holder)};
    }
    // Recorded before the template path is examined, so an item of whatever template, even an
    // unreadable one, takes up its cell.
    holder = index;
    const Json* path = Member(item, "PrefabPath");
    if (!path || !path->is_string()) {
        return Platform::Success();
    }
    const auto& text = path->get_ref<const std::string&>();
    // The colour is whatever follows the prefix, compared as written and not checked against known
    // colours. The destroyer shares the map under a name of its own, so it too may appear once.
    // Other templates yield an empty string and skip the check.
    std::string color = text.starts_with(SLIME_TEMPLATE) ? text.substr(SLIME_TEMPLATE.size())
                        : text == DESTROYER_TEMPLATE     ? std::string("Destroyer")
                                                         : std::string();
    if (color.empty()) {
        return Platform::Success();
    }
    // emplace leaves an existing entry alone, so on a duplicate first->second is still the index
    // of the earlier item.
    auto [first, added] = slimes.emplace(color, index);
    if (!added) {
        return Error{
            fmt::format("{0}a second {1} slime (the first is FieldItems[{2}]); each colour has one slime",
                        where, Cut(color), first->second)};
    }
    return Platform::Success();
}

// Hint positions are whole cell indexes, unlike the items' field units, so they are compared with
// the column and row counts directly.
Platform::Status CheckHintPositions(const Json& hints) {
    for (std::size_t h = 0; h < hints.size(); ++h) {
        const Json* positions = Member(hints[h], "colorPosition");
        if (!positions || !positions->is_array()) {
            continue;
        }
        for (std::size_t p = 0; p < positions->size(); ++p) {
            const Json* position = Member((*positions)[p], "position");
            const Json* x = position ? Member(*position, "x") : nullptr;
            const Json* y = position ? Member(*position, "y") : nullptr;
            int column = 0;
            int row = 0;
            // The null tests come first because both pointers are dereferenced in the same
            // condition. Anything but a whole number skips the entry.
            if (!x || !y || Platform::ReadWholeNumber(*x, column) != Platform::WholeNumberRead::Read ||
                Platform::ReadWholeNumber(*y, row) != Platform::WholeNumberRead::Read) {
                continue;
            }
            if (column < 0 || column >= DIMENTION_X || row < 0 || row >= DIMENTION_Y) {
                return Error{
                    fmt::format("Hints[{0}].colorPosition[{1}]: 'position' ({2}, {3}) is off the {4} x {5} "
                                "field",
                                h, p, column, row, DIMENTION_X, DIMENTION_Y)};
            }
        }
    }
    return Platform::Success();
}

} // namespace

std::optional<std::string> LevelFileLimits::ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    // The extra byte is what reveals an oversized file: 262144 bytes pass Parse, 262145 do not.
    std::string text(MAX_BYTES + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A shorter file ends the read early, so gcount gives the real length; an empty file yields an
    // empty string, not none.
    text.resize(static_cast<std::size_t>(file.gcount()));
    return text;
}

Platform::Result<Json> LevelFileLimits::Parse(std::string_view text) {
    if (text.size() > MAX_BYTES) {
        return Error{fmt::format("the text is longer than the {0} bytes a level file may hold", MAX_BYTES)};
    }
    LimitsCheck check;
    // This pass must come before the tree is built: it bounds the nesting of everything that later
    // handles the tree.
    if (!Json::sax_parse(text.begin(), text.end(), &check)) {
        return Error{check.error.empty() ? std::string("not valid JSON") : check.error};
    }
    // With exceptions turned off, a failure comes back as a discarded value.
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        return Error{"not valid JSON"};
    }
    return root;
}

Platform::Status LevelFileLimits::CheckPlacement(const Json& root) {
    if (const Json* items = Member(root, "FieldItems"); items && items->is_array()) {
        // Both records span the whole item loop, as duplicates are found by comparing each item
        // with those before it.
        std::array<std::optional<std::size_t>, DIMENTION_X * DIMENTION_Y> holders{};
        std::map<std::string, std::size_t> slimes;
        for (std::size_t i = 0; i < items->size(); ++i) {
            if (auto checked = CheckItem((*items)[i], i, holders, slimes); !checked) {
                return checked;
            }
        }
    }
    if (const Json* hints = Member(root, "Hints"); hints && hints->is_array()) {
        return CheckHintPositions(*hints);
    }
    return Platform::Success();
}

// Invalid UTF-8 in a string is replaced instead of making dump throw. The cut applies to the
// dumped form, quotes and escapes included: 50 plain letters show as the opening quote, 39 letters
// and "…".
std::string LevelFileLimits::Excerpt(const Json& value) {
    if (value.is_array()) {
        return fmt::format("an array of {0} {1}", value.size(), value.size() == 1 ? "value" : "values");
    }
    if (value.is_object()) {
        return fmt::format("an object of {0} {1}", value.size(), value.size() == 1 ? "member" : "members");
    }
    // Only a string can be long here, and its dump does not recurse.
    return Cut(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

} // namespace Logic::LevelGeneration
