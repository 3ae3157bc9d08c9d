/*
 * Converts a level between its JSON text and FieldData. Load reads the text and passes it to
 * FromJson, which parses it under the level file limits, fills Steps, Time, the items and then the
 * hints through the Read helpers, and ends with the placement check. Each helper returns a Result,
 * and the first error climbs straight to the caller, so a partly read level is never returned. The
 * `where` prefix grows on the way down, which lets an error name its exact place. ToJson writes
 * the same keys back.
 */
#include "gameplay/level_data/field_data.h"

#include "platform/core/json_whole_number.h"
#include "platform/scene/transform.h"
#include "rules/level_file_limits.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Logic::LevelGeneration {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;
using Platform::Error;
using Platform::Result;

// Only an absent key gives the fallback; a key that is present with another type, null included,
// is an error. Whole numbers are accepted and become floats.
Result<float> ReadNumber(const Json& object, const char* key, const std::string& where, float fallback) {
    auto it = object.find(key);
    if (it == object.end()) {
        return fallback;
    }
    if (!it->is_number()) {
        return Error{fmt::format("{0}'{1}' must be a number", where, key)};
    }
    return it->get<float>();
}

// `fallback` does two jobs: its length sets how many components are read, and its values fill in
// the missing ones. With fallback {1, 1, 1}, the object {"x": 5} gives {5, 1, 1}. It must not be
// longer than `names`, which has three entries. `required` concerns the whole object only, so a
// required vector may still leave out a component.
Result<std::vector<float>> ReadVector(const Json& object, const char* key, const std::string& where,
                                      std::vector<float> fallback, bool required) {
    auto it = object.find(key);
    if (it == object.end()) {
        if (required) {
            return Error{fmt::format("{0}'{1}' is missing", where, key)};
        }
        return fallback;
    }
    if (!it->is_object()) {
        return Error{fmt::format("{0}'{1}' must be an object with {2}", where, key,
                                 fallback.size() == 3 ? "\"x\", \"y\" and \"z\"" : "\"x\" and \"y\"")};
    }
    static const char* names[] = {"x", "y", "z"};
    std::vector<float> values = fallback;
    for (std::size_t i = 0; i < fallback.size(); ++i) {
        // The key joins the prefix here, so a bad component reads like "FieldItems[2]:
        // 'RectTransformData': 'LocalScale': 'x' must be a number".
        auto component = ReadNumber(*it, names[i], where + "'" + key + "': ", fallback[i]);
        if (!component) {
            return Error{component.ErrorMessage()};
        }
        values[i] = component.Value();
    }
    return values;
}

Result<RectLayoutData> ReadLayout(const Json& object, const std::string& where) {
    RectLayoutData layout;
    auto v3 = [&](const char* key, Platform::Vector3& out, Platform::Vector3 fallback) -> Platform::Status {
        auto read = ReadVector(object, key, where, {fallback.x, fallback.y, fallback.z}, false);
        if (!read) {
            return Error{read.ErrorMessage()};
        }
        out = {read.Value()[0], read.Value()[1], read.Value()[2]};
        return Platform::Success();
    };
    auto v2 = [&](const char* key, Platform::Vector2& out, bool required) -> Platform::Status {
        // The two zeros also fix the length at two, so a "z" in the file is ignored for these
        // keys.
        auto read = ReadVector(object, key, where, {0, 0}, required);
        if (!read) {
            return Error{read.ErrorMessage()};
        }
        out = {read.Value()[0], read.Value()[1]};
        return Platform::Success();
    };
    // All five reads run, in the listed order, while the list is built and before the loop looks
    // at any status. When several keys are bad, the one listed first is reported. Only
    // "AnchoredPosition" is required, since an item without it would have no place in the field.
    for (auto status :
         {v3("LocalPosition", layout.LocalPosition, {}), v3("LocalScale", layout.LocalScale, {1, 1, 1}),
          v3("LocalRotation", layout.LocalRotation, {}),
          v2("AnchoredPosition", layout.AnchoredPosition, true), v2("SizeDelta", layout.SizeDelta, false)}) {
        if (!status) {
            return Error{status.ErrorMessage()};
        }
    }
    return layout;
}

Result<FieldItemData> ReadItem(const Json& item, const std::string& where) {
    if (!item.is_object()) {
        return Error{where + "an item must be an object"};
    }
    FieldItemData data;
    if (auto it = item.find("AdditionalInfo"); it != item.end()) {
        if (!it->is_string()) {
            return Error{where + "'AdditionalInfo' must be a string"};
        }
        data.AdditionalInfo = it->get<std::string>();
    }
    // Only the type is checked here; whether a template exists under the path is not.
    auto path = item.find("PrefabPath");
    if (path == item.end() || !path->is_string()) {
        return Error{where + "'PrefabPath' must be a string"};
    }
    data.TemplatePath = path->get<std::string>();
    auto layout = item.find("RectTransformData");
    if (layout == item.end() || !layout->is_object()) {
        return Error{where + "'RectTransformData' must be an object"};
    }
    auto read = ReadLayout(*layout, where + "'RectTransformData': ");
    if (!read) {
        return Error{read.ErrorMessage()};
    }
    data.RectLayoutData = read.Value();
    return data;
}

// `what` is the full name of the value, prefix and quotes included, because the message only adds
// its ending. `number` is used only after a successful read.
Result<int> ReadWhole(const Json& value, const std::string& what) {
    int number = 0;
    if (Platform::ReadWholeNumber(value, number) != Platform::WholeNumberRead::Read) {
        return Error{what + " must be a whole number"};
    }
    return number;
}

// `itemCount` is the number of items in the level and bounds the indexes in "obstaclesToHide".
Result<HintColorPositionData> ReadHintPosition(const Json& entry, const std::string& where,
                                               std::size_t itemCount) {
    if (!entry.is_object()) {
        return Error{where + "a colour position must be an object"};
    }
    HintColorPositionData data;
    auto color = entry.find("slimeColor");
    // A missing key, a value that is not a string and an unknown name all end as an empty
    // optional, so one message covers the three cases.
    auto parsed =
        color != entry.end() && color->is_string()
            ? Platform::EnumFromString<Oozeway::Logic::Slimes::SlimeColor>(color->get<std::string>())
            : std::nullopt;
    if (!parsed) {
        return Error{where + "'slimeColor' must be a colour name (Red, Green, Blue, Yellow)"};
    }
    data.slimeColor = *parsed;
    auto position = entry.find("position");
    // Both keys must be known to exist before the lookups below: operator[] on a const JSON object
    // does not insert a missing key, and its behaviour is then undefined.
    if (position == entry.end() || !position->is_object() || !position->contains("x") ||
        !position->contains("y")) {
        return Error{where + "'position' must be an object with \"x\" and \"y\""};
    }
    auto x = ReadWhole((*position)["x"], where + "'position': 'x'");
    auto y = ReadWhole((*position)["y"], where + "'position': 'y'");
    if (!x || !y) {
        // Both coordinates have been read by now; if both are bad, the error for x is the one
        // returned.
        return Error{!x ? x.ErrorMessage() : y.ErrorMessage()};
    }
    data.position = {x.Value(), y.Value()};
    if (auto hide = entry.find("obstaclesToHide"); hide != entry.end()) {
        if (!hide->is_array()) {
            return Error{where + "'obstaclesToHide' must be an array of item indexes"};
        }
        for (const Json& index : *hide) {
            int number = 0;
            // An index must be whole and lie in 0 … itemCount − 1: with 12 items, 11 passes and 12
            // is refused. Repeated indexes are kept as they are.
            if (Platform::ReadWholeNumber(index, number) != Platform::WholeNumberRead::Read || number < 0 ||
                static_cast<std::size_t>(number) >= itemCount) {
                return Error{fmt::format("{0}'obstaclesToHide' holds {1}, which is no item index", where,
                                         LevelFileLimits::Excerpt(index))};
            }
            data.obstaclesToHide.push_back(number);
        }
    }
    return data;
}

// One bad hint fails the whole list. An empty array is accepted, both for the hints and for a
// hint's "colorPosition".
Result<std::vector<HintRecordData>> ReadHints(const Json& hints, std::size_t itemCount) {
    if (!hints.is_array()) {
        return Error{"'Hints' must be an array"};
    }
    std::vector<HintRecordData> all;
    for (std::size_t h = 0; h < hints.size(); ++h) {
        const Json& entry = hints[h];
        std::string where = fmt::format("Hints[{0}]: ", h);
        if (!entry.is_object()) {
            return Error{where + "a hint must be an object"};
        }
        HintRecordData hint;
        if (auto text = entry.find("text"); text != entry.end()) {
            if (!text->is_string()) {
                return Error{where + "'text' must be a string"};
            }
            hint.text = text->get<std::string>();
        }
        auto positions = entry.find("colorPosition");
        if (positions == entry.end() || !positions->is_array()) {
            return Error{where + "'colorPosition' must be an array"};
        }
        for (std::size_t p = 0; p < positions->size(); ++p) {
            // The prefix carries both indexes, counted from 0, so the second position of the first
            // hint is reported as "Hints[0].colorPosition[1]: ".
            auto position = ReadHintPosition((*positions)[p],
                                             fmt::format("Hints[{0}].colorPosition[{1}]: ", h, p), itemCount);
            if (!position) {
                return Error{position.ErrorMessage()};
            }
            hint.colorPosition.push_back(std::move(position).Value());
        }
        all.push_back(std::move(hint));
    }
    return all;
}

// A braced list of pairs that each start with a string becomes a JSON object, and the ordered type
// keeps the keys as written here instead of sorting them. The floats are stored as doubles, so
// 0.1f may print with a long tail, yet it reads back as the same float.
OrderedJson Vector(Platform::Vector3 v) {
    return OrderedJson{{"x", v.x}, {"y", v.y}, {"z", v.z}};
}

OrderedJson Vector(Platform::Vector2 v) {
    return OrderedJson{{"x", v.x}, {"y", v.y}};
}

} // namespace

// Takes a snapshot: later changes to the element do not reach the stored values.
RectLayoutData::RectLayoutData(const Platform::Transform& element)
    : LocalPosition(element.LocalPosition()), LocalScale(element.LocalScale()),
      LocalRotation(element.LocalEulerAngles()), AnchoredPosition(element.AnchoredPosition()),
      SizeDelta(element.SizeDelta()) {}

Result<FieldData> FieldData::FromJson(std::string_view text) {
    auto parsed = LevelFileLimits::Parse(text);
    if (!parsed) {
        return Error{parsed.ErrorMessage()};
    }
    const Json& root = parsed.Value();
    if (!root.is_object()) {
        return Error{"the level must be a JSON object"};
    }
    FieldData data;
    if (auto it = root.find("Steps"); it != root.end()) {
        auto steps = ReadWhole(*it, "'Steps'");
        if (!steps) {
            return Error{steps.ErrorMessage()};
        }
        data.Steps = steps.Value();
    }
    // The prefix is empty because "Time" sits at the top level of the file.
    auto time = ReadNumber(root, "Time", "", 0);
    if (!time) {
        return Error{time.ErrorMessage()};
    }
    data.Time = time.Value();
    auto items = root.find("FieldItems");
    if (items == root.end() || !items->is_array()) {
        return Error{"'FieldItems' must be an array"};
    }
    for (std::size_t i = 0; i < items->size(); ++i) {
        auto item = ReadItem((*items)[i], fmt::format("FieldItems[{0}]: ", i));
        if (!item) {
            return Error{item.ErrorMessage()};
        }
        data.FieldItems.push_back(std::move(item).Value());
    }
    // Hints come after the items because their indexes are checked against the finished item
    // count.
    if (auto hints = root.find("Hints"); hints != root.end()) {
        auto read = ReadHints(*hints, data.FieldItems.size());
        if (!read) {
            return Error{read.ErrorMessage()};
        }
        data.Hints = std::move(read).Value();
    }
    // This check works on the raw JSON, not on `data`. Coming last, it sees only a root whose
    // items and hints have passed the type checks above, and those errors, which name the exact
    // key, are reported first.
    if (auto placed = LevelFileLimits::CheckPlacement(root); !placed) {
        return Error{placed.ErrorMessage()};
    }
    return data;
}

Result<FieldData> FieldData::Load(const std::string& path) {
    auto text = LevelFileLimits::ReadText(path);
    if (!text) {
        return Error{fmt::format("cannot read level file '{0}'", path)};
    }
    auto data = FromJson(*text);
    if (!data) {
        // Puts the path before the inner error, as in "level file 'a.json': 'FieldItems' must be
        // an array".
        return Error{fmt::format("level file '{0}': {1}", path, data.ErrorMessage())};
    }
    return data;
}

std::string FieldData::ToJson() const {
    // Made an array explicitly: a default JSON value is null, and a level without items would then
    // be written as null, which FromJson refuses.
    OrderedJson items = OrderedJson::array();
    for (const FieldItemData& item : FieldItems) {
        const RectLayoutData& l = item.RectLayoutData;
        // Every key is written, even when it holds its default, so keys missing from a file that
        // was read appear after it is saved again.
        items.push_back(
            OrderedJson{{"AdditionalInfo", item.AdditionalInfo},
                        {"PrefabPath", item.TemplatePath},
                        {"RectTransformData", OrderedJson{{"LocalPosition", Vector(l.LocalPosition)},
                                                          {"LocalScale", Vector(l.LocalScale)},
                                                          {"LocalRotation", Vector(l.LocalRotation)},
                                                          {"AnchoredPosition", Vector(l.AnchoredPosition)},
                                                          {"SizeDelta", Vector(l.SizeDelta)}}}});
    }
    OrderedJson root{{"Steps", Steps}, {"Time", Time}, {"FieldItems", items}};
    // Leaving the key out loses nothing, since FromJson turns a missing "Hints" into an empty
    // list.
    if (!Hints.empty()) {
        OrderedJson hints = OrderedJson::array();
        for (const HintRecordData& hint : Hints) {
            // An explicit array again, so that a hint without positions is written as [], which
            // ReadHints accepts.
            OrderedJson positions = OrderedJson::array();
            for (const HintColorPositionData& p : hint.colorPosition) {
                positions.push_back(
                    OrderedJson{{"slimeColor", std::string(Platform::EnumToString(p.slimeColor))},
                                {"position", OrderedJson{{"x", p.position.x}, {"y", p.position.y}}},
                                {"obstaclesToHide", p.obstaclesToHide}});
            }
            hints.push_back(OrderedJson{{"text", hint.text}, {"colorPosition", positions}});
        }
        root["Hints"] = std::move(hints);
    }
    // Indents by two spaces. The strings must be valid UTF-8, because dump throws on anything
    // else.
    return root.dump(2);
}

} // namespace Logic::LevelGeneration
