#pragma once

#include "framework/view/viewer.h"
#include "platform/render/text.h"
#include "platform/ui/counter_text.h"
#include "platform/ui/place.h"
#include "progress/logic/player_profile.h"

namespace Oozeway::View::Gui {

/// The energy counter: the profile's energy points, and beside them the time to the next restore
/// ("mm:ss", or "Full" from 5 points on). Shown when the profile is displayed; while shown it checks
/// every frame, and once the restore moment has passed it runs the profile's restore instead of
/// redrawing. Main thread only.
class EnergyViewer : public Framekit::View::BaseTargetViewer<Logic::PlayerProfile> {
public:
    /// The automation id of the counter the builder makes.
    static constexpr const char* COUNTER_ID = "EnergyCounter";
    /// What the timer shows while the energy is above 4.
    static constexpr const char* FULL_TEXT = "Full";

    Platform::Ref<Platform::Kit::CounterText> energyText;
    Platform::Ref<Platform::Text> energyTimer;

    /// An energy pill at `place` under `parent` (about 240 × 72): the energy picture, the counter
    /// "EnergyCounter" and the timer.
    static EnergyViewer& Build(Platform::Transform& parent, const Platform::RectLayout& place);

    using BaseTargetViewer<Logic::PlayerProfile>::Show;
    void Show(Logic::PlayerProfile* profile) override;
    /// Redraws from the shown profile and the UTC clock; nothing without a profile or a timer text.
    void DoUpdate();

protected:
    void Update() override;
};

} // namespace Oozeway::View::Gui
