/*
 * Checks tutorials at two levels: which table row a game level gets, and how the tutorial scene
 * pages, reports and hands over to the level. The first fixture gives each test an empty data
 * folder and freshly registered tables, either the shipped ones or rows written by the test. The
 * second adds a headless host, a shared profile and the captures of log and analytics, and works
 * the scene through taps. The link between the two is the profile's record of seen tutorials,
 * which decides whether a row is shown at all and is read back from storage to prove it was saved.
 */
#include "framework/analytics/events_controller.h"
#include "framework/database/runtime_database.h"
#include "framework/services/container.h"
#include "gameplay/level/custom_level_initializer.h"
#include "gameplay/level/level_controller.h"
#include "platform/core/log.h"
#include "platform/host/headless_host.h"
#include "platform/render/assets.h"
#include "platform/storage/persistent_data.h"
#include "platform/ui/automation.h"
#include "platform/ui/widget_finder.h"
#include "progress/logic/player_profile.h"
#include "progress/logic/services/saver_and_loader.h"
#include "progress/tables/game_tables.h"
#include "progress/tables/tutorial_steps_table.h"
#include "screens/level_template/level_template_scene.h"
#include "screens/tutorial/tutorial_lookup.h"
#include "screens/tutorial/tutorial_steps.h"
#include "tests/testing/source_tree.h"
#include "tests/testing/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace {

using Korvane::Database::UDB;
using Oozeway::Data::Records::TutorialStepRecord;
using Oozeway::Data::Tables::TutorialStepsTable;
using Oozeway::Logic::PlayerProfile;
using Oozeway::Logic::Services::SaverAndLoader;
using Oozeway::Screens::TutorialToShow;
namespace Kit = Platform::Kit;

// A missing file gives an empty string and no error here; the JSON parser then throws on it in the
// callers that parse the text.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// A fresh data folder, the shipped tables, or tables of the test's own.
struct TutorialTablesTest : ::testing::Test {
    // A member of the base fixture, so it is destroyed after the members of a derived one, the
    // host among them.
    Oozeway::Testing::TempDir temp;

    // The database is reset before the tables are registered, so no rows loaded by an earlier test
    // carry over.
    void SetUp() override {
        Platform::PersistentData::SetDirectory(temp.Path().string());
        Framekit::Services::Container::Clear();
        UDB::Reset();
        Oozeway::Data::Tables::RegisterGameTables();
    }
    void TearDown() override {
        UDB::Reset();
        Framekit::Services::Container::Clear();
        Platform::PersistentData::Reset();
    }
    /// Tables of the test's own: a tables database naming one tutorial steps table with these rows.
    void UseTutorialRows(const std::string& rows) {
        // Two files are needed: the database file lists a table called "Steps", and the rows are
        // in the file of that name.
        std::filesystem::path tables = temp.Path() / "tables";
        std::filesystem::create_directories(tables);
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete on disk before the directory is handed to the database.
        std::ofstream(tables / "TablesDatabase.json")
            << R"({"class":"TablesDatabase","records":[{"id":0,"table":"Steps"}]})";
        std::ofstream(tables / "Steps.json") << R"({"class":"TutorialStepsTable","records":)" << rows << "}";
        UDB::SetTablesDirectory(tables.string());
    }
};

// The ids run against the table order on purpose. Level 5 has rows 7 and 1, in that order, so
// getting "Tutorial/A" shows that position decides and not the lowest id.
TEST_F(TutorialTablesTest, ALevelGetsTheFirstRecordInTableOrderUntilTheProfileHasSeenIt) {
    UseTutorialRows(R"([{"id":7,"targetLevel":5,"tutorialStepTemplate":"Tutorial/A"},)"
                    R"({"id":3,"targetLevel":2,"tutorialStepTemplate":"Tutorial/B"},)"
                    R"({"id":1,"targetLevel":5,"tutorialStepTemplate":"Tutorial/C"}])");
    ASSERT_NE(TutorialStepsTable::FirstRecordForLevel(5), nullptr);
    EXPECT_EQ(TutorialStepsTable::FirstRecordForLevel(5)->TutorialStepTemplate(), "Tutorial/A");
    EXPECT_EQ(TutorialStepsTable::FirstRecordForLevel(2)->Id(), 3);
    EXPECT_EQ(TutorialStepsTable::FirstRecordForLevel(4), nullptr);

    PlayerProfile profile;
    ASSERT_NE(TutorialToShow(profile, 5), nullptr);
    EXPECT_EQ(TutorialToShow(profile, 5)->Id(), 7);
    // Seen is kept per level and not per row: after this the second row for level 5, "Tutorial/C",
    // does not come up in place of the first.
    profile.MarkTutorialSeen(5);
    EXPECT_EQ(TutorialToShow(profile, 5), nullptr) << "seen once: the popup goes straight to the level";
    EXPECT_NE(TutorialToShow(profile, 2), nullptr);
    EXPECT_TRUE(Oozeway::Screens::TutorialsOn(profile)) << "level 2's is still to come";

    Oozeway::Screens::SetTutorialsOn(profile, false);
    EXPECT_FALSE(Oozeway::Screens::TutorialsOn(profile));
    EXPECT_EQ(TutorialToShow(profile, 2), nullptr) << "switched off, none shows";
    // Switching on also forgets what was seen, which is why level 5 is offered again although it
    // was marked above.
    Oozeway::Screens::SetTutorialsOn(profile, true);
    EXPECT_NE(TutorialToShow(profile, 5), nullptr) << "switched on, the seen ones show again";
    EXPECT_TRUE(Oozeway::Screens::TutorialsOn(profile));
    // Level 5 was marked as seen before the switch, so a false in the stored copy can only come
    // from the cleared record.
    EXPECT_FALSE(SaverAndLoader::Load<PlayerProfile>(PlayerProfile::PLAYER_PROFILE_KEY).IsTutorialSeen(5))
        << "and the switch is saved";
}

// The first look-up makes the database load and fail, which logs the error. The count is noted
// then, and the later look-ups must find nothing without adding to it.
TEST_F(TutorialTablesTest, WithoutATablesDatabaseNoLevelHasATutorial) {
    UDB::SetTablesDirectory((temp.Path() / "missing").string());
    Platform::LogCapture log;
    EXPECT_EQ(TutorialStepsTable::FirstRecordForLevel(1), nullptr);
    int reported = log.Count(Platform::LogType::Error);
    EXPECT_GT(reported, 0);
    EXPECT_EQ(TutorialToShow(PlayerProfile{}, 1), nullptr);
    EXPECT_FALSE(Oozeway::Screens::TutorialsOn(PlayerProfile{}));
    EXPECT_EQ(log.Count(Platform::LogType::Error), reported)
        << "reported when the database loads, not per look-up";
}

/// The first level (from 1) for which `brings` holds, reading the shipped level files and certificates.
int FirstLevelThat(
    const std::function<bool(const nlohmann::json& level, const nlohmann::json& certificate)>& brings) {
    std::filesystem::path levels = Oozeway::Testing::SourcePath("content/levels");
    auto certificates = nlohmann::json::parse(ReadText(levels / "certificates.json"))["levels"];
    // Stops at the first number without a file, so a gap in the numbering would hide the levels
    // after it.
    for (int n = 1; std::filesystem::exists(levels / ("Level" + std::to_string(n) + ".json")); ++n) {
        auto level = nlohmann::json::parse(ReadText(levels / ("Level" + std::to_string(n) + ".json")));
        // Certificates are counted from 0 and levels from 1, so level 1 uses entry 0. A list that
        // is too short makes at() throw instead of passing unnoticed.
        if (brings(level, certificates.at(n - 1))) {
            return n;
        }
    }
    // Levels start at 1, so 0 can stand for "no such level"; the caller asserts that the number is
    // above 0.
    return 0;
}

/// Paths of the level's items that start with `prefix`.
std::vector<std::string> Items(const nlohmann::json& level, const std::string& prefix) {
    // Keeps duplicates and file order. The check for several sweets of a colour counts on repeated
    // paths staying in the list.
    std::vector<std::string> found;
    for (const auto& item : level["FieldItems"]) {
        std::string path = item["PrefabPath"];
        if (path.starts_with(prefix)) {
            found.push_back(path);
        }
    }
    return found;
}

bool Has(const nlohmann::json& level, const std::string& prefix) {
    return !Items(level, prefix).empty();
}

// Works in both directions. First each thing taught is traced to the level that brings it and on
// to that level's row, then each row is traced back to something taught and to an authored step.
// Adding a tutorial therefore means adding a row, a step and an entry in the list below.
TEST_F(TutorialTablesTest, EachTutorialComesBeforeTheFirstLevelThatBringsWhatItTeaches) {
    using Level = const nlohmann::json&;
    // One thing to teach: its name for the failure trace, the first level that brings it, and the
    // template expected before that level.
    struct Teaching {
        const char* what;
        int firstLevel;
        const char* tutorial;
    };
    // Most level numbers are worked out from the shipped files, so reordering levels moves the
    // expectation along with them. Two entries may share a tutorial, as the swipe and the stars
    // do; the first level of each must then have that template as its row.
    const std::vector<Teaching> teachings{
        {"the swipe", FirstLevelThat([](Level l, Level) { return Has(l, "FieldElements/Slime/"); }),
         "Tutorial/Swipe"},
        {"stars", FirstLevelThat([](Level l, Level) { return Has(l, "FieldElements/Star"); }),
         "Tutorial/Swipe"},
        {"paging through hints",
         FirstLevelThat([](Level l, Level) { return l.value("Hints", nlohmann::json::array()).size() > 1; }),
         "Tutorial/Hints"},
        {"undo", Oozeway::Logic::LevelController::UNDO_UNLOCK_LEVEL, "Tutorial/Undo"},
        // The destroyer booster is taught with the traps: from there a wrong swipe can lose the level.
        {"traps and the destroyer",
         FirstLevelThat([](Level l, Level) { return Has(l, "FieldElements/Trap"); }), "Tutorial/Traps"},
        {"several sweets of a colour", FirstLevelThat([](Level l, Level) {
             // A set drops repeats, so it is smaller than the list just when some path occurs
             // twice: three sweets with paths A, B, A give 2 < 3.
             auto sweets = Items(l, "FieldElements/Exit/");
             return std::set<std::string>(sweets.begin(), sweets.end()).size() < sweets.size();
         }),
         "Tutorial/Sweets"},
        {"sweets of several colours", FirstLevelThat([](Level l, Level) {
             // The opposite test: two slimes with the same path leave one entry in the set and do
             // not count, while two different paths leave two and do.
             auto slimes = Items(l, "FieldElements/Slime/");
             return std::set<std::string>(slimes.begin(), slimes.end()).size() > 1;
         }),
         "Tutorial/Colours"},
        {"stopping against another slime", FirstLevelThat([](Level, Level c) {
             // Asks the certificate's list of elements and not the placed items. The list is
             // copied into a local so that both iterators belong to the same object.
             auto elements = c["elements"];
             return std::find(elements.begin(), elements.end(), "SlimeBlocker") != elements.end();
         }),
         "Tutorial/Blockers"},
        {"breakable walls",
         FirstLevelThat([](Level l, Level) { return Has(l, "FieldElements/DestroyableObstacle/"); }),
         "Tutorial/Cracked"},
        {"teleports", FirstLevelThat([](Level l, Level) { return Has(l, "FieldElements/Teleport/"); }),
         "Tutorial/Teleports"},
        {"black holes", FirstLevelThat([](Level l, Level) { return Has(l, "FieldElements/BlackHole"); }),
         "Tutorial/BlackHoles"},
        {"a step limit", FirstLevelThat([](Level l, Level) { return l["Steps"] > 0; }), "Tutorial/Steps"},
        {"a time limit", FirstLevelThat([](Level l, Level) { return l["Time"] > 0; }), "Tutorial/Time"},
    };
    // Collects the templates confirmed by the first loop, for the check in the other direction
    // further down.
    std::set<std::string> taught;
    for (const Teaching& teaching : teachings) {
        SCOPED_TRACE(teaching.what);
        // Ends the whole test, since the look-ups that follow make no sense for level 0.
        ASSERT_GT(teaching.firstLevel, 0) << "no shipped level brings it";
        const TutorialStepRecord* record = TutorialStepsTable::FirstRecordForLevel(teaching.firstLevel);
        ASSERT_NE(record, nullptr) << "no tutorial before level " << teaching.firstLevel;
        EXPECT_EQ(record->TutorialStepTemplate(), teaching.tutorial)
            << "before level " << teaching.firstLevel;
        taught.insert(teaching.tutorial);
    }

    const auto* table = UDB::RuntimeInstance().GetTable<TutorialStepRecord>();
    ASSERT_NE(table, nullptr);
    // Keyed by template path, so two steps with the same path would count as one. The map holds
    // pointers, so the list from AuthoredSteps() has to outlive it.
    std::map<std::string, const Oozeway::Screens::Tutorials::AuthoredStep*> authored;
    for (const auto& step : Oozeway::Screens::Tutorials::AuthoredSteps()) {
        authored[step.templatePath] = &step;
    }
    for (const TutorialStepRecord& row : table->Records()) {
        SCOPED_TRACE(row.TutorialStepTemplate());
        EXPECT_TRUE(taught.contains(row.TutorialStepTemplate())) << "a row that teaches nothing listed";
        // Has to be an assertion: on an unknown path the indexing below would insert a null
        // pointer and then follow it.
        ASSERT_TRUE(authored.contains(row.TutorialStepTemplate())) << "a row without a step";
        const auto& sketches = authored[row.TutorialStepTemplate()]->sketches;
        // A tutorial has two to four pages, one sketch each, and every sketch needs a picture file
        // and some words.
        EXPECT_THAT(sketches.size(), testing::AllOf(testing::Ge(2u), testing::Le(4u)));
        for (const auto& sketch : sketches) {
            EXPECT_TRUE(std::filesystem::exists(
                Oozeway::Testing::SourcePath("assets/sprites/" + sketch.sprite + ".svg")))
                << sketch.sprite;
            EXPECT_FALSE(sketch.words.empty());
        }
    }
    // The loop has shown that each row has a step. With no template used twice, equal counts then
    // leave no step without a row.
    EXPECT_EQ(table->Records().size(), authored.size()) << "every step has its row";
}

/// The game's scenes on a headless host, with a profile at `level` and the shipped level files in the data
/// folder, driven through taps.
struct TutorialSceneTest : TutorialTablesTest {
    // Built with the fixture, before SetUp runs, so the container is cleared after the host
    // already exists.
    Platform::HeadlessHost host;
    std::shared_ptr<PlayerProfile> profile = std::make_shared<PlayerProfile>();
    // Also covers SetUp, so an error while registering sprites or scenes counts in the tests that
    // expect none.
    Platform::LogCapture log;

    // The base goes first because it clears the container; a profile added earlier would be
    // dropped again.
    void SetUp() override {
        TutorialTablesTest::SetUp();
        Platform::Assets::RegisterSprites(engine().GetResources());
        Oozeway::Screens::RegisterGameScenes(engine());
        Framekit::Services::Container::AddOrReplace(profile);
    }
    Platform::Engine& engine() { return host.GetEngine(); }

    /// The level start popup's hand-over: the level becomes the current one, its file is there, and the
    /// scene loads.
    void Open(const char* scene, int level) {
        profile->SetCurrentLevelIndex(level);
        std::string name = "Level" + std::to_string(level);
        // Puts the shipped level into the data folder under its plain name, such as "Level27",
        // before the scene loads. A failed assertion leaves only this helper, and the calling test
        // goes on.
        ASSERT_TRUE(SaverAndLoader::SaveToData(
            name, ReadText(Oozeway::Testing::SourcePath("content/levels/" + name + ".json"))));
        ASSERT_TRUE(engine().Scenes().LoadScene(scene));
        host.RunFrame();
    }
    std::string Scene() { return engine().Scenes().ActiveScene().name; }
    bool Visible(const char* id) { return Platform::WidgetFinder(engine()).First(id) != nullptr; }
    // When the widget is missing, the finder's error message is returned as the text, so a failed
    // comparison prints the reason.
    std::string TextOf(const char* id) {
        Platform::WidgetFinder finder(engine());
        auto widget = finder.Find(id);
        return widget ? widget.Value().text : widget.ErrorMessage();
    }
    // Refuses a widget that a player could not press. The press and the release each get a frame
    // of their own, so the interface sees two separate touch states.
    void Tap(const char* id) {
        Platform::WidgetFinder finder(engine());
        auto widget = finder.Find(id);
        ASSERT_TRUE(widget) << widget.ErrorMessage();
        ASSERT_TRUE(widget.Value().interactable) << id;
        Platform::Vector2 at = Kit::TapPoint(*widget.Value().object);
        host.TouchDown(0, at);
        host.RunFrame();
        host.TouchUp(0, at);
        host.RunFrame();
    }
    /// Whether the level scene came up with its level built.
    bool LevelPlayed() {
        // Two frames give the scene change time to finish. The checks then run from the outside
        // in: the right scene, an initializer in it, and a controller that it has built.
        host.RunFrames(2);
        auto* initializer = engine().FindObjectOfType<Oozeway::Logic::CustomLevelInitializer>();
        return Scene() == "LevelTemplate" && initializer && initializer->GetLevelController();
    }
    // Records from the fixture's construction onwards, so the lists compared in the tests hold
    // what opening the scene sent as well.
    EventsCapture analytics;
};
;

// Level 1 has three pages, so the third Next, labelled "Play", is the one that leaves the scene.
TEST_F(TutorialSceneTest, NextPagesThroughLevelOnesTutorialThenTheLevelStartsAndReplayingItShowsNone) {
    Open("Tutorial", 1);
    ASSERT_TRUE(Visible("Tutorial"));
    EXPECT_EQ(TextOf("Tutorial"), "Swipe! Swipe to move the slime.") << "its title and the page shown";
    EXPECT_EQ(TextOf("Tutorial/Page"), "Swipe to move the slime.");
    EXPECT_EQ(TextOf("Tutorial/Next"), "Next");
    EXPECT_TRUE(Visible("Tutorial/Skip"));
    Tap("Tutorial/Next");
    EXPECT_EQ(TextOf("Tutorial/Page"), "It slides until something stops it. Bring it to its sweet!");
    Tap("Tutorial/Next");
    EXPECT_EQ(TextOf("Tutorial/Page"), "Slide over stars to collect them.");
    EXPECT_EQ(TextOf("Tutorial/Next"), "Play") << "the last page";
    EXPECT_EQ(Scene(), "Tutorial");
    Tap("Tutorial/Next");
    EXPECT_TRUE(LevelPlayed());
    // Each tap reports the page it leaves, hence phases 1, 2 and 3. The extra phase 2 event falls
    // between the first and second tap, as the second page comes up.
    EXPECT_EQ(analytics.Events(),
              (std::vector<SentEvent>{{"Tutorial_tap", {{"Level", "1"}, {"Phase", "1"}}},
                                      {"Lvl1_tut_phase2", "Level", "1"},
                                      {"Tutorial_tap", {{"Level", "1"}, {"Phase", "2"}}},
                                      {"Tutorial_tap", {{"Level", "1"}, {"Phase", "3"}}}}));
    // Asks the stored profile and not the shared one, so the mark has to have reached the disk.
    EXPECT_TRUE(SaverAndLoader::Load<PlayerProfile>(PlayerProfile::PLAYER_PROFILE_KEY).IsTutorialSeen(1))
        << "seen, and saved";

    Open("Tutorial", 1);
    EXPECT_FALSE(Visible("Tutorial"));
    EXPECT_TRUE(LevelPlayed()) << "a tutorial seen once goes straight on to the level";
    EXPECT_EQ(log.Count(Platform::LogType::Error), 0);
}

TEST_F(TutorialSceneTest, SkipEndsTheTutorialAtOnceAndCountsAsSeenUntilTheTutorialsAreReset) {
    Open("Tutorial", 27);
    EXPECT_EQ(TextOf("Tutorial/Page"), "Slide into a portal...");
    Tap("Tutorial/Skip");
    EXPECT_TRUE(LevelPlayed());
    // Skipping is silent in analytics but still marks the tutorial as seen.
    EXPECT_TRUE(analytics.Events().empty()) << "no page was left through Next";
    EXPECT_TRUE(profile->IsTutorialSeen(27));

    // Clears the seen marks, so the same level opens on its first page again.
    Oozeway::Screens::SetTutorialsOn(*profile, true);
    Open("Tutorial", 27);
    EXPECT_EQ(TextOf("Tutorial/Page"), "Slide into a portal...");
}

TEST_F(TutorialSceneTest, SwipesOnAPageAreReportedWithThePage) {
    Open("Tutorial", 4);
    Tap("Tutorial/Next");
    // A drag of 250 to the right at one height, with a frame after each step so that the movement
    // is noticed. One Next came before it, so the swipe belongs to phase 2.
    host.TouchDown(0, {200, 700});
    host.RunFrame();
    host.TouchMove(0, {450, 700});
    host.RunFrame();
    host.TouchUp(0, {450, 700});
    host.RunFrame();
    EXPECT_EQ(analytics.Names(), (std::vector<std::string>{"Tutorial_tap", "Tutorial_swipe"}));
    EXPECT_EQ(analytics.Events().back(), (SentEvent{"Tutorial_swipe", {{"Level", "4"}, {"Phase", "2"}}}));
    EXPECT_EQ(Scene(), "Tutorial") << "a swipe does not page";
}

// The undo control does two things in a fixed order: it reports itself, then moves on just as Next
// would. On the second and last page that gives a backturn event followed by a tap event, both
// with phase 2, and the level starts.
TEST_F(TutorialSceneTest, TheUndoTutorialsUndoControlIsReportedAndStartsTheLevelFromItsPage) {
    Open("Tutorial", 4);
    EXPECT_FALSE(Visible("Tutorial/Undo")) << "only on the page that asks for it";
    Tap("Tutorial/Next");
    EXPECT_EQ(TextOf("Tutorial/Page"), "Tap undo to take the move back.");
    Tap("Tutorial/Undo");
    EXPECT_TRUE(LevelPlayed()) << "the undo page is the last one";
    EXPECT_EQ(analytics.Events(),
              (std::vector<SentEvent>{{"Tutorial_tap", {{"Level", "4"}, {"Phase", "1"}}},
                                      {"Tutorial_button_backturn", {{"Level", "4"}, {"Phase", "2"}}},
                                      {"Tutorial_tap", {{"Level", "4"}, {"Phase", "2"}}}}));
    EXPECT_TRUE(profile->IsTutorialSeen(4));
}

TEST_F(TutorialSceneTest, ALevelWithoutATutorialOrWithAStepThatCannotBeMadeOpensAtOnce) {
    Open("Tutorial", 3);
    EXPECT_FALSE(Visible("Tutorial"));
    EXPECT_TRUE(LevelPlayed());
    // No tutorial was shown, so none is recorded as seen.
    EXPECT_FALSE(profile->IsTutorialSeen(3));
    EXPECT_EQ(log.Count(Platform::LogType::Error), 0);

    // The first half has already used the shipped tables, so the database is reset before it is
    // pointed at the new rows.
    UDB::Reset();
    UseTutorialRows(R"([{"id":0,"targetLevel":3,"tutorialStepTemplate":"Tutorial/Missing"}])");
    Open("Tutorial", 3);
    EXPECT_FALSE(Visible("Tutorial"));
    EXPECT_TRUE(LevelPlayed()) << "a bad row never strands the player";
    // The count was 0 a few lines up, so whatever is logged now comes from the second opening with
    // the bad row.
    EXPECT_GT(log.Count(Platform::LogType::Error), 0);
}

} // namespace
