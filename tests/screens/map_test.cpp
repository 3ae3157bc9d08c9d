/*
 * Opens the map for profiles in different states and checks its buttons, pages, marker, popups,
 * analytics events and scene loads. A test shapes the profile and any saved data first and then
 * calls OpenMap, which registers the profile and loads the scene. From there it acts through taps
 * and the back key and reads the widgets back. A scene change hides behind a fade, so RunFade
 * comes before the loads are checked. MapLookTest adds helpers for what the map draws, including
 * on pages that are not shown.
 */
#include "framework/view/displayer.h"
#include "gameplay/level_data/level_picture.h"
#include "gameplay/outcome/window_data.h"
#include "map_fixture.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/kit.h"
#include "progress/data/data_holder_context.h"
#include "progress/economics/economics_helper.h"
#include "progress/logic/services/saver_and_loader.h"
#include "screens/map/level_start_popup.h"
#include "screens/map/map_button.h"
#include "screens/map/map_levels_viewer.h"

#include <fmt/format.h>
#include <functional>
#include <optional>
#include <vector>

using Oozeway::Screens::MapScene;
using Oozeway::View::Gui::LevelStartPopup;
using Oozeway::View::Gui::MapButton;

namespace {

// Both the name of the button's object and the id that taps use: level 21 gives "Level21".
std::string LevelId(int level) {
    return fmt::format("Level{0}", level);
}

} // namespace

// The helpers go through Widget, which also finds hidden objects, so a level can be examined while
// another page is open.
struct MapLookTest : MapTest {
    // The level must be one the map has, because the object and its component are used without a
    // null check.
    MapButton& Button(int level) { return *Widget(LevelId(level)).GetComponent<MapButton>(); }
    /// How many star marks the level's button shows, and whether they are the first ones in order.
    int Marks(int level) {
        MapButton& button = Button(level);
        // ActiveSelf ignores the parents, so a button on a hidden page still tells its marks, such
        // as level 17 while page 2 is open.
        bool b = button.bronza->ActiveSelf(), s = button.silver->ActiveSelf(), g = button.gold->ActiveSelf();
        EXPECT_TRUE(b || !s) << "silver without bronze on " << level;
        EXPECT_TRUE(s || !g) << "gold without silver on " << level;
        // Two stars light bronze and silver and give 2; the checks above rule out reaching the
        // same sum with gold in place of silver.
        return int(b) + int(s) + int(g);
    }
    /// Where the marker stands, as the screen point the input layer would tap.
    Platform::Vector2 Marker() { return Platform::Kit::TapPoint(Widget("Marker")); }
    Platform::Vector2 Centre(int level) { return Platform::Kit::TapPoint(Widget(LevelId(level))); }
    // Compares positions only, with a small tolerance for rounding. It does not tell whether the
    // level's page is shown, so callers check that with Visible.
    bool MarkerOn(int level) {
        Platform::Vector2 a = Marker(), b = Centre(level);
        return std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f;
    }
    // Asks for the whole chain of parents, unlike Marks, because here it matters what the player
    // sees.
    bool PageShown(int k) { return Widget(fmt::format("Page{0}", k)).ActiveInHierarchy(); }
};

TEST_F(MapLookTest, PagesHoldTheShippedLevelsByLocationAndEveryControlIsThumbSized) {
    std::vector<std::pair<int, int>> pages;
    for (const auto& world : MapScene::Worlds()) {
        pages.emplace_back(world.first, world.last);
    }
    // The ranges join without a gap or an overlap and end at level 99.
    EXPECT_EQ(pages,
              (std::vector<std::pair<int, int>>{{1, 17}, {18, 34}, {35, 53}, {54, 71}, {72, 89}, {90, 99}}));

    // Opens level 41, which lies on page 3. World 4 starts at level 54 and stays closed, hence the
    // k <= 3 below.
    WonUpTo(40);
    OpenMap();
    ASSERT_TRUE(Tap("Worlds"));
    for (int k = 1; k <= 6; ++k) {
        // Pages are numbered from 1, the list from 0.
        auto world = MapScene::Worlds()[k - 1];
        EXPECT_EQ(TextOf(fmt::format("World{0}", k)), fmt::format("{0}-{1}", world.first, world.last));
        EXPECT_EQ(Interactable(fmt::format("World{0}", k)), k <= 3) << "open while its first level is";
        for (int level = world.first; level <= world.last; ++level) {
            // Looks at the direct parent, so a level placed on a neighbouring page fails even
            // though the button exists.
            EXPECT_EQ(Widget(LevelId(level)).GetTransform().Parent(),
                      &Widget(fmt::format("Page{0}", k)).GetTransform());
        }
    }
    EXPECT_EQ(Engine().FindIncludingInactive("Level100"), nullptr);
    // The worlds panel is still open at this point, so its buttons are measured too.
    for (const auto& widget : Platform::WidgetFinder(Engine()).Widgets()) {
        if (widget.interactable) {
            EXPECT_GE(widget.screenRect.width, Platform::Kit::MIN_TOUCH_SIZE) << widget.id;
            EXPECT_GE(widget.screenRect.height, Platform::Kit::MIN_TOUCH_SIZE) << widget.id;
        }
    }
}

TEST_F(MapLookTest, LocksMarksAndTheMarkerFollowTheProfile) {
    struct Case {
        const char* what;
        int won;
        std::map<int, int> stars;
        int markerOn;
        int page;
        std::map<int, int> marks; // level → marks shown
    };
    // The marker stands on the level after the last one won, and its page is the open one: 17 won
    // gives level 18 on page 2. With 99 won there is no level 100, so it stays on 99.
    const std::vector<Case> cases{
        {"fresh profile", 0, {}, 1, 1, {{1, 0}, {2, 0}}},
        {"five won, three stars on the fifth",
         5,
         {{2, 1}, {3, 2}, {5, 3}},
         6,
         1,
         {{1, 1}, {2, 1}, {3, 2}, {5, 3}, {6, 0}, {7, 0}}},
        {"the next level opens the next page", 17, {}, 18, 2, {{17, 1}, {18, 0}}},
        {"every level won: the marker keeps to the last", 99, {{99, 2}}, 99, 6, {{99, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty profile; OpenMap then replaces the registered one and
        // loads the scene again on the same host.
        NewProfile();
        WonUpTo(c.won, c.stars);
        OpenMap();
        for (int level = 1; level <= MapScene::LEVELS; ++level) {
            // Won levels stay open and one more is added: 5 won leaves 1 to 6 open and 7 locked.
            EXPECT_EQ(Widget(LevelId(level)).GetComponent<Platform::Button>()->Interactable(),
                      level <= c.won + 1)
                << level;
        }
        for (const auto& [level, marks] : c.marks) {
            EXPECT_EQ(Marks(level), marks) << level;
        }
        // Level 99 opens once 98 are won, so of these cases only the last one finds it unlocked.
        EXPECT_EQ(Button(MapScene::LEVELS).lockView->IsLocked(), c.won + 1 < MapScene::LEVELS);
        for (int k = 1; k <= 6; ++k) {
            EXPECT_EQ(PageShown(k), k == c.page) << "page " << k;
        }
        // MarkerOn would also hold on a hidden page; this makes sure that the level is on screen.
        EXPECT_NE(Visible(LevelId(c.markerOn)), nullptr);
        EXPECT_TRUE(MarkerOn(c.markerOn));
        // Without the level-increased flag, opening the map neither walks the marker nor opens a
        // popup.
        EXPECT_EQ(Visible(LevelStartPopup::ID), nullptr);
        for (const auto& entry : log.Entries()) {
            EXPECT_NE(entry.type, Platform::LogType::Error) << entry.message;
        }
    }
}

TEST_F(MapLookTest, AfterAWinTheMarkerWalksToTheNextLevelInASecondAndItsPopupOpens) {
    struct Case {
        const char* what;
        int won;
        int from;
        std::optional<int> to;
    };
    const std::vector<Case> cases{
        {"won level 5", 5, 5, 6},
        {"won level 1: the walk starts on level 1", 1, 1, 2},
        {"won the last level of a page", 17, 17, 18},
        {"won the last level: nowhere to go", 99, 99, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewProfile();
        WonUpTo(c.won);
        // Asks the map for the walk; the same profile without it would have the marker on the next
        // level at once.
        profile->SetLevelIncreased(true);
        OpenMap();
        // Cleared by opening the map, so a later visit does not repeat the walk.
        EXPECT_FALSE(profile->LevelIncreased()) << "the walk is shown once";
        EXPECT_TRUE(MarkerOn(c.from));
        if (!c.to) {
            // Twice the length of a walk, so a late start would be noticed.
            host->RunSeconds(2);
            EXPECT_TRUE(MarkerOn(c.from));
            EXPECT_EQ(Visible(LevelStartPopup::ID), nullptr);
            continue;
        }
        // Half way through the one-second walk the marker is on neither level.
        host->RunSeconds(0.5);
        EXPECT_FALSE(MarkerOn(c.from));
        EXPECT_FALSE(MarkerOn(*c.to));
        EXPECT_EQ(Visible(LevelStartPopup::ID), nullptr) << "not before the walk ends";
        // Brings the total to 1.1 seconds, just past the end of the walk.
        host->RunSeconds(0.6);
        EXPECT_TRUE(MarkerOn(*c.to));
        // Matters most for 17 to 18, where the page has to change from 1 to 2.
        EXPECT_NE(Visible(LevelId(*c.to)), nullptr) << "its page is shown";
        ASSERT_NE(Visible(LevelStartPopup::ID), nullptr);
        // The blank after the number keeps "lvl 6 " from matching a level such as 60.
        EXPECT_TRUE(TextOf(LevelStartPopup::ID).starts_with(fmt::format("lvl {0} ", *c.to)));
    }
}

TEST_F(MapTest, LevelTapsAreReportedLockedOrNotAndOnlyOpenLevelsOpenThePopup) {
    // Level 21 is open and level 30 locked, and both are on page 2, so both can be tapped without
    // changing the page.
    WonUpTo(20);
    OpenMap();
    EXPECT_EQ(events.Events(), (std::vector<SentEvent>{{"Main_menu_screen", "Scene", "MainMenu"}}));
    // Clearing before each tap lets the next comparison list exactly the events that the tap sent.
    events.Clear();
    // Tap is true because the button is visible; the lock shows only in what follows, with the tap
    // reported but no popup.
    ASSERT_TRUE(Tap(LevelId(30)));
    EXPECT_EQ(events.Events(),
              (std::vector<SentEvent>{{"Map_lvl_button", "Level", "30"}, {"Lvl30_start", "Level", "30"}}));
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "Analytics: Lvl30_start Level=30"));
    EXPECT_EQ(Visible(LevelStartPopup::ID), nullptr);

    events.Clear();
    ASSERT_TRUE(Tap(LevelId(21)));
    EXPECT_EQ(events.Events(), (std::vector<SentEvent>{{"Map_lvl_button", "Level", "21"},
                                                       {"Screen_lvl_start", "Level", "21"}}));
    ASSERT_NE(Visible(LevelStartPopup::ID), nullptr);
    EXPECT_TRUE(TextOf(LevelStartPopup::ID).starts_with("lvl 21 ")) << TextOf(LevelStartPopup::ID);

    events.Clear();
    ASSERT_TRUE(Tap(LevelStartPopup::CLOSE_ID));
    EXPECT_EQ(events.Events(), (std::vector<SentEvent>{{"Close_lvl_button", "Level", "21"}}));
    EXPECT_EQ(Visible(LevelStartPopup::ID), nullptr);
    // Opening and closing the popup starts no scene; that takes the play button.
    EXPECT_TRUE(loads.empty());
}

TEST_F(MapTest, WorldButtonsOpenTheirPageOnceItsFirstLevelIsOpen) {
    WonUpTo(20);
    OpenMap();
    EXPECT_EQ(Visible("WorldsPanel"), nullptr);
    ASSERT_TRUE(Tap("Worlds"));
    ASSERT_NE(Visible("WorldsPanel"), nullptr);
    // World 3 begins at level 35, beyond level 21, the last open one.
    ASSERT_TRUE(Tap("World3")); // locked: nothing changes
    EXPECT_NE(Visible("WorldsPanel"), nullptr);
    ASSERT_TRUE(Tap("World1"));
    EXPECT_EQ(Visible("WorldsPanel"), nullptr);
    EXPECT_NE(Visible(LevelId(1)), nullptr);
    // Level 21 is on page 2, so its absence shows that the page changed and not only that the
    // panel closed.
    EXPECT_EQ(Visible(LevelId(21)), nullptr);
    ASSERT_TRUE(Tap("Worlds"));
    ASSERT_TRUE(Tap("WorldsPanel/Close"));
    EXPECT_EQ(Visible("WorldsPanel"), nullptr);
    // Closing the panel keeps the page chosen before, not the one the marker is on.
    EXPECT_NE(Visible(LevelId(1)), nullptr);
}

TEST_F(MapTest, PlayStartsTheLevelsSceneWithTheLevelCurrentAndTheProfileSaved) {
    struct Case {
        int level;
        const char* scene;
    };
    for (const Case& c : {Case{1, "LevelTemplate"}, Case{TUTORIAL_LEVEL, "Tutorial"}}) {
        SCOPED_TRACE(c.level);
        NewProfile();
        // Opens both levels of the loop, so the scene depends only on whether the level has a
        // tutorial step.
        WonUpTo(3);
        profile->SetEnergyAmount(1);
        loads.clear();
        events.Clear();
        // SaverAndLoader keeps its data between passes; without this the check at the end could
        // find the profile saved by the first pass.
        Oozeway::Logic::Services::SaverAndLoader::RemoveData(
            Oozeway::Logic::PlayerProfile::PLAYER_PROFILE_KEY);
        OpenMap();
        ASSERT_TRUE(Tap(LevelId(c.level)));
        ASSERT_TRUE(Tap(LevelStartPopup::PLAY_ID));
        EXPECT_EQ(events.Count("Play_lvl_button"), 1);
        EXPECT_EQ(events.Events().back(),
                  (SentEvent{"Play_lvl_button", "PressButton", std::to_string(c.level)}));
        EXPECT_TRUE(loads.empty()) << "the fade covers first";
        RunFade();
        // Compares the whole map of loads: the expected scene once, and the other one not at all.
        EXPECT_EQ(loads, (std::map<std::string, int>{{c.scene, 1}}));
        EXPECT_EQ(profile->CurrentLevelIndex(), c.level);
        EXPECT_EQ(profile->EnergyAmount(), 1) << "starting costs nothing";
        EXPECT_TRUE(Oozeway::Logic::Services::SaverAndLoader::HasData(
            Oozeway::Logic::PlayerProfile::PLAYER_PROFILE_KEY));
    }
}

TEST_F(MapTest, WithoutEnergyPlayOpensTheNoEnergyWindowWhichStartsTheLevelOnceThereIsEnergy) {
    profile->SetEnergyAmount(0);
    OpenMap();
    std::function<void()> onComplete;
    // The window's data passes by here when it is displayed, which gives the test the callback to
    // run later. The connection is declared after onComplete, which its lambda refers to, so it is
    // destroyed first.
    Platform::ScopedConnection displayed = Framekit::View::Displayer::Instance().DisplayTargetViewer.Connect(
        [&onComplete](const Framekit::View::DisplayTarget& target, Framekit::View::IViewerTarget*) {
            // The cast gives null for other kinds of targets, so those leave onComplete alone.
            if (auto* data = dynamic_cast<Oozeway::View::Gui::NotEnoughEnergyWindowData*>(target.Get())) {
                onComplete = data->OnComplete;
            }
        });
    ASSERT_TRUE(Tap(LevelId(1)));
    ASSERT_TRUE(Tap(LevelStartPopup::PLAY_ID));
    ASSERT_NE(Visible("NotEnoughEnergyWindow"), nullptr);
    EXPECT_NE(TextOf("NotEnoughEnergyWindow").find("+3 energy"), std::string::npos);
    EXPECT_NE(TextOf("NotEnoughEnergyWindow").find("900"), std::string::npos) << "the price";
    EXPECT_EQ(events.Count("Play_lvl_button"), 0);
    ASSERT_TRUE(Tap("NotEnoughEnergyWindow/Close"));
    EXPECT_EQ(Visible("NotEnoughEnergyWindow"), nullptr);
    RunFade();
    EXPECT_TRUE(loads.empty());
    // Still 0, so the refused start did not make level 1 current.
    EXPECT_EQ(profile->CurrentLevelIndex(), 0);

    // What the energy shop calls once the player has bought energy: the level starts.
    ASSERT_TRUE(onComplete);
    // Set before the callback, as the purchase would have done, since the start needs energy.
    profile->SetEnergyAmount(3);
    onComplete();
    RunFade();
    EXPECT_EQ(loads, (std::map<std::string, int>{{"LevelTemplate", 1}}));
    EXPECT_EQ(profile->CurrentLevelIndex(), 1);
}

TEST_F(MapTest, ThePopupCountsTheSweetsOfEachColourInTheLevelFile) {
    // Slimes and hints that name a colour are not sweets.
    auto level =
        Logic::LevelGeneration::LevelPicture::Parse("r.......\n........\n.b......\n........\n"
                                                    "R...b...\n........\n........\n..b.....\n....G..g");
    ASSERT_TRUE(level.Ok()) << level.ErrorMessage();
    // Names two colours, so counting words in the file's text instead of sweets would give wrong
    // numbers.
    level.Value().Hints.push_back({"Red left, then Blue down.", {}});
    ASSERT_TRUE(Oozeway::Logic::Services::SaverAndLoader::SaveToData("Level1", level.Value().ToJson()));
    // Valid JSON whose FieldItems is a number, which makes reading the level fail and leads to the
    // warning checked below.
    ASSERT_TRUE(Oozeway::Logic::Services::SaverAndLoader::SaveToData("Level3", "{\"FieldItems\": 7}"));
    profile->LevelsManager().LevelComplete(2, 2, 10);
    // Opens levels 1 to 3, so each of the popups below can be reached.
    profile->SetLastLevelIndex(2);
    OpenMap();
    // Lists only the colours on show; a colour without sweets is missing from the map and does not
    // appear as "0".
    auto shown = [this] {
        std::map<std::string, std::string> counts;
        for (const char* colour : {"Red", "Green", "Blue", "Yellow"}) {
            if (Platform::SceneObject* view = Visible(std::string("LevelStartPopup/") + colour)) {
                counts[colour] = Platform::WidgetFinder(Engine()).Describe(*view).text;
            }
        }
        return counts;
    };
    ASSERT_TRUE(Tap(LevelId(1)));
    // Small letters are sweets: one r, one g and three b. The capital R and G are slimes, and
    // there is no yellow.
    EXPECT_EQ(shown(), (std::map<std::string, std::string>{{"Red", "1"}, {"Green", "1"}, {"Blue", "3"}}));

    // Without a level file, or with one that cannot be read, no colour shows; the rest of the popup works.
    for (int other : {2, 3}) {
        // Closes the popup of the level before, so that what is read next belongs to this one.
        ASSERT_TRUE(Tap(LevelStartPopup::CLOSE_ID));
        ASSERT_TRUE(Tap(LevelId(other)));
        EXPECT_TRUE(shown().empty()) << other;
        EXPECT_NE(Visible(LevelStartPopup::PLAY_ID), nullptr);
    }
    bool warned = false;
    for (const auto& entry : log.Entries()) {
        warned = warned || (entry.type == Platform::LogType::Warning &&
                            entry.message.starts_with("LevelStartPopup: Level3.json cannot be read: "));
    }
    EXPECT_TRUE(warned);
    // The best stars are those won on the level (two on level 2).
    ASSERT_TRUE(Tap(LevelStartPopup::CLOSE_ID));
    ASSERT_TRUE(Tap(LevelId(2)));
    int stars = 0;
    for (Platform::Image* star : Widget("Stars").GetComponentsInChildren<Platform::Image>(false)) {
        // Adds 1 for each image that has the won star's sprite and 0 for the others.
        stars += star->SpritePath() == "Star/star";
    }
    EXPECT_EQ(stars, 2);
}

TEST_F(MapTest, TheBackKeyReloadsTheMap) {
    OpenMap();
    int loaded = 0;
    // Attached after OpenMap, so the first load is not counted and the total below is the reload
    // alone.
    Engine().Scenes().SceneLoaded +=
        [&loaded](const Platform::SceneInfo& scene) { loaded += scene.name == "Map"; };
    ASSERT_TRUE(Tap(LevelId(1)));
    // Pressed with the popup open: the key does not just close it but loads the scene anew.
    host->PressBack();
    host->RunFrame();
    RunFade();
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(Visible(LevelStartPopup::ID), nullptr) << "a fresh map";
    EXPECT_NE(Visible("Map"), nullptr);
}

TEST_F(MapTest, TheCountersShowTheProfilesEnergyAndTheFirstBalance) {
    // Set before the map opens, so the counter has the balance to show from its first frame.
    Data::DataHelper::GlobalData()->SetVirtualCurrency(
        Data::CurrencyList{Economics::EconomicsHelper::CreateCurrency("SC", 1250)});
    profile->SetEnergyAmount(3);
    OpenMap();
    EXPECT_EQ(TextOf("CoinCounter"), "1250");
    EXPECT_EQ(TextOf("EnergyCounter"), "3");
}

TEST_F(MapTest, PastLevelThirteenTheMapAsksOnceForARating) {
    using Tartlings::Logic::RateWindow;
    // Undoes the answer that SetUp stored, which keeps the window away from the other tests.
    Oozeway::Logic::Services::SaverAndLoader::Save(RateWindow::RATE_US_KEY, 0);
    WonUpTo(RateWindow::LEVELS_BEFORE_ASKING + 1);
    OpenMap();
    ASSERT_NE(Visible("RateWindow"), nullptr);
    ASSERT_TRUE(Tap("RateWindow/Later"));
    EXPECT_EQ(Visible("RateWindow"), nullptr);
    // The same profile again: "Later" already counts as an answer, so the question does not
    // return.
    OpenMap();
    EXPECT_EQ(Visible("RateWindow"), nullptr);
    // With 13 as the limit, 14 levels are won and level 15 is the newest open one. Its popup shows
    // that nothing covers the map any more.
    EXPECT_TRUE(Tap(LevelId(RateWindow::LEVELS_BEFORE_ASKING + 2)));
    EXPECT_NE(Visible(LevelStartPopup::ID), nullptr);
}
