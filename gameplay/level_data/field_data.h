#pragma once

#include "platform/core/result.h"
#include "platform/math/vector.h"
#include "rules/int_vector2.h"
#include "rules/slime_color.h"

#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class Transform;
}

namespace Logic::LevelGeneration {

/// The placement of a level item inside the field root, as the level file stores it.
struct RectLayoutData {
    Platform::Vector3 LocalPosition{};     // captured, not applied when loading
    Platform::Vector3 LocalScale{1, 1, 1}; // applied
    Platform::Vector3 LocalRotation{};     // Euler degrees, applied
    Platform::Vector2 AnchoredPosition{};  // applied: the item's place in the field root
    Platform::Vector2 SizeDelta{};         // captured, not applied (the copy keeps its template's size)

    RectLayoutData() = default;
    /// Captures an element's local position, scale, rotation (as Euler angles), anchored position, size.
    explicit RectLayoutData(const Platform::Transform& element);
    static RectLayoutData RectLayoutToData(const Platform::Transform& element) {
        return RectLayoutData(element);
    }
};

/// One placed item: the template to copy and where to put it.
struct FieldItemData {
    /// Free text the game does not read; the template path; the placement.
    std::string AdditionalInfo;
    std::string TemplatePath;                                // stored under "PrefabPath"
    ::Logic::LevelGeneration::RectLayoutData RectLayoutData; // stored under "RectTransformData"

    FieldItemData() = default;
    FieldItemData(std::string templatePath, const ::Logic::LevelGeneration::RectLayoutData& layout)
        : TemplatePath(std::move(templatePath)), RectLayoutData(layout) {}
    FieldItemData(std::string templatePath, std::string additionalInfo,
                  const ::Logic::LevelGeneration::RectLayoutData& layout)
        : AdditionalInfo(std::move(additionalInfo)), TemplatePath(std::move(templatePath)),
          RectLayoutData(layout) {}
};

/// Where one slime stands in an authored hint, and which items are out of the way at that point.
struct HintColorPositionData {
    Oozeway::Logic::Slimes::SlimeColor slimeColor = Oozeway::Logic::Slimes::SlimeColor::Red;
    /// The cell (column, row).
    Oozeway::Helpers::IntVector2 position{};
    /// Indexes into the level's FieldItems of the objects hidden while the hint shows.
    std::vector<int> obstaclesToHide;
};

/// One authored hint of a designed level: its text and the slimes' positions.
struct HintRecordData {
    std::string text;
    std::vector<HintColorPositionData> colorPosition;
};

/// A designed level: step and time limits (0 or less: none), the items in creation order and the
/// level's authored hints.
struct FieldData {
    /// Step limit, time limit (seconds), items, hints (stored under "Hints"; absent means none).
    int Steps = 0;
    float Time = 0;
    std::vector<FieldItemData> FieldItems;
    std::vector<HintRecordData> Hints;

    FieldData() = default;
    explicit FieldData(std::vector<FieldItemData> fieldItems) : FieldItems(std::move(fieldItems)) {}

    /// Reads a level file's text. Missing "Steps", "Time", "AdditionalInfo", "LocalPosition",
    /// "LocalScale", "LocalRotation" and "SizeDelta" take their defaults (0, 0, "", zero, one, zero, zero);
    /// "FieldItems", "PrefabPath", "RectTransformData" and "AnchoredPosition" are required; unknown keys
    /// are ignored. "Hints" is optional; each hint's "text" defaults to "", its "colorPosition" is
    /// required, and each position needs "slimeColor" (a colour name) and "position" ({"x", "y"} whole
    /// numbers), with "obstaclesToHide" (item indexes of FieldItems) optional. A bad text gives an error
    /// naming the place ("FieldItems[2]: 'PrefabPath' must be a string", "Hints[0].colorPosition[1]:
    /// 'obstaclesToHide' holds 12, which is no item index"). A text beyond the limits of a level file
    /// (`LevelFileLimits`: size, nesting, numbers, items off the field or sharing a cell, two slimes of a
    /// colour) is an error naming the limit.
    static Platform::Result<FieldData> FromJson(std::string_view text);
    /// Reads a level file (no more of it than the limits let through).
    static Platform::Result<FieldData> Load(const std::string& path);
    /// The level file text, keys in the file format's order; "Hints" only when the level has hints.
    std::string ToJson() const;
};

} // namespace Logic::LevelGeneration
