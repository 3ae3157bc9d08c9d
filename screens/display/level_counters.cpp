/*
 * Shows what is left of a level's steps and time. Each viewer subscribes to its source and then
 * writes the current value itself, since the event alone would leave the text stale until the next
 * change.
 */
#include "screens/display/level_counters.h"

#include <fmt/format.h>

namespace Oozeway::View::Gui {

using Platform::Delegate;

void StepCounterViewer::Show(Logic::Steps::StepCounter* counter) {
    BaseTargetViewer<Logic::Steps::StepCounter>::Show(counter);
    if (!counter) {
        return;
    }
    KeepWhileShown(
        counter->StepsChanged.Connect(Delegate<void(int)>(this, &StepCounterViewer::UpdateStepsText)));
    UpdateStepsText(counter->Steps());
}

void StepCounterViewer::UpdateStepsText(int) {
    Logic::Steps::StepCounter* counter = Target();
    if (Platform::Text* text = counterText.Get(); text && counter) {
        // Read from the counter at each event: 5 steps of 20 leave 15, and after the limit grows
        // to 25 the same 5 steps leave 20.
        text->SetText(fmt::format("{0}", counter->Limit() - counter->Steps()));
    }
}

void TimerViwer::Show(Korvane::Timers::Timer* timer) {
    BaseTargetViewer<Korvane::Timers::Timer>::Show(timer);
    if (!timer) {
        return;
    }
    KeepWhileShown(timer->Elapsed.Connect(Delegate<void(float)>(this, &TimerViwer::UpdateText)));
    UpdateText(timer->TimeLeft());
}

void TimerViwer::UpdateText(float value) {
    if (Platform::Text* text = secondsText.Get(); text && Target()) {
        text->SetText(fmt::format("{0}", static_cast<int>(value)));
    }
}

} // namespace Oozeway::View::Gui
