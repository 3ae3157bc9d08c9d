/*
 * Puts the out-of panel and the choice window over a level and judges them by their visible text,
 * the answers they call and whether they close. Play comes first in each test, and a frame is run
 * after each display before the text is read.
 */
#include "framework/view/displayer.h"
#include "platform/scene/scene_object.h"
#include "screens/handlers/info_panel.h"
#include "screens/handlers/out_of_panel.h"
#include "screens/windows/choice_window.h"
#include "tests/screens/windows_fixture.h"

using Oozeway::Logic::OutOfPanel;
using Oozeway::View::Gui::ChoiceWindow;
using Oozeway::View::Gui::ChoiceWindowData;

TEST_F(WindowsTest, TheOutOfPanelShowsExactlyTheContentOfWhatRanOutAndStaysTheOnlyOne) {
    Play();
    OutOfPanel* panel = OutOfPanel::Inastance();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(Visible(OutOfPanel::ID));
    struct Case {
        void (OutOfPanel::*ran)();
        const char* text;
    };
    // The whole text is compared below, so content left over from the case before would show up as
    // extra words.
    const Case cases[] = {{&OutOfPanel::HintsEnded, "No hints left"},
                          {&OutOfPanel::UndoEnded, "No undo moves left"},
                          {&OutOfPanel::SlimeEnded, "No destroyer slimes left"},
                          {&OutOfPanel::EnergyEnded, "No energy left"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        (panel->*c.ran)();
        host->RunFrame();
        EXPECT_EQ(TextOf(OutOfPanel::ID), std::string("Oops! ") + c.text + " OK")
            << "one content and the close control";
        ASSERT_TRUE(Tap(OutOfPanel::CLOSE_ID));
        EXPECT_FALSE(Visible(OutOfPanel::ID));
    }
    // With its undo entry empty, the panel must still show the slime content.
    panel->undoObj = {}; // a content the scene does not have
    panel->SlimeEnded();
    host->RunFrame();
    EXPECT_EQ(TextOf(OutOfPanel::ID), "Oops! No destroyer slimes left OK");

    // The frame lets the newcomer find the panel already there and remove itself; the first one
    // stays the instance.
    Engine().CreateObject("Another").AddComponent<OutOfPanel>();
    host->RunFrame();
    EXPECT_EQ(OutOfPanel::Inastance(), panel);
    EXPECT_EQ(Engine().FindObjectsOfType<OutOfPanel>().size(), 1u) << "the second one removed itself";
}

TEST_F(WindowsTest, TheChoiceWindowCallsTheChosenAnswerOnceAndCloses) {
    Play();
    // Counted across both turns of the loop: one each at the end means that neither control called
    // the other's answer as well, nor its own twice.
    int ok = 0;
    int cancel = 0;
    for (const char* control : {ChoiceWindow::OK_ID, ChoiceWindow::CANCEL_ID}) {
        Framekit::View::Displayer::Instance().Display(std::make_shared<ChoiceWindowData>(
            "Leave the level?", [&] { ++ok; }, [&] { ++cancel; }));
        host->RunFrame();
        EXPECT_NE(TextOf(ChoiceWindow::ID).find("Leave the level?"), std::string::npos);
        ASSERT_TRUE(Tap(control));
        EXPECT_FALSE(Visible(ChoiceWindow::ID));
    }
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(cancel, 1);
    Framekit::View::Displayer::Instance().Display(
        std::make_shared<ChoiceWindowData>("No answers", nullptr, nullptr));
    host->RunFrame();
    ASSERT_TRUE(Tap(ChoiceWindow::OK_ID));
    EXPECT_FALSE(Visible(ChoiceWindow::ID)) << "without a callback the answer only closes";
}
