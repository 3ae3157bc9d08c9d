/*
 * Runs levels in the level scene on a headless host and checks what the scene shows and how it
 * answers input. A level comes from a text picture played in a PlaySession, from an example file
 * through the play command, or from storage by the index in the profile. Swipes go through the
 * session, while taps are sent to the host as touches and so travel the way a player's touch does.
 * The service container and the storage directory are global, so the fixture sets them up before a
 * test and clears them after it.
 */
#include "framework/services/container.h"
#include "gameplay/elements/exit.h"
#include "gameplay/elements/star.h"
#include "gameplay/level_data/level_picture.h"
#include "gameplay/play/play_session.h"
#include "gameplay/slimes/slime_destroyer.h"
#include "platform/core/log.h"
#include "platform/host/headless_host.h"
#include "platform/render/text.h"
#include "platform/scene/scene_object.h"
#include "platform/storage/persistent_data.h"
#include "platform/ui/automation.h"
#include "platform/ui/widget_finder.h"
#include "progress/logic/player_profile.h"
#include "progress/logic/services/saver_and_loader.h"
#include "screens/counters/sweets_panel.h"
#include "screens/display/hints_viewer.h"
#include "screens/display/stars_view.h"
#include "screens/level_template/level_template_scene.h"
#include "screens/views/field_viewer.h"
#include "screens/views/slime_viewer.h"
#include "tests/testing/source_tree.h"
#include "tests/testing/temp_dir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace OL = Oozeway::Logic;
namespace Gui = Oozeway::View::Gui;
using OL::Slimes::SlimeColor;
using Oozeway::Helpers::IntVector2;
using Oozeway::Play::LevelScene;
using Oozeway::Play::PlaySession;
using Oozeway::Screens::LevelTemplateScene;
using Platform::SceneObject;

namespace {

std::filesystem::path Examples() {
    return Oozeway::Testing::SourcePath("content/levels/examples");
}

// Rewinds first, because writing has left the position at the end of the file. The file is closed
// here, so a stream can be read this way only once.
std::string ReadAll(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file)) {
        // The buffer has no terminating zero, so the count from fread gives the length. A text of
        // 5000 bytes arrives as 4096 and then 904, and the next read returns 0 and ends the loop.
        text.append(buffer, n);
    }
    std::fclose(file);
    return text;
}

struct LevelTemplateTest : ::testing::Test {
    Platform::LogCapture log;
    Oozeway::Testing::TempDir temp;
    // Refers to the path held by temp, which therefore has to be declared before it.
    const std::filesystem::path& directory = temp.Path();
    std::unique_ptr<Platform::HeadlessHost> host;
    std::unique_ptr<PlaySession> session;

    void SetUp() override {
        // Sends saves to the temporary folder, so a test neither reads nor changes data stored
        // elsewhere.
        Platform::PersistentData::SetDirectory(directory.string());
        Framekit::Services::Container::Clear();
        host = std::make_unique<Platform::HeadlessHost>();
    }
    void TearDown() override {
        // The session was built on a reference to the host, so it has to go first.
        session.reset();
        host.reset();
        Framekit::Services::Container::Clear();
        Platform::PersistentData::Reset();
    }

    // Leaves a ready session behind for the other helpers, which read it without a check. A time
    // of 0 means no time limit, and with steps left at 0 a level can still be played for several
    // swipes.
    void Play(const std::string& picture, int steps = 0, float time = 0) {
        auto level = Logic::LevelGeneration::LevelPicture::Parse(picture, steps, time);
        ASSERT_TRUE(level.Ok()) << level.ErrorMessage();
        session = std::make_unique<PlaySession>(*host, level.Value(), &LevelTemplateScene::Open);
        ASSERT_TRUE(session->Scene().Ready());
    }
    template <class T>
    T& Find() {
        // The argument true includes inactive objects, so parts of a panel that is still closed
        // can be found too.
        T* found = host->GetEngine().FindObjectOfType<T>(true);
        EXPECT_NE(found, nullptr);
        return *found;
    }
    SceneObject& Named(const std::string& name) { return *host->GetEngine().FindIncludingInactive(name); }
    std::string TextUnder(const std::string& name) {
        return Named(name).GetComponentInChildren<Platform::Text>(true)->GetText();
    }
    // The controller's list can hold empty entries, which are skipped. A missing colour throws,
    // which ends the test, since there is no slime to return a reference to.
    OL::Slimes::Slime& SlimeOf(SlimeColor color) {
        for (auto* slime : session->Controller().Slimes()) {
            if (slime && slime->Color() == color) {
                return *dynamic_cast<OL::Slimes::Slime*>(slime);
            }
        }
        throw std::logic_error("no slime of that colour");
    }
    void Tap(Platform::Vector2 at) {
        // Press and release fall in separate frames, so the game sees a touch begin and then end.
        // Both are at the same point, which keeps the touch from being a swipe.
        host->TouchDown(0, at);
        host->RunFrame();
        host->TouchUp(0, at);
        host->RunFrame();
    }
    void Tap(const std::string& id) {
        // The widget is looked up at the moment of the tap, so an id inside a panel works once an
        // earlier tap has opened that panel.
        SceneObject* widget = Platform::WidgetFinder(host->GetEngine()).First(id);
        ASSERT_NE(widget, nullptr) << id;
        Tap(Platform::Kit::TapPoint(*widget));
    }
};

/// two_colours.json: red (0, 4) slides right over a star into the wall, then down into its sweet at (6, 0).
const std::string TWO_COLOURS =
    "#......#\n.g..*...\n........\n...2....\nR..*...#\n........\n..#.....\n........\nG.....r.";

} // namespace

TEST_F(LevelTemplateTest, ThePlayCommandInTheLevelSceneEndsTheExampleLevelsAsBefore) {
    struct Case {
        const char* file;
        const char* script;
        bool won;
        nlohmann::json loseReason;
        int steps;
        int stars;
        std::vector<std::string> released;
    };
    // A move names a cell and a direction. In two_colours.json red goes right from (0, 4) to (6,
    // 4), taking the star at (3, 4), and down into its sweet; green goes up from (0, 0) to (0, 7)
    // and right into its sweet at (1, 7). That makes 4 steps and 1 star. The deadly move in
    // trap.json is not counted as a step, and the undo at the end of step_limit.json takes back
    // neither the loss nor the 3 steps.
    const std::vector<Case> cases{
        {"first_steps.json", "0,0:U", true, nullptr, 1, 0, {"Red"}},
        {"two_colours.json", "0,4:R 6,4:D 0,0:U 0,7:R", true, nullptr, 4, 1, {"Red", "Green"}},
        {"teleports.json", "0,4:R 7,1:D 7,0:L", true, nullptr, 3, 0, {"Red"}},
        {"trap.json", "0,4:R", false, "DieOnSpikes", 0, 0, {}},
        {"black_hole.json", "wait:31", false, "NotEnoughTime", 0, 0, {}},
        {"step_limit.json", "1,4:U 1,8:R 6,8:D undo", false, "NotEnoughSteps", 3, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The command writes its report and its errors to separate streams, so the report can be
        // parsed as pure JSON. Temporary files are deleted when they are closed.
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        int code = Oozeway::Play::RunPlayCommand((Examples() / c.file).string(), c.script, true, out, err,
                                                 &LevelTemplateScene::Open);
        // Drops the services the command registered, so the next case starts without them.
        Framekit::Services::Container::Clear();
        std::string text = ReadAll(out);
        ASSERT_EQ(code, 0) << ReadAll(err);
        auto report = nlohmann::json::parse(text);
        EXPECT_EQ(report["won"], c.won);
        EXPECT_EQ(report["lost"], !c.won);
        EXPECT_EQ(report["loseReason"], c.loseReason);
        EXPECT_EQ(report["steps"], c.steps);
        EXPECT_EQ(report["stars"], c.stars);
        // Arrays are compared in order, so Red has to be released before Green in
        // two_colours.json.
        EXPECT_EQ(report["released"], nlohmann::json(c.released));
    }
}

TEST_F(LevelTemplateTest, TheFieldIsShownCellByCellAndTheSlimesStandOnTheirCellViews) {
    Play(TWO_COLOURS, 10);
    auto& fieldViewer = Find<Oozeway::View::FieldViewer>();
    // The picture has 9 rows of 8 cells, which makes 72 views.
    ASSERT_EQ(fieldViewer.viewers.size(), 72u);
    EXPECT_TRUE(fieldViewer.GameObject().ActiveInHierarchy());
    auto* field = session->Scene().GetField();
    for (SlimeColor color : {SlimeColor::Red, SlimeColor::Green}) {
        IntVector2 cell = field->GetCellPosition(SlimeOf(color).GetTransform().Position().XY());
        // The views lie row by row from the bottom, 8 to a row: red's start (0, 4) is view 4 * 8 +
        // 0 = 32.
        auto& view = *fieldViewer.viewers[static_cast<std::size_t>(cell.y * 8 + cell.x)];
        EXPECT_EQ(SlimeOf(color).GetTransform().Position(), view.GetTransform().Position());
    }
    EXPECT_EQ(TextUnder("StepsCounter"), "10");
    // The wall at (7, 4) stops red on (6, 4). The checks follow without running frames, so Swipe
    // has to return with the move finished.
    session->Swipe({0, 4}, {1, 0});
    EXPECT_EQ(TextUnder("StepsCounter"), "9");
    EXPECT_EQ(
        session->Scene().GetField()->GetCellPosition(SlimeOf(SlimeColor::Red).GetTransform().Position().XY()),
        IntVector2(6, 4));
    auto& viewAt64 = *fieldViewer.viewers[4 * 8 + 6];
    EXPECT_EQ(SlimeOf(SlimeColor::Red).GetTransform().Position(), viewAt64.GetTransform().Position())
        << "centred by the cell view after the move";
    EXPECT_FALSE(Named("TimeCounter").ActiveSelf()) << "a level without a time limit shows no clock";
}

TEST_F(LevelTemplateTest, StarsFlyToTheStarsDisplayAndSweetsToTheirCounter) {
    Play(TWO_COLOURS);
    auto& stars = Find<Gui::StarsView>();
    auto& sweets = Find<Gui::SweetsPanel>();
    ASSERT_EQ(sweets.sweetsCountViews.size(), 4u);
    Gui::SweetsCountView& red = *sweets.GetViewer(SlimeColor::Red);
    EXPECT_TRUE(red.GameObject().ActiveSelf()) << "red is counted";
    EXPECT_EQ(red.countText->GetText(), "1") << "counted at once";
    EXPECT_FALSE(sweets.GetViewer(SlimeColor::Blue)->GameObject().ActiveSelf()) << "the level has no blue";

    // The star is picked by its cell before the swipe, because its position changes once it flies.
    // Red crosses (3, 4) on its way to (6, 4).
    OL::GameField::Star* star = nullptr;
    for (auto* s : host->GetEngine().FindObjectsOfType<OL::GameField::Star>()) {
        if (session->Scene().GetField()->GetCellPosition(s->GetTransform().Position().XY()) ==
            IntVector2(3, 4)) {
            star = s;
        }
    }
    ASSERT_NE(star, nullptr);
    session->Swipe({0, 4}, {1, 0});
    EXPECT_FALSE(star->GameObject().ActiveSelf()) << "the star's flight has ended";
    EXPECT_EQ(star->GetTransform().Position(), stars.stars[0]->GetTransform().Position())
        << "it flew to the first slot";
    EXPECT_TRUE(stars.stars[0]->ActiveSelf());
    EXPECT_FALSE(stars.stars[1]->ActiveSelf());

    OL::GameField::Exit* sweet = nullptr;
    for (auto* e : host->GetEngine().FindObjectsOfType<OL::GameField::Exit>()) {
        if (e->Color() == SlimeColor::Red) {
            sweet = e;
        }
    }
    ASSERT_NE(sweet, nullptr);
    // The element that flies is held apart from the sweet itself, so its own position is the one
    // to compare with the counter.
    SceneObject& picture = *sweet->tweenElement.Get();
    // The y axis points up, so {0, -1} is down: from (6, 4) red slides to its sweet on (6, 0).
    session->Swipe({6, 4}, {0, -1});
    EXPECT_EQ(picture.GetTransform().Position(), red.GetTransform().Position());
    EXPECT_FALSE(sweet->GetTransform().Parent()->GameObject().ActiveSelf()) << "gone once it arrived";
    // The counter is updated a little after the landing, so frames have to run first. With no
    // sweet left the label is empty and does not show 0.
    host->RunFrames(2);
    EXPECT_EQ(red.countText->GetText(), "") << "the count drops once the sweet has landed";
}

TEST_F(LevelTemplateTest, TapsReachTheThoughtBubbleAndTheDestroyerBooster) {
    Play(TWO_COLOURS);
    host->RunSeconds(3); // the bubbles' first showing is over
    auto& thinks = *SlimeOf(SlimeColor::Green).GameObject().GetComponentInChildren<OL::Slimes::SlimeThinks>();
    ASSERT_EQ(thinks.State(), OL::Slimes::SlimeThinks::States::end);
    Tap(LevelScene::CellCentre(0, 0));
    EXPECT_NE(thinks.State(), OL::Slimes::SlimeThinks::States::end) << "a tap on the slime opens its bubble";
    EXPECT_EQ(session->Controller().GetStepCounter().Steps(), 0) << "a tap is no swipe";

    // The first tap only arms the creator. The second names the cell, (5, 2), which is empty in
    // the picture, and uses the creator up, so it is inactive again afterwards.
    Tap("Destroyer"); // the free use arms the creator
    EXPECT_TRUE(Find<OL::DestroyerSlimeCreator>().IsCreatorActive());
    Tap(LevelScene::CellCentre(5, 2));
    EXPECT_FALSE(Find<OL::DestroyerSlimeCreator>().IsCreatorActive());
    bool placed = false;
    // The destroyer joins the controller's list of slimes, so it is recognised there by its type
    // and its cell together.
    for (auto* slime : session->Controller().Slimes()) {
        placed = placed || (dynamic_cast<OL::Slimes::SlimeDestroyer*>(slime) &&
                            session->Scene().GetField()->GetCellPosition(
                                slime->Transform().Position().XY()) == IntVector2(5, 2));
    }
    EXPECT_TRUE(placed) << "the tapped cell gets a destroyer";
}

TEST_F(LevelTemplateTest, TheHintsPanelPagesThroughTheLevelsHints) {
    auto level = Logic::LevelGeneration::LevelPicture::Parse(TWO_COLOURS);
    auto data = level.Value();
    // The hints have to be in the level data before the session opens the scene, so this test
    // builds its session itself and does not call Play. Each hint names a text and the cell where
    // red should stand.
    data.Hints = {{"Red goes right", {{SlimeColor::Red, {6, 4}, {}}}},
                  {"Then down", {{SlimeColor::Red, {6, 0}, {}}}}};
    session = std::make_unique<PlaySession>(*host, data, &LevelTemplateScene::Open);
    ASSERT_TRUE(session->Scene().Ready());
    SceneObject& panel = Named("HintsPanel");
    EXPECT_FALSE(panel.ActiveSelf());
    Tap("Hint");
    ASSERT_TRUE(panel.ActiveSelf());
    auto& viewer = Find<Gui::HintsViewer>();
    EXPECT_EQ(viewer.textLabel->GetText(), "Red goes right");
    EXPECT_EQ(viewer.curHintLabel->GetText(), "1/2");
    EXPECT_TRUE(Named("InputBlocker").ActiveSelf());
    Tap("HintsPanel/Next");
    EXPECT_EQ(viewer.curHintLabel->GetText(), "2/2");
    EXPECT_EQ(viewer.textLabel->GetText(), "Then down");
    Tap("HintsPanel/Close");
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_FALSE(Named("InputBlocker").ActiveSelf());
    // Paging through the hints only shows them: red is still on its starting cell, although both
    // hints name another.
    EXPECT_EQ(
        session->Scene().GetField()->GetCellPosition(SlimeOf(SlimeColor::Red).GetTransform().Position().XY()),
        IntVector2(0, 4));
}

TEST_F(LevelTemplateTest, TheSceneBuildsTheProfilesCurrentLevelFromItsFile) {
    // No step limit and a time limit of 40 seconds, so the clock is shown.
    auto level = Logic::LevelGeneration::LevelPicture::Parse(TWO_COLOURS, 0, 40);
    // The key is made of Level and the index, so this is the level that index 12 in the profile
    // selects.
    ASSERT_TRUE(OL::Services::SaverAndLoader::SaveToData("Level12", level.Value().ToJson()));
    auto profile = std::make_shared<OL::PlayerProfile>();
    profile->SetCurrentLevelIndex(12);
    // The profile has to be in the container before the scene loads, since the scene takes the
    // level index from it.
    Framekit::Services::Container::AddOrReplace(profile);
    Platform::Engine& engine = host->GetEngine();
    Oozeway::Screens::RegisterGameScenes(engine);
    ASSERT_TRUE(engine.Scenes().LoadScene("LevelTemplate"));
    host->RunFrames(2);
    auto* initializer = engine.FindObjectOfType<OL::CustomLevelInitializer>();
    ASSERT_NE(initializer->GetLevelController(), nullptr);
    EXPECT_EQ(TextUnder("LevelLabel"), "lvl 12");
    EXPECT_TRUE(Named("TimeCounter").ActiveSelf());
    EXPECT_EQ(TextUnder("TimeCounter"), "40");
    // With about 39.5 seconds left the label reads 39, so the fraction is dropped and not rounded
    // up.
    host->RunSeconds(0.5);
    EXPECT_EQ(TextUnder("TimeCounter"), "39") << "whole seconds left";
}
