/*
 * Pages through the sketches with a single index. NextSketch reports the page being left,
 * advances, and then either redraws through ShowSketch or raises Completed. Reports number the
 * pages from 1, while the index starts at 0, and they read the level afresh from the profile.
 */
#include "screens/tutorial/tutorial_step.h"

#include "framework/analytics/events_controller.h"
#include "framework/services/container.h"
#include "gameplay/input/swipe_manager.h"
#include "progress/logic/player_profile.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>

namespace Tartlings::Logic {
namespace {

using Framekit::Services::Container;

/// The levels whose leaving of the first page has an event of its own, "Lvl{N}_tut_phase2".
constexpr std::array<std::int32_t, 3> PHASE_TWO_LEVELS{1, 3, 10};

std::int32_t CurrentLevel() {
    auto profile = Container::Get<Oozeway::Logic::PlayerProfile>(nullptr);
    return profile ? profile->CurrentLevelIndex() : 0;
}

} // namespace

void TutorialStep::Awake() {
    currentSketchIndex = 0;
    ShowSketch();
}

void TutorialStep::Start() {
    // Without a registered SwipeManager the step still pages normally; only the swipe reports are
    // absent.
    if (auto swipes = Container::Get<::Logic::SwipeManager>(nullptr)) {
        swiped = swipes->Swiped.Connect({this, &TutorialStep::OnSwiped});
    }
}

void TutorialStep::NextSketch() {
    std::int32_t level = CurrentLevel();
    std::string levelText = std::to_string(level);
    std::string phase = std::to_string(currentSketchIndex + 1);
    EventsController::SendEvent("Tutorial_tap", {{"Level", levelText}, {"Phase", phase}});
    // Level 3 on its first page sends Tutorial_tap with Phase 1 and then Lvl3_tut_phase2; level 2
    // sends only the tap event.
    if (currentSketchIndex == 0 &&
        std::find(PHASE_TWO_LEVELS.begin(), PHASE_TWO_LEVELS.end(), level) != PHASE_TWO_LEVELS.end()) {
        EventsController::SendEvent(fmt::format("Lvl{0}_tut_phase2", level), "Level", levelText);
    }
    ++currentSketchIndex;
    if (currentSketchIndex < static_cast<std::int32_t>(sketches.size())) {
        ShowSketch();
    } else {
        // Three sketches take the index through 0, 1 and 2 to 3 here. ShowSketch is not called, so
        // the last page stays visible until a listener changes the scene.
        Completed();
    }
}

void TutorialStep::ShowSketch() {
    // Hiding every page first makes the result independent of which pages were active before.
    for (const auto& sketch : sketches) {
        if (sketch) {
            sketch->SetActive(false);
        }
    }
    if (currentSketchIndex < static_cast<std::int32_t>(sketches.size()) && sketches[currentSketchIndex]) {
        sketches[currentSketchIndex]->SetActive(true);
    }
}

void TutorialStep::OnSwiped(Platform::Vector2, Platform::Vector2) {
    std::string level = std::to_string(CurrentLevel());
    std::string phase = std::to_string(currentSketchIndex + 1);
    EventsController::SendEvent("Tutorial_swipe", {{"Level", level}, {"Phase", phase}});
}

} // namespace Tartlings::Logic
