#pragma once

#include "framework/view/displayable.h"
#include "platform/core/event.h"

namespace Oozeway::Logic::Steps {

/// The steps taken in a level against its limit (the limit plus steps bought after a loss). Owned by the
/// level controller; shown by the step display. Main thread only.
class StepCounter final : public Framekit::View::Displayable {
public:
    /// Raised with the new count whenever Steps changes.
    Platform::Event<int> StepsChanged;

    /// A counter at 0 with the level's limit; no event.
    explicit StepCounter(int limit) : stepsLimit(limit) {}

    /// The limit with the steps bought; the steps taken; Reset sets 0.
    int Limit() const { return stepsLimit + additionalSteps; }
    int Steps() const { return steps; }
    /// Stores a different value and raises StepsChanged; an equal value raises nothing.
    void SetSteps(int value);
    void Reset() { SetSteps(0); }
    /// Raises the limit; no event.
    void AddSteps(int stepsCount) { additionalSteps += stepsCount; }

private:
    int steps = 0;
    int stepsLimit;
    int additionalSteps = 0;
};

} // namespace Oozeway::Logic::Steps
