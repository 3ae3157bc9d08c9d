/*
 * Tests the path from level text to objects on the field: reading and writing level JSON, refusing
 * bad or oversized files with exact messages, parsing text pictures, and building the scene. JSON
 * and pictures both end up as FieldData, which LevelEditor turns into objects and the level then
 * registers in its cells. Error texts are compared in full, so changing a message means changing
 * it here too. Positions are in field units with 80 to a cell, so the 8 x 9 field measures 640 by
 * 720 and cell centres lie at 40, 120, 200 and so on.
 */
#include "gameplay/elements/exit.h"
#include "gameplay/level_data/field_data.h"
#include "gameplay/level_data/level_editor.h"
#include "gameplay/level_data/level_picture.h"
#include "level_fixture.h"
#include "tests/testing/source_tree.h"

#include <filesystem>
#include <fmt/format.h>
#include <string>
#include <tuple>
#include <vector>

using namespace Oozeway::Testing;
using ::Logic::LevelGeneration::FieldData;
using ::Logic::LevelGeneration::FieldItemData;
using ::Logic::LevelGeneration::LevelEditor;
using ::Logic::LevelGeneration::LevelPicture;
using ::Logic::LevelGeneration::RectLayoutData;
using Oozeway::Logic::Slimes::SlimeColor;

namespace {

// The three items cover different cases: the first is complete, with a local position and a size
// that building must ignore, the second names a template that does not exist, and the third leaves
// out most of its layout and has an unknown key.
const char* LEVEL = R"({
  "Steps": 12,
  "Time": 45.5,
  "FieldItems": [
    {"AdditionalInfo": "", "PrefabPath": "FieldElements/Slime/Red",
     "RectTransformData": {"LocalPosition": {"x": 7, "y": 7, "z": 7}, "LocalScale": {"x": 1, "y": 1, "z": 1},
                           "LocalRotation": {"x": 0, "y": 0, "z": 90}, "AnchoredPosition": {"x": 200, "y": 120},
                           "SizeDelta": {"x": 33, "y": 44}}},
    {"PrefabPath": "FieldElements/Nothing/Here", "RectTransformData": {"AnchoredPosition": {"x": 40, "y": 40}}},
    {"PrefabPath": "FieldElements/Exit/Red", "RectTransformData": {"AnchoredPosition": {"x": 520, "y": 120}},
     "Unknown": true}
  ]
})";

} // namespace

TEST(FieldDataJson, ReadsTheLevelFileFormatAndWritesItBack) {
    auto read = FieldData::FromJson(LEVEL);
    ASSERT_TRUE(read.Ok()) << read.ErrorMessage();
    const FieldData& data = read.Value();
    EXPECT_EQ(data.Steps, 12);
    EXPECT_FLOAT_EQ(data.Time, 45.5f);
    ASSERT_EQ(data.FieldItems.size(), 3u);
    // The file keys differ from the field names: "PrefabPath" is read into TemplatePath and
    // "RectTransformData" into RectLayoutData. Renaming a field must not change the key in the
    // file.
    EXPECT_EQ(data.FieldItems[0].TemplatePath, "FieldElements/Slime/Red");
    EXPECT_EQ(data.FieldItems[0].RectLayoutData.LocalRotation, Platform::Vector3(0, 0, 90));
    EXPECT_EQ(data.FieldItems[0].RectLayoutData.SizeDelta, Platform::Vector2(33, 44));
    EXPECT_EQ(data.FieldItems[1].RectLayoutData.LocalScale, Platform::Vector3(1, 1, 1)) << "defaults";

    // Compares the second writing with the first and not with the input text, which has an unknown
    // key and different spacing. Whatever is read must survive being written and read again.
    auto again = FieldData::FromJson(data.ToJson());
    ASSERT_TRUE(again.Ok());
    EXPECT_EQ(again.Value().ToJson(), data.ToJson());
    // Alphabetical order would put "FieldItems" before "Steps", so this catches a writer that
    // sorts its keys.
    EXPECT_LT(data.ToJson().find("\"Steps\""), data.ToJson().find("\"FieldItems\"")) << "keys in file order";
    EXPECT_NE(data.ToJson().find("\"PrefabPath\""), std::string::npos);
    EXPECT_NE(data.ToJson().find("\"RectTransformData\""), std::string::npos);
}

TEST(FieldDataJson, BadTextsSayWhatIsWrongAndWhere) {
    struct Case {
        const char* text;
        const char* message;
    };
    // A message is built from the outside in: each level puts the name of its field before the
    // problem found further down, and array entries add their index. A text value for "x"
    // therefore gives the chain from FieldItems[0] through RectTransformData and AnchoredPosition
    // to 'x'.
    for (const Case& c : {
             Case{"", "not valid JSON"},
             Case{"{\"Steps\": 3,", "not valid JSON"},
             Case{"[1, 2]", "the level must be a JSON object"},
             Case{"{\"Steps\": \"ten\", \"FieldItems\": []}", "'Steps' must be a whole number"},
             Case{"{\"Steps\": 1.5, \"FieldItems\": []}", "'Steps' must be a whole number"},
             Case{"{\"Time\": [], \"FieldItems\": []}", "'Time' must be a number"},
             Case{"{\"Steps\": 3}", "'FieldItems' must be an array"},
             Case{"{\"FieldItems\": [{\"PrefabPath\": 4}]}", "FieldItems[0]: 'PrefabPath' must be a string"},
             Case{"{\"FieldItems\": [{\"PrefabPath\": \"a\"}]}",
                  "FieldItems[0]: 'RectTransformData' must be an object"},
             Case{"{\"FieldItems\": [{\"PrefabPath\": \"a\", \"RectTransformData\": {}}]}",
                  "FieldItems[0]: 'RectTransformData': 'AnchoredPosition' is missing"},
             Case{"{\"FieldItems\": [{\"PrefabPath\": \"a\", \"RectTransformData\": {\"AnchoredPosition\": "
                  "{\"x\": "
                  "\"1\"}}}]}",
                  "FieldItems[0]: 'RectTransformData': 'AnchoredPosition': 'x' must be a number"},
         }) {
        SCOPED_TRACE(c.text);
        auto read = FieldData::FromJson(c.text);
        ASSERT_FALSE(read.Ok());
        EXPECT_EQ(read.ErrorMessage(), c.message);
    }
    // A file that cannot be opened comes back as a failed result with its path in the message,
    // just like a file with bad content.
    auto missing = FieldData::Load("/nonexistent/Level1.json");
    ASSERT_FALSE(missing.Ok());
    EXPECT_EQ(missing.ErrorMessage(), "cannot read level file '/nonexistent/Level1.json'");
}

namespace {

/// A level file's text with the given items (each `"PrefabPath", x, y`) and what follows "FieldItems".
std::string Level(const std::vector<std::tuple<std::string, float, float>>& items,
                  const std::string& rest = "") {
    // The text is put together by hand so that it can hold values a writer would not produce.
    // `rest` lands after the closing bracket of the items and must bring its own leading comma.
    std::string text = "{\"Steps\": 0, \"Time\": 0, \"FieldItems\": [";
    for (const auto& [path, x, y] : items) {
        // Doubled braces are literal ones for fmt. The comma is left out when the text still ends
        // with the opening bracket, that is, before the first item.
        text += fmt::format("{0}{{\"PrefabPath\": \"{1}\", \"RectTransformData\": {{\"AnchoredPosition\": "
                            "{{\"x\": {2}, \"y\": {3}}}}}}}",
                            text.back() == '[' ? "" : ", ", path, x, y);
    }
    return text + "]" + rest + "}";
}

std::string Nested(std::size_t depth) {
    // Nested(3) gives [[[0]]].
    return std::string(depth, '[') + "0" + std::string(depth, ']');
}

} // namespace

TEST(FieldDataJson, RefusesFilesBeyondTheLimitsSayingWhichOne) {
    const std::string red = "FieldElements/Slime/Red";
    const std::string wall = "FieldElements/Obstacle";
    // Stops right after the key, so a case adds its own value and then closes the entry, the list,
    // the hint and the hints with "}]}]". Level adds the last brace.
    const std::string hints = ", \"Hints\": [{\"colorPosition\": [{\"slimeColor\": \"Red\", "
                              "\"position\": {\"x\": 0, \"y\": 0}, \"obstaclesToHide\": ";
    struct Case {
        std::string text;
        std::string message;
    };
    // Messages stay short whatever the input: deep paths and long strings are cut with an
    // ellipsis, and numbers out of range are quoted as the file spells them. Cells come from
    // dividing by 80 and rounding down, so (360, 40) and (330, 50) both fall in cell (4, 0), and
    // (-200, 1640) would be (-3, 20). The right edge is excluded: x = 640 is already outside. The
    // last case passes the size limit because 262144 spaces come on top of the rest of the text.
    const std::vector<Case> cases{
        // The error message used to print the value recursively and overflow the stack.
        {Level({{red, 40, 40}}, hints + Nested(100'000) + "}]}]"),
         "Hints[0].colorPosition[0].obstaclesToHide[0][0][0]…: arrays and objects nest deeper than the 32 "
         "levels a level file may hold"},
        {Level({{red, 40, 40}}, hints + "[\"" + std::string(100'000, 'a') + "\"]}]}]"),
         "Hints[0].colorPosition[0]: 'obstaclesToHide' holds \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa…, "
         "which is no item index"},
        {Level({{red, 40, 40}}, hints + "[{\"a\": [1, 2]}]}]}]"),
         "Hints[0].colorPosition[0]: 'obstaclesToHide' holds an object of 1 member, which is no item index"},
        {"{\"Time\": 1e39, \"FieldItems\": []}",
         "Time: 1e39 is out of range: the numbers of a level file are finite and fit a float"},
        {"{\"FieldItems\": [{\"PrefabPath\": \"FieldElements/Exit/Red\", \"RectTransformData\": "
         "{\"AnchoredPosition\": {\"x\": 40, \"y\": 40}, \"LocalScale\": {\"x\": -1E+39}}}]}",
         "FieldItems[0].RectTransformData.LocalScale.x: -1E+39 is out of range: the numbers of a level file "
         "are finite and fit a float"},
        {"{\"FieldItems\": [{\"PrefabPath\": \"FieldElements/Exit/Red\", \"RectTransformData\": "
         "{\"AnchoredPosition\": {\"x\": 40, \"y\": 40}, \"LocalScale\": {\"x\": 1, \"y\": 1e6}}}]}",
         "FieldItems[0]: 'LocalScale' 'y' is 1000000, beyond the 10 an item may be scaled by"},
        // A slime at (-3, 20) used to be clamped onto the field silently.
        {Level({{red, -200, 1640}}),
         "FieldItems[0]: 'AnchoredPosition' (-200, 1640) lies outside the 8 x 9 field (x from 0 to 640, y "
         "from 0 to 720)"},
        {Level({{wall, 640, 40}}), "FieldItems[0]: 'AnchoredPosition' (640, 40) lies outside the 8 x 9 field "
                                   "(x from 0 to 640, y from 0 "
                                   "to 720)"},
        {Level({{red, 40, 40}, {wall, 360, 40}, {wall, 330, 50}}),
         "FieldItems[2]: cell (4, 0) already holds FieldItems[1]; a cell holds one item"},
        {Level({{red, 40, 40}, {"FieldElements/Star", 40, 40}}),
         "FieldItems[1]: cell (0, 0) already holds FieldItems[0]; a cell holds one item"},
        {Level({{red, 40, 40}, {"FieldElements/Slime/Green", 120, 40}, {red, 200, 40}}),
         "FieldItems[2]: a second Red slime (the first is FieldItems[0]); each colour has one slime"},
        {Level({{red, 40, 40}}, hints.substr(0, hints.find("\"x\"")) + "\"x\": 8.0, \"y\": 0}}]}]"),
         "Hints[0].colorPosition[0]: 'position' (8, 0) is off the 8 x 9 field"},
        {Level({{red, 40, 40}}, ", \"AdditionalInfo\": \"" + std::string(256 * 1024, ' ') + "\""),
         "the text is longer than the 262144 bytes a level file may hold"},
    };
    for (const Case& c : cases) {
        auto read = FieldData::FromJson(c.text);
        // A text that is read by mistake yields a fixed phrase instead of an error message, so the
        // comparison fails for that case and the loop goes on to the next.
        EXPECT_EQ(read.Ok() ? "read without an error" : read.ErrorMessage(), c.message);
    }
}

TEST(FieldDataJson, EveryShippedLevelAndExampleIsWithinTheLimits) {
    int files = 0;
    for (const char* folder : {"content/levels", "content/levels/examples"}) {
        // The iterator does not descend into subfolders, so the examples are listed as a folder of
        // their own. The examples directory itself is passed over in the first round because it
        // lacks the .json extension.
        for (const auto& entry : std::filesystem::directory_iterator(Oozeway::Testing::SourcePath(folder))) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() != ".json" || name == "certificates.json") {
                continue;
            }
            auto read = FieldData::Load(entry.path().string());
            EXPECT_TRUE(read.Ok()) << read.ErrorMessage();
            ++files;
        }
    }
    // The exact count proves that the loop really found the files, as an empty folder would
    // otherwise pass. Adding or removing a level means changing this sum.
    EXPECT_EQ(files, 99 + 6);
}

TEST(FieldDataJson, WholeNumbersMayBeWrittenWithAZeroFractionButNotWithAnyOther) {
    // Writers in other languages store every number as a floating one.
    const char* written = R"({"Steps": 2.0, "FieldItems": [
        {"PrefabPath": "FieldElements/Slime/Red", "RectTransformData": {"AnchoredPosition": {"x": 40, "y": 40}}}],
        "Hints": [{"colorPosition": [{"slimeColor": "Red", "position": {"x": 3.0, "y": 4e0},
                                      "obstaclesToHide": [0.0]}]}]})";
    // 2.0, 4e0 and 0.0 are written as floating numbers but have whole values, so they are accepted
    // for the steps, the hint position and the item index.
    auto read = FieldData::FromJson(written);
    ASSERT_TRUE(read.Ok()) << read.ErrorMessage();
    EXPECT_EQ(read.Value().Steps, 2);
    ASSERT_EQ(read.Value().Hints.size(), 1u);
    EXPECT_EQ(read.Value().Hints[0].colorPosition[0].position, Oozeway::Helpers::IntVector2(3, 4));
    EXPECT_EQ(read.Value().Hints[0].colorPosition[0].obstaclesToHide, std::vector<int>{0});

    struct Case {
        const char* text;
        const char* message;
    };
    // 3e10 has no fraction but does not fit a 32-bit int, and it is refused with the same message
    // as 2.5.
    for (const Case& c : {Case{R"({"Steps": 2.5, "FieldItems": []})", "'Steps' must be a whole number"},
                          Case{R"({"Steps": 3e10, "FieldItems": []})", "'Steps' must be a whole number"},
                          Case{R"({"FieldItems": [], "Hints": [{"colorPosition": [{"slimeColor": "Red",
                                 "position": {"x": 0.5, "y": 0}}]}]})",
                               "Hints[0].colorPosition[0]: 'position': 'x' must be a whole number"}}) {
        SCOPED_TRACE(c.text);
        auto bad = FieldData::FromJson(c.text);
        ASSERT_FALSE(bad.Ok());
        EXPECT_EQ(bad.ErrorMessage(), c.message);
    }
}

TEST_F(FieldSceneTest, ItemsArePlacedByAnchoredPositionAndKeepTheirTemplatesSize) {
    auto read = FieldData::FromJson(LEVEL);
    Platform::RectLayout layout;
    // With anchors and pivot in the lower left corner and a size of 8 x 9 cells, an anchored
    // position counts from that corner. The slime at (200, 120) can then be compared directly with
    // its world position.
    layout.anchorMin = layout.anchorMax = layout.pivot = {0, 0};
    layout.sizeDelta = {640, 720};
    root.GetTransform().SetLayout(layout);
    LevelEditor::GenerateField(read.Value(), root, true);
    auto slimes = root.GetComponentsInChildren<Oozeway::Logic::Slimes::Slime>();
    ASSERT_EQ(slimes.size(), 1u) << "an unknown template is skipped";
    Platform::Transform& t = slimes[0]->GetTransform();
    // The file's local position of (7, 7, 7) has no effect, not even on the depth, and the size of
    // 33 by 44 gives way to the template's 80 by 80. The rotation is taken from the file.
    EXPECT_TRUE(Platform::Approximately(t.Position(), {200, 120, 0})) << "anchored position at depth 0";
    EXPECT_EQ(t.SizeDelta(), Platform::Vector2(80, 80)) << "the template's size";
    EXPECT_NEAR(t.LocalEulerAngles().z, 90.0f, 1e-3f);
    EXPECT_TRUE(LevelEditor::createdObjects.empty()) << "only editor scenes cache what they create";

    auto exits = root.GetComponentsInChildren<Oozeway::Logic::GameField::Exit>();
    ASSERT_EQ(exits.size(), 1u);
    // The Exit component belongs to a child of the object that was placed, so code that wants the
    // whole exit has to go up to its parent.
    EXPECT_NE(exits[0]->GameObject().GetTransform().Parent(), &root.GetTransform())
        << "nested in its exit object";
    EXPECT_EQ(exits[0]->Color(), SlimeColor::Red);
}

TEST(LevelPictureText, BuildsItemsInCellOrderAndRejectsBadPictures) {
    // The indentation and the blank first and last lines of the raw string are not counted as
    // cells or rows.
    auto read = LevelPicture::Parse(R"(
        R.......
        ........
        ........
        ........
        ........
        ........
        ........
        ........
        .......g
    )",
                                    7, 30);
    ASSERT_TRUE(read.Ok()) << read.ErrorMessage();
    const FieldData& data = read.Value();
    EXPECT_EQ(data.Steps, 7);
    ASSERT_EQ(data.FieldItems.size(), 2u);
    // The top line is y = 8, but items are listed from y = 0 upwards. Green at (7, 0) therefore
    // comes first, at 7 * 80 + 40 = 600 and 40, and red at (0, 8) second, at 40 and 8 * 80 + 40 =
    // 680. Hints refer to items by this order.
    EXPECT_EQ(data.FieldItems[0].TemplatePath, "FieldElements/Exit/Green");
    EXPECT_EQ(data.FieldItems[0].RectLayoutData.AnchoredPosition, Platform::Vector2(600, 40));
    EXPECT_EQ(data.FieldItems[1].TemplatePath, "FieldElements/Slime/Red");
    EXPECT_EQ(data.FieldItems[1].RectLayoutData.AnchoredPosition, Platform::Vector2(40, 680));

    EXPECT_EQ(LevelPicture::Parse("R.......").ErrorMessage(), "the level picture has 1 rows, not 9");
    // Rows and columns in messages are counted from 1, starting at the top left: the long row is
    // the fifth line, and the 'Q' below has three cells before it, so it is reported in column 4.
    std::string wide =
        "........\n........\n........\n........\n.........\n........\n........\n........\n........";
    EXPECT_EQ(LevelPicture::Parse(wide).ErrorMessage(), "row 5 of the level picture has 9 cells, not 8");
    std::string odd =
        "........\n........\n........\n........\n...Q....\n........\n........\n........\n........";
    EXPECT_EQ(LevelPicture::Parse(odd).ErrorMessage(),
              "unknown cell 'Q' at row 5, column 4 of the level picture");
}

TEST_F(LevelTest, SlimesAreTakenInFileOrderAndOnlyDirectItemsArePlaced) {
    Load("........\n........\n........\n........\nb.G.R.g.\n........\n........\n........\n........");
    std::vector<SlimeColor> order;
    // Slimes keep the order of the items, which within one row runs from left to right, so green
    // at x = 2 comes before red at x = 4.
    for (auto* slime : Controller().Slimes()) {
        order.push_back(slime->Color());
    }
    EXPECT_EQ(order, (std::vector<SlimeColor>{SlimeColor::Green, SlimeColor::Red}));
    auto exits = session->Scene().Initializer()->GetExits();
    ASSERT_EQ(exits.size(), 2u) << "nested exits are found";
    // The blue exit stands here. What the cell holds is the piece at the top of the item, and the
    // nested Exit component reaches the level through GetExits instead.
    auto& cell = session->Scene().GetField()->GetCell(0, 4);
    ASSERT_NE(cell.CurrentPlaceble(), nullptr);
    EXPECT_EQ(dynamic_cast<Oozeway::Logic::GameField::Exit*>(cell.CurrentPlaceble()), nullptr)
        << "the exit object's wall piece stands on the cell, not the nested exit";
    EXPECT_TRUE(cell.IsBusy());
}
