#pragma once

#include "framework/timers/timer.h"
#include "framework/view/viewer.h"
#include "gameplay/steps/step_counter.h"
#include "platform/render/text.h"

// The counters of a level's limits, each shown by the level controller only for a level with that limit
// (and again after steps or time were bought). Main thread only.
namespace Oozeway::View::Gui {

/// The steps left: the counter's limit (with the steps bought) less the steps taken.
class StepCounterViewer : public Framekit::View::BaseTargetViewer<Logic::Steps::StepCounter> {
public:
    Platform::Ref<Platform::Text> counterText;

    using BaseTargetViewer<Logic::Steps::StepCounter>::Show;
    void Show(Logic::Steps::StepCounter* counter) override;

private:
    // The event's count is not used: the limit may have grown since.
    void UpdateStepsText(int);
};

/// The whole seconds left on the level's clock (9.95 s shows as 9).
class TimerViwer : public Framekit::View::BaseTargetViewer<Korvane::Timers::Timer> {
public:
    Platform::Ref<Platform::Text> secondsText;

    using BaseTargetViewer<Korvane::Timers::Timer>::Show;
    void Show(Korvane::Timers::Timer* timer) override;
    void UpdateText(float value);
};

} // namespace Oozeway::View::Gui
