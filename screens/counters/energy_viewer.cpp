/*
 * Turns the profile's last restore time and the UTC clock into a countdown beside the energy
 * count. Show and the per-frame Update share DoUpdate, which either redraws or, once the countdown
 * has passed zero, requests a restore and leaves both texts as they were.
 */
#include "screens/counters/energy_viewer.h"

#include "framework/services/container.h"
#include "platform/ui/kit.h"

#include <chrono>
#include <fmt/format.h>

namespace Oozeway::View::Gui {

EnergyViewer& EnergyViewer::Build(Platform::Transform& parent, const Platform::RectLayout& place) {
    using namespace Platform::Kit;
    Platform::SceneObject& pill = Panel(parent, "Energy", place, "UI/counter");
    Picture(pill.GetTransform(), "Icons/Molniya", At(Anchor::Left, {34, 0}, {60, 60}));
    auto& viewer = pill.AddComponent<EnergyViewer>();
    viewer.energyText = Counter(pill.GetTransform(), COUNTER_ID, At(Anchor::Left, {100, 0}, {64, 60}), 38);
    viewer.energyTimer = Label(pill.GetTransform(), "", At(Anchor::Right, {-58, 0}, {100, 50}), 28);
    return viewer;
}

void EnergyViewer::Show(Logic::PlayerProfile* profile) {
    BaseTargetViewer::Show(profile);
    DoUpdate();
}

void EnergyViewer::Update() {
    DoUpdate();
}

void EnergyViewer::DoUpdate() {
    Logic::PlayerProfile* profile = Target();
    if (!profile || !energyTimer) {
        return;
    }
    using namespace std::chrono;
    auto restore = seconds(static_cast<int>(Logic::PlayerProfile::RESTORE_TIME));
    auto span = profile->LastEnergyRestoreTime() + restore - Platform::Clock::UtcNow();
    // Exactly zero still counts as time left and draws 00:00. This check precedes the full-energy
    // one, so a due restore is requested even when the energy is full.
    if (span < span.zero()) {
        // The restore restarts the clock; the next frame shows its result.
        if (auto shared = Framekit::Services::Container::Get<Logic::PlayerProfile>()) {
            shared->UpdateEnergy();
        }
        return;
    }
    int energy = profile->EnergyAmount();
    if (Platform::Kit::CounterText* counter = energyText.Get()) {
        // Set before the full-energy return, so the number is refreshed in both cases.
        counter->SetValue(energy);
    }
    if (energy >= Logic::PlayerProfile::FULL_ENERGY) {
        energyTimer->SetText(FULL_TEXT);
        return;
    }
    // Whole minutes, so that a fresh restore reads 60:00 rather than an hour's 00:00.
    auto left = duration_cast<seconds>(span).count();
    // With 754 seconds left this gives 754 / 60 = 12 and 754 % 60 = 34, so "12:34"; the cast above
    // drops fractions of a second.
    energyTimer->SetText(fmt::format("{0:02}:{1:02}", left / 60, left % 60));
}

} // namespace Oozeway::View::Gui
