#pragma once

#include "platform/core/result.h"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace Logic::LevelGeneration {

/// The limits every reader of level files holds a file to: the game's (`FieldData`) and the solver's. A
/// level file may come from a player or a designer, so what it holds must neither exhaust the reader nor
/// reach the engine as values the engine cannot handle (an infinite scale, a hundred thousand walls in one
/// cell). Both readers parse through `Parse` and check the items they read with `CheckPlacement`; any
/// thread, no state.
class LevelFileLimits {
public:
    /// The largest level file, in bytes; a shipped level holds about 15 KB.
    static constexpr std::size_t MAX_BYTES = 256 * 1024;
    /// How deep arrays and objects may nest; the format itself nests 6 deep.
    static constexpr int MAX_DEPTH = 32;
    /// The largest factor an item may be scaled by along an axis ("LocalScale"); a shipped item has 1.
    static constexpr double MAX_SCALE = 10;

    /// The text of the file at `path`, read up to one byte beyond MAX_BYTES (so that Parse refuses a
    /// larger file without reading all of it); none when the file cannot be opened.
    static std::optional<std::string> ReadText(const std::string& path);

    /// Parses a level file's text once its size (MAX_BYTES), nesting (MAX_DEPTH) and numbers (finite, and
    /// within a float's range) are found within the limits. The error names the place ("Time: 1e39 is out of
    /// range: …", "Hints[0].colorPosition[0].obstaclesToHide[0][0][0]…: arrays and objects nest deeper …"),
    /// or is "not valid JSON". Never throws and never recurses over the text.
    static Platform::Result<nlohmann::json> Parse(std::string_view text);

    /// The rules of the field for what a reader has read (`root` as Parse gave it): every item's
    /// "AnchoredPosition" inside the 8 × 9 field, at most one item per cell (a cell holds one placeable),
    /// at most one slime per colour, scales within MAX_SCALE, every hint position on the field. Items and
    /// hints whose keys are missing or of the wrong kind are the reader's to refuse and are skipped here.
    static Platform::Status CheckPlacement(const nlohmann::json& root);

    /// A value as an error message may show it: a number, true, false or null as written, a string up to
    /// 40 characters ("…" after a cut), an array or an object by its size ("an array of 3 values"), never
    /// by its contents.
    static std::string Excerpt(const nlohmann::json& value);
};

} // namespace Logic::LevelGeneration
