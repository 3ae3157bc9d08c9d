/*
 * Checks the reading and writing of level files: a design survives the round trip, broken files
 * are refused with a message that names the fault, and harmless variations are accepted. Positions
 * in a file are the centres of cells 80 units wide, so column or row n lies at 80n + 40, and the
 * reader turns them back into cell indices. The refusals and the acceptances belong together,
 * since between them they mark how far the reader's tolerance goes.
 */
#include "rules/level_design.h"
#include "tests/solver/level_picture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace Oozeway::Rules;
using Oozeway::Logic::Slimes::SlimeColor;
using Oozeway::Testing::Picture;

// Builds a file with one item at the given position, in file units and not in cells. The prefab is
// pasted in unescaped, so it must not contain quotes or backslashes.
std::string OneItem(const std::string& prefab, float x, float y) {
    return R"({"Steps": 0, "Time": 0, "FieldItems": [{"AdditionalInfo": "", "PrefabPath": ")" + prefab +
           R"(", "RectTransformData": {"AnchoredPosition": {"x": )" + std::to_string(x) + R"(, "y": )" +
           std::to_string(y) + "}}}]}";
}

TEST(LevelFile, WritesWhatItReadsBackWithTheGamesKeysInOrder) {
    // The picture mixes many kinds of item, so the round trip covers more than one template. 40.5
    // has an exact binary form, so comparing the designs for equality is not upset by rounding.
    LevelDesign design = Picture({"rgby1.#", "RGBY23^", "*OPCNK."}, 12, 40.5f);
    // One entry hides items 0 and 5 and the other hides none, so both a filled and an empty list
    // are written and read back.
    design.hints.push_back(
        {"Moves 1-2", {{SlimeColor::Red, {3, 4}, {0, 5}}, {SlimeColor::Blue, {0, 0}, {}}}});
    const std::string text = WriteLevelFile(design);
    auto read = ReadLevelFile(text);
    ASSERT_TRUE(read) << read.ErrorMessage();
    EXPECT_EQ(read.Value(), design);

    // An ordered_json keeps the keys as they stand in the file; the plain json type would sort
    // them and hide a wrong order.
    const auto json = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"Steps", "Time", "FieldItems", "Hints"}));
    // Items are written bottom row first: the star at (0, 0) is the first one.
    const auto& star = json["FieldItems"][0];
    EXPECT_EQ(star["PrefabPath"], "FieldElements/Star");
    // Cell (0, 0) has its centre at 40, 40, half a cell from the corner.
    EXPECT_EQ(star["RectTransformData"]["AnchoredPosition"]["x"], 40.0);
    EXPECT_EQ(star["RectTransformData"]["AnchoredPosition"]["y"], 40.0);
    // Counting from 0 in the bottom row "*OPCNK.", the item at index 3 is the C.
    EXPECT_EQ(json["FieldItems"][3]["PrefabPath"], "FieldElements/Teleport/Cyan");
    // The bottom row holds six items, 0 to 5, since the dot is empty. The middle row "RGBY23^"
    // goes on from 6, which puts its 3 at index 11.
    EXPECT_EQ(json["FieldItems"][11]["PrefabPath"], "FieldElements/DestroyableObstacle/3");
    EXPECT_EQ(json["Hints"][0]["colorPosition"][0]["slimeColor"], "Red");
}

// The cases go from text that is not JSON, through missing or mistyped keys, unknown templates and
// positions off the grid, to bad hints and files beyond the size, depth and number limits.
TEST(LevelFile, NamesTheFaultInABrokenFile) {
    // Some cases sit close to a valid value. A position of 60 lies between the centres 40 and 120;
    // x = 680 would be column 8, one past the last, although y = 680 is a valid row; and a hint at
    // y = 9 is one row too high. 3e9 is whole but does not fit a 32-bit integer, and 1e39 does not
    // fit a float. Hiding item 0 fails when there are no items, and 0.5 is no index even when
    // there is one.
    const struct {
        // A std::string because several texts are put together at run time, such as the one padded
        // with 300,000 blanks to pass the limit of 262,144 bytes.
        std::string text;
        // Only a fragment of the message, so the wording around it may change without breaking the
        // case.
        const char* problem;
    } cases[] = {
        {"{", "not valid JSON"},
        {"[]", "one JSON object"},
        {R"({"Time": 0, "FieldItems": []})", "missing \"Steps\""},
        {R"({"Steps": 1.5, "Time": 0, "FieldItems": []})", "whole number"},
        {R"({"Steps": 3e9, "Time": 0, "FieldItems": []})", "whole number"},
        {R"({"Steps": 0, "Time": "x", "FieldItems": []})", "\"Time\" must be a number"},
        {R"({"Steps": 0, "Time": 0, "FieldItems": {}})", "must be an array"},
        {R"({"Steps": 0, "Time": 0, "FieldItems": [{"PrefabPath": "FieldElements/Star"}]})",
         "item 0: missing \"RectTransformData\""},
        {OneItem("FieldElements/Wall", 40, 40), "not a template the game registers"},
        {OneItem("FieldElements/Slime/Destroyer", 40, 40), "not a template"},
        {OneItem("FieldElements/DestroyableObstacle/4", 40, 40), "not a template"},
        {OneItem("FieldElements/Obstacle/1", 40, 40), "not a template"},
        {OneItem("FieldElements/Star", 60, 40), "not the centre of a cell"},
        {OneItem("FieldElements/Star", 680, 40), "not the centre of a cell"},
        {OneItem("FieldElements/Star", 40, -40), "not the centre of a cell"},
        {R"({"Steps": 0, "Time": 0, "FieldItems": [], "Hints": [{"colorPosition": [{"slimeColor": "Pink",
            "position": {"x": 0, "y": 0}}]}]})",
         "\"slimeColor\" must be"},
        {R"({"Steps": 0, "Time": 0, "FieldItems": [], "Hints": [{"colorPosition": [{"slimeColor": "Red",
            "position": {"x": 0, "y": 9}}]}]})",
         "off the field"},
        {R"({"Steps": 0, "Time": 0, "FieldItems": [], "Hints": [{"colorPosition": [{"slimeColor": "Red",
            "position": {"x": 0, "y": 0}, "obstaclesToHide": [0]}]}]})",
         "no item index"},
        // Beyond the limits of a level file, which the game's reader holds files to as well.
        {R"({"Steps": 0, "Time": 0, "FieldItems": [], "Hints": [{"colorPosition": [{"slimeColor": "Red",
            "position": {"x": 0, "y": 0}, "obstaclesToHide": )" +
             std::string(100'000, '[') + std::string(100'000, ']') + "}]}]}",
         "nest deeper than the 32 levels a level file may hold"},
        {R"({"Steps": 0, "Time": 1e39, "FieldItems": []})", "Time: 1e39 is out of range"},
        {R"({"Steps": 0, "Time": 0, "FieldItems": [], "AdditionalInfo": ")" + std::string(300'000, ' ') +
             "\"}",
         "longer than the 262144 bytes a level file may hold"},
        {R"({"Steps": 0, "Time": 0, "FieldItems": [
            {"PrefabPath": "FieldElements/Star", "RectTransformData": {"AnchoredPosition": {"x": 40, "y": 40}}},
            {"PrefabPath": "FieldElements/Trap", "RectTransformData": {"AnchoredPosition": {"x": 40, "y": 40}}}]})",
         "FieldItems[1]: cell (0, 0) already holds FieldItems[0]; a cell holds one item"},
        {R"({"Steps": 0, "Time": 0, "FieldItems": [
            {"PrefabPath": "FieldElements/Slime/Blue", "RectTransformData": {"AnchoredPosition": {"x": 40, "y": 40}}},
            {"PrefabPath": "FieldElements/Slime/Blue", "RectTransformData": {"AnchoredPosition": {"x": 40, "y": 120}}}]})",
         "a second Blue slime"},
        {R"({"Steps": 0, "Time": 0, "FieldItems": [{"PrefabPath": "FieldElements/Star", "RectTransformData":
            {"AnchoredPosition": {"x": 40, "y": 40}, "LocalScale": {"x": 20}}}]})",
         "beyond the 10 an item may be scaled by"},
        {R"({"Steps": 0, "Time": 0, "FieldItems": [{"PrefabPath": "FieldElements/Star", "RectTransformData":
            {"AnchoredPosition": {"x": 40, "y": 40}}}], "Hints": [{"colorPosition": [{"slimeColor": "Red",
            "position": {"x": 0, "y": 0}, "obstaclesToHide": [0.5]}]}]})",
         "no item index"},
    };
    for (const auto& c : cases) {
        auto design = ReadLevelFile(c.text);
        // Stops the test at the first text that is wrongly accepted, since there would be no error
        // message to look into.
        ASSERT_FALSE(design) << c.text;
        EXPECT_NE(design.ErrorMessage().find(c.problem), std::string::npos)
            << c.text << "\n  gave: " << design.ErrorMessage();
    }
}

TEST(LevelFile, AcceptsEditorRoundingAndIgnoresKeysItDoesNotUse) {
    // Editors store positions slightly off: 200.4 is taken as 200, column 2, and 679.6 as 680, row
    // 8. The unknown key "Extra" is passed over, and a scale of 1 is within the limit of 10.
    auto design = ReadLevelFile(R"({"Steps": 3, "Time": 20, "Extra": true, "FieldItems": [
        {"PrefabPath": "FieldElements/Exit/Yellow", "AdditionalInfo": "x",
         "RectTransformData": {"AnchoredPosition": {"x": 200.4, "y": 679.6}, "LocalScale": {"x": 1}}}]})");
    ASSERT_TRUE(design) << design.ErrorMessage();
    ASSERT_EQ(design.Value().items.size(), 1u);
    EXPECT_EQ(design.Value().items[0].cell, (Oozeway::Helpers::IntVector2{2, 8}));
    EXPECT_EQ(design.Value().items[0].color, SlimeColor::Yellow);
    EXPECT_EQ(design.Value().steps, 3);
}

// A number counts as whole by its value and not by its spelling, so 2.0 is read as 2, while the
// 1.5 in the cases above is refused.
TEST(LevelFile, ReadsWholeNumbersWrittenWithAZeroFraction) {
    // Writers in other languages store every number as a floating one.
    auto design =
        ReadLevelFile(R"({"Steps": 2.0, "Time": 0, "FieldItems": [{"PrefabPath": "FieldElements/Star",
        "RectTransformData": {"AnchoredPosition": {"x": 40, "y": 40}}}], "Hints": [{"text": "",
        "colorPosition": [{"slimeColor": "Red", "position": {"x": 3.0, "y": 4e0}, "obstaclesToHide": [0.0]}]}]})");
    ASSERT_TRUE(design) << design.ErrorMessage();
    EXPECT_EQ(design.Value().steps, 2);
    // These size checks must stop the test on failure, because the lines after them index into the
    // vectors.
    ASSERT_EQ(design.Value().hints.size(), 1u);
    ASSERT_EQ(design.Value().hints[0].colorPosition.size(), 1u);
    // The file spells these 3.0 and 4e0.
    EXPECT_EQ(design.Value().hints[0].colorPosition[0].position, (Oozeway::Helpers::IntVector2{3, 4}));
    // The index 0.0 is valid here because the file holds one item, which has index 0.
    EXPECT_EQ(design.Value().hints[0].colorPosition[0].obstaclesToHide, std::vector<std::int32_t>{0});
}

} // namespace
