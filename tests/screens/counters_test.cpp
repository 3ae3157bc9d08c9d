/*
 * Drives the coin and energy counters on a headless host and reads back the text they display. The
 * fixture points the saves at a temporary folder, clears the service container and pins the clock
 * before a test, and undoes this afterwards. A test changes a currency or the player profile, runs
 * a frame where the widget needs one to catch up, then finds the counter by its id. The pinned
 * clock lets the countdown be compared with exact strings.
 */
#include "framework/services/container.h"
#include "platform/core/date_time.h"
#include "platform/host/headless_host.h"
#include "platform/storage/persistent_data.h"
#include "platform/ui/kit.h"
#include "platform/ui/widget_finder.h"
#include "progress/data/data_holder_context.h"
#include "progress/economics/economics_helper.h"
#include "screens/counters/currency_viewer.h"
#include "screens/counters/energy_viewer.h"
#include "tests/testing/temp_dir.h"

#include <chrono>
#include <gtest/gtest.h>

using Oozeway::View::Gui::CurrencyViewer;
using Oozeway::View::Gui::EnergyViewer;

namespace {

/// A screen canvas on a headless host with its own data folder (the profile saves), an empty Container
/// and the wall clock pinned.
struct CountersTest : ::testing::Test {
    Oozeway::Testing::TempDir directory;
    Platform::HeadlessHost host;
    // Taken from the host's engine, so it must stay declared after `host`: members are initialised
    // in declaration order.
    Platform::Transform& screen = Platform::Kit::ScreenCanvas(host.GetEngine()).GetTransform();
    Platform::Clock::TimePoint now = std::chrono::sys_days(std::chrono::year(2024) / 3 / 7);

    void SetUp() override {
        Platform::PersistentData::SetDirectory(directory.Path().string());
        Framekit::Services::Container::Clear();
        Platform::Clock::Pin(now);
    }
    void TearDown() override {
        Framekit::Services::Container::Clear();
        Platform::Clock::Unpin();
        Platform::PersistentData::Reset();
    }
    // A failed lookup returns its error message as the text, so a missing widget shows its cause
    // in the failed comparison.
    std::string TextOf(const char* id) {
        auto found = Platform::WidgetFinder(host.GetEngine()).Find(id);
        return found.Ok() ? found.Value().text : found.ErrorMessage();
    }
};

} // namespace

TEST_F(CountersTest, TheCoinCounterFollowsItsCurrencyAndEveryBalanceRefresh) {
    auto global = Data::DataHelper::GlobalData();
    global->SetVirtualCurrency(Data::CurrencyList{Economics::EconomicsHelper::CreateCurrency("SC", 1250),
                                                  Economics::EconomicsHelper::CreateCurrency("HC", 7)});
    CurrencyViewer& viewer =
        CurrencyViewer::Build(screen, Platform::Kit::At(Platform::Kit::Anchor::Top, {0, 60}, {220, 72}));
    host.RunFrame();
    viewer.ShowFirstCurrency();
    EXPECT_EQ(TextOf(CurrencyViewer::COUNTER_ID), "1250");
    // This shared pointer keeps the first currency alive after the refresh below drops it from the
    // list, so it can still be changed then.
    std::shared_ptr<Economics::ICurrency> first = global->VirtualCurrency()->front();
    // No frame runs before the check, so the counter has to react to the change itself: 1250 + 50
    // = 1300.
    first->Increase(50);
    EXPECT_EQ(TextOf(CurrencyViewer::COUNTER_ID), "1300");

    // A refresh replaces the list: the counter moves to the new first currency and leaves the old one.
    Economics::EconomicsHelper::ReplaceVirtualCurrency({{"SC", 900}});
    host.RunFrame();
    EXPECT_EQ(TextOf(CurrencyViewer::COUNTER_ID), "900");
    // The old currency goes to 1301; a counter still listening to it would no longer read 900.
    first->Increase(1);
    EXPECT_EQ(TextOf(CurrencyViewer::COUNTER_ID), "900");

    // Shown with a currency of its own it stops following the list; an empty code leaves the code text.
    Platform::Text& code = Platform::Kit::Label(viewer.GetTransform(), "coins", Platform::Kit::Fill(), 20);
    viewer.currencyCode = Platform::Ref<Platform::Text>(code);
    auto own = Economics::EconomicsHelper::CreateCurrency("", 5);
    viewer.Show(own.get());
    Economics::EconomicsHelper::ReplaceVirtualCurrency({{"SC", 1}});
    host.RunFrame();
    EXPECT_EQ(TextOf(CurrencyViewer::COUNTER_ID), "5");
    EXPECT_EQ(code.GetText(), "coins");
    viewer.Show(global->VirtualCurrency()->front().get());
    EXPECT_EQ(code.GetText(), "SC");
    viewer.Hide();
}

TEST_F(CountersTest, TheEnergyCounterShowsTheAmountAndTheTimeToTheNextPoint) {
    using namespace std::chrono;
    struct Case {
        int energy;
        seconds sinceRestore;
        const char* amount;
        const char* timer;
    };
    EnergyViewer& viewer =
        EnergyViewer::Build(screen, Platform::Kit::At(Platform::Kit::Anchor::Top, {0, 60}, {240, 72}));
    host.RunFrame();
    // A point takes 60 minutes: 10:05 after the last restore leaves 49:55. After 60:01 one point
    // is due, so 2 becomes 3, and the countdown starts again at 60:00 without taking off the odd
    // second.
    for (const Case& c :
         {Case{5, seconds(0), "5", "Full"}, Case{3, minutes(10) + seconds(5), "3", "49:55"},
          Case{0, seconds(0), "0", "60:00"}, Case{2, minutes(60) + seconds(1), "3", "60:00"}}) {
        SCOPED_TRACE(c.timer);
        auto profile = std::make_shared<Oozeway::Logic::PlayerProfile>();
        profile->SetEnergyAmount(c.energy);
        profile->SetLastEnergyRestoreTime(now - c.sinceRestore);
        Framekit::Services::Container::AddOrReplace(profile);
        viewer.Show(profile.get());
        host.RunFrame(); // a restore that fell due is made, and shown a frame later
        EXPECT_EQ(TextOf(EnergyViewer::COUNTER_ID), c.amount);
        EXPECT_EQ(viewer.energyTimer->GetText(), c.timer);
        // The viewer was given a bare pointer, so it lets go of this profile before the next case
        // replaces it in the container.
        viewer.Hide();
    }
}
