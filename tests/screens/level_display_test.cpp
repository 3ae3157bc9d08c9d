/*
 * Plays the level scene without a display and compares what its controls show with the profile and
 * the controller. Open builds the same small field under a chosen level number, so differences
 * between runs come from that number, the limits and the profile. Taps, swipes and the back key
 * drive the scene, and widgets are looked up by id after the frames have run. Some tests also pin
 * the clock or set the coin balance directly, so the expected text is exact.
 */
#include "framework/analytics/events_controller.h"
#include "gameplay/boosters/destroyer_slime_creator.h"
#include "gameplay/elements/exit.h"
#include "gameplay/play/level_scene.h"
#include "platform/ads/mobile_ads.h"
#include "platform/core/date_time.h"
#include "platform/render/canvas.h"
#include "progress/economics/economics_helper.h"
#include "screens/display/not_enough_boosters_window.h"
#include "tests/screens/level_display_fixture.h"

namespace OL = Oozeway::Logic;
using Platform::SceneObject;

using LevelDisplayTest = Oozeway::Testing::LevelDisplayTest;

TEST_F(LevelDisplayTest, TheUndoControlAppearsFromLevelFourWhileThereIsAStepToUndo) {
    // Level 3 lies just below the unlock level and 4 is on it. The loop ends on 4, and the checks
    // after it go on with that level and its one step.
    for (int level : {3, 4}) {
        SCOPED_TRACE(level);
        Open(level);
        EXPECT_EQ(TextOf("LevelLabel"), "lvl " + std::to_string(level));
        EXPECT_EQ(Visible("Undo"), nullptr) << "nothing to undo yet";
        StepRight();
        ASSERT_EQ(Steps(), 1);
        EXPECT_EQ(Visible("Undo") != nullptr, level >= OL::LevelController::UNDO_UNLOCK_LEVEL);
    }
    EXPECT_EQ(TextOf("Undo"), "5") << "a new profile's undo moves";
    // Starts after the step, so the exact comparison below covers the press alone.
    EventsCapture events;
    Tap("Undo");
    EXPECT_EQ(events.Events(), (std::vector<SentEvent>{{"Button_backturn", "Level", "4"}}));
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(profile->UndoAmount(), 4);
    EXPECT_EQ(Visible("Undo"), nullptr) << "hidden again once the last step is undone";
    // The control is hidden without a step, so another one is needed to read the reduced amount
    // from it.
    StepRight();
    EXPECT_EQ(TextOf("Undo"), "4");
}

TEST_F(LevelDisplayTest, OnlyTheFirstLevelWithUndoDrawsTheEyeToItUntilItIsPressed) {
    for (int level : {4, 5}) {
        SCOPED_TRACE(level);
        Open(level);
        StepRight();
        // Looked up among inactive objects too, because the ring also exists on level 5, merely
        // switched off. Visible could not tell that from a missing ring.
        SceneObject* ring = host->GetEngine().FindIncludingInactive("FirstTime");
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->ActiveInHierarchy(), level == 4);
    }
    // A fresh level 4, as the loop ended on level 5.
    Open(4);
    StepRight();
    Tap("Undo");
    // Brings the Undo control back, so that the ring's absence is due to the press and not to a
    // hidden control.
    StepRight();
    EXPECT_EQ(Visible("FirstTime"), nullptr) << "shrunk away for good";
}

TEST_F(LevelDisplayTest, WithoutUndoMovesTheControlOpensTheBoostersWindowAndUndoesNothing) {
    Open(4);
    profile->SetUndoAmount(0);
    StepRight();
    EventsCapture events;
    Tap("Undo");
    EXPECT_EQ(events.Events(), (std::vector<SentEvent>{{"Backturn_buy_attempt", "Level", "4"}}));
    EXPECT_NE(Visible("NotEnoughBoostersWindow"), nullptr);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(TextOf("Undo"), "0");
    // Moves bought elsewhere show on the control at once.
    profile->SetUndoAmount(5);
    // Raised by hand in place of a purchase. No frame runs before the next check, so the text has
    // to change during the call itself.
    Oozeway::View::Gui::NotEnoughBoostersWindow::PurchaseComplete()();
    EXPECT_EQ(TextOf("Undo"), "5");
    Tap("NotEnoughBoostersWindow/Close");
    EXPECT_EQ(Visible("NotEnoughBoostersWindow"), nullptr);
    EXPECT_EQ(Steps(), 1);
}

TEST_F(LevelDisplayTest, TheBackKeyUndoesOnEveryLevelWithoutAnUndoMoveAndNotWhilePausedOrOver) {
    // Level 1 is below the unlock level of the Undo control, yet the back key must work there.
    Open(1);
    StepRight();
    Back();
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(profile->UndoAmount(), 5) << "the back key spends no undo move";

    StepRight();
    Tap("Pause");
    EXPECT_TRUE(session->Controller().IsPaused());
    EXPECT_NE(Visible("PauseWindow"), nullptr);
    Back();
    EXPECT_EQ(Visible("PauseWindow"), nullptr) << "the back key resumes the pause window";
    EXPECT_FALSE(session->Controller().IsPaused());
    EXPECT_EQ(Steps(), 1) << "and undoes nothing";
    Tap("Pause");
    // Resumed by the button this time, so the back key that follows meets a running level and has
    // no window to close.
    Tap("PauseWindow/Resume");
    Back();
    EXPECT_EQ(Steps(), 1) << "the first back key after a pause does nothing";
    Back();
    EXPECT_EQ(Steps(), 0) << "the next one undoes again";

    Open(1, 1); // the first step reaches the step limit
    StepRight();
    ASSERT_TRUE(session->Controller().IsLost());
    Back();
    EXPECT_EQ(Steps(), 1) << "a lost level keeps its steps";
    // Proves that the button still takes presses, so the missing pause below comes from the
    // level's state and not from a blocked tap.
    ASSERT_TRUE(Platform::WidgetFinder(host->GetEngine()).Describe(*Visible("Pause")).interactable)
        << "before the lose window covers it";
    Tap("Pause");
    EXPECT_FALSE(session->Controller().IsPaused()) << "a level that is over does not pause";
}

TEST_F(LevelDisplayTest, ControlsAreThumbSizedAndNothingCoversTheFieldOrTheBannersStrip) {
    // Both limits are set so that the step and time counters appear; one step then leaves 19 of
    // 20.
    Open(4, 20, 60);
    StepRight();
    constexpr float screenHeight = static_cast<float>(Platform::Screen::Height());
    // The field is 8 by 9 cells of 80, hence 640 by 720. Its origin is measured from the top of
    // the screen while widget rectangles count upwards, so the lower edge is the height minus the
    // origin minus 720.
    const Platform::Rect field{40, screenHeight - Oozeway::Play::LevelScene::FIELD_ORIGIN.y - 720, 640, 720};
    const float stripTop = screenHeight - Platform::Ads::BANNER_STRIP_HEIGHT;
    for (const char* id : {"Pause", "EnergyCounter", "LevelLabel", "StepsCounter", "TimeCounter", "StarsView",
                           "Undo", "Hint", "Destroyer"}) {
        EXPECT_NE(Visible(id), nullptr) << id;
    }
    EXPECT_EQ(TextOf("StepsCounter"), "19");
    // Cut down to whole seconds, so 59.9 left reads as 59.
    EXPECT_EQ(TextOf("TimeCounter"),
              std::to_string(static_cast<int>(session->Controller().GetTimer().TimeLeft())));
    for (const Platform::WidgetInfo& widget : Platform::WidgetFinder(host->GetEngine()).Widgets()) {
        SCOPED_TRACE(widget.id);
        const Platform::Rect& r = widget.screenRect;
        // Strict comparisons let a widget touch the field's edge; only a shared area counts as
        // covering.
        bool overField = r.x < field.x + field.width && field.x < r.x + r.width &&
                         r.y < field.y + field.height && field.y < r.y + r.height;
        EXPECT_FALSE(overField);
        EXPECT_LE(r.y + r.height, stripTop) << "the banner would cover it";
        // The smallest size applies to what can be pressed; plain labels may be smaller.
        if (widget.interactable) {
            EXPECT_GE(r.width, 96);
            EXPECT_GE(r.height, 96);
        }
    }
}

TEST_F(LevelDisplayTest, AColourCountShowsAtOnceAndDropsWhenTheEatenSweetHasFlownToIt) {
    Open(1);
    EXPECT_EQ(TextOf("SweetRed"), "1") << "counted at the start, nothing to wait for";
    EXPECT_EQ(Visible("SweetBlue"), nullptr) << "the level has no blue";
    // Slides red to (6, 4), beside the wall at (7, 4) and in the same column as the red exit at
    // (6, 0).
    StepRight();
    bool eaten = false;
    Platform::ScopedConnection heard =
        session->Controller().SweetsChanged.Connect(Platform::Delegate<void(OL::Slimes::SlimeColor, int)>(
            [&](OL::Slimes::SlimeColor, int) { eaten = true; }));
    // Swiped by hand instead of through the session, so the frames can be stopped at the moment
    // the sweet is eaten. The touch ends 60 lower, which sends the slime down to the exit.
    Platform::Vector2 from = Oozeway::Play::LevelScene::CellCentre(6, 4);
    host->TouchDown(0, from);
    host->RunFrame();
    host->TouchUp(0, from + Platform::Vector2{0, -60});
    ASSERT_TRUE(host->RunUntil([&] { return eaten; }, 120));
    // Stops 0.1 seconds before the landing; the 0.2 seconds run later end 0.1 after it.
    host->RunSeconds(OL::GameField::Exit::FLY_SECONDS - 0.1);
    EXPECT_EQ(TextOf("SweetRed"), "1") << "the sweet is still on its way";
    host->RunSeconds(0.2);
    EXPECT_EQ(TextOf("SweetRed"), "") << "landed";
}

TEST_F(LevelDisplayTest, TheEnergyWithItsCountdownAndTheCoinsAreThePlayers) {
    using namespace std::chrono;
    // With the clock pinned, the countdown changes only when the test moves it.
    Platform::Clock::TimePoint now = sys_days(year(2024) / 3 / 7);
    Platform::Clock::Pin(now);
    auto player = std::make_shared<OL::PlayerProfile>();
    player->SetEnergyAmount(3);
    // The last restore was 10:05 ago, and a countdown from 60:00 then shows 49:55.
    player->SetLastEnergyRestoreTime(now - minutes(10) - seconds(5));
    Open(4, 0, 0, player);
    EXPECT_EQ(TextOf("Energy"), "3 49:55");
    host->RunSeconds(1);
    EXPECT_EQ(TextOf("Energy"), "3 49:55") << "the wall clock stood still";
    Platform::Clock::Pin(now + seconds(5));
    host->RunFrame();
    EXPECT_EQ(TextOf("Energy"), "3 49:50");
    // Open keeps the given profile, so this changes the same player. Five is the full amount, and
    // the countdown gives way to a word.
    profile->SetEnergyAmount(5);
    host->RunFrame();
    EXPECT_EQ(TextOf("Energy"), "5 Full");
    // The pin is set through a static function and would otherwise hold for later tests.
    Platform::Clock::Unpin();

    // Sets the balance the game remembers, so no backend is needed here.
    Economics::EconomicsHelper::ReplaceVirtualCurrency({{"SC", 1250}});
    host->RunFrame();
    EXPECT_EQ(TextOf("CoinCounter"), "1250") << "the balance the backend last reported";
}

TEST_F(LevelDisplayTest, TheDestroyerControlOffersTheFreeUseOnceThenTellsItHasRunOut) {
    Open(4);
    EXPECT_EQ(TextOf("Destroyer"), "1") << "a new player's free destroyer";
    Tap("Destroyer");
    auto* creator = host->GetEngine().FindObjectOfType<OL::DestroyerSlimeCreator>();
    ASSERT_TRUE(creator->IsCreatorActive());
    // The free use is marked as soon as the control is armed, yet the count stays at 1 until a
    // destroyer is placed, which is why disarming and arming again works.
    EXPECT_TRUE(profile->FreeDestroyerSlimeUsed());
    Tap("Destroyer");
    EXPECT_FALSE(creator->IsCreatorActive()) << "a second press disarms it";
    Tap("Destroyer");
    // A free cell of the picture. Touch down and up at the same point make a tap and not a swipe.
    Platform::Vector2 cell = Oozeway::Play::LevelScene::CellCentre(5, 2);
    host->TouchDown(0, cell);
    host->RunFrame();
    host->TouchUp(0, cell);
    host->RunFrames(2);
    EXPECT_EQ(TextOf("Destroyer"), "0") << "the destroyer on the field spent the use";
    EXPECT_EQ(Visible("OutOfPanel"), nullptr);
    Tap("Destroyer");
    EXPECT_NE(Visible("OutOfPanel"), nullptr);
    EXPECT_FALSE(creator->IsCreatorActive());
}

TEST_F(LevelDisplayTest, ALevelFilePlayedWithoutAPlayerShowsNoEnergyOrCoins) {
    // Built by hand, since Open would register a profile and this test needs the scene without
    // one.
    host = std::make_unique<Platform::HeadlessHost>();
    auto data = ::Logic::LevelGeneration::LevelPicture::Parse(Oozeway::Testing::TWO_COLOURS);
    session = std::make_unique<Oozeway::Play::PlaySession>(*host, data.Value(),
                                                           &Oozeway::Screens::LevelTemplateScene::Open);
    EXPECT_EQ(TextOf("LevelLabel"), "Level");
    EXPECT_EQ(Visible("Energy"), nullptr);
    EXPECT_EQ(Visible("Coins"), nullptr);
}
