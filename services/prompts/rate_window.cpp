/*
 * Decides, when its object starts, whether the rating prompt appears, and closes it for good on an
 * answer. Start makes sure the stored flag exists and then shows or hides the window. The four
 * button handlers all end in Answer, which sets the flag to 1 and hides the window, so a later
 * ShouldAsk returns false.
 */
#include "services/prompts/rate_window.h"

#include "framework/analytics/analytics_sender.h"
#include "framework/analytics/events_controller.h"
#include "framework/services/container.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "progress/logic/player_profile.h"
#include "progress/logic/services/saver_and_loader.h"
#include "services/prompts/store_page.h"

namespace Tartlings::Logic {

using Oozeway::Logic::Services::SaverAndLoader;

namespace {

int CurrentLevel() {
    using Framekit::Services::Container;
    return Container::Contains<Oozeway::Logic::PlayerProfile>()
               ? Container::Get<Oozeway::Logic::PlayerProfile>()->CurrentLevelIndex()
               : 0;
}

} // namespace

bool RateWindow::ShouldAsk() {
    using Framekit::Services::Container;
    if (!Container::Contains<Oozeway::Logic::PlayerProfile>()) {
        return false;
    }
    // The comparison is strict: a LastLevelIndex of 13 does not ask, 14 does while the flag is 0.
    return Container::Get<Oozeway::Logic::PlayerProfile>()->LastLevelIndex() > LEVELS_BEFORE_ASKING &&
           SaverAndLoader::Load(RATE_US_KEY, 0) == 0;
}

void RateWindow::Start() {
    if (!SaverAndLoader::HasData(RATE_US_KEY)) {
        SaverAndLoader::Save(RATE_US_KEY, 0);
    }
    if (ShouldAsk()) {
        Show();
        EventsController::SendEvent("Rate_us", "Level", std::to_string(CurrentLevel()));
    } else {
        Hide();
    }
}

void RateWindow::OnBadButtonClicked() {
    Answer(Rates::Bad);
}

void RateWindow::OnAvarangeButtonClicked() {
    Answer(Rates::Avarange);
}

void RateWindow::OnGoodButtonClicked() {
    Platform::Application::OpenURL(StorePage::Address());
    Answer(Rates::Good);
}

void RateWindow::OnLaterButtonClicked() {
    Answer(std::nullopt);
}

void RateWindow::Answer(std::optional<Rates> rating) {
    // Stored before the rating is looked at, so Later, which passes none, also ends the asking but
    // sends no rating event.
    SaverAndLoader::Save(RATE_US_KEY, 1);
    if (rating) {
        Oozeway::Anallytic::AnalyticsSender::LogEvent(
            Oozeway::Anallytic::AnalyticsEventsNames::RateUs,
            std::vector<std::string>{"Rating", std::string(Platform::EnumToString(*rating))});
        Platform::Log::Info("RateWindow: rated " + std::string(Platform::EnumToString(*rating)));
    }
    Hide();
}

} // namespace Tartlings::Logic
