/*
 * Stores the count before raising StepsChanged, so that listeners reading Steps() see the new
 * value.
 */
#include "gameplay/steps/step_counter.h"

namespace Oozeway::Logic::Steps {

void StepCounter::SetSteps(int value) {
    if (value == steps) {
        return;
    }
    steps = value;
    StepsChanged(value);
}

} // namespace Oozeway::Logic::Steps
