#pragma once

#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/ui/selectable.h"

/// A developer control of the map: jumps to the level typed into `lvl`. Its button calls SetLevel.
/// Main thread only.
class LevelSelecter : public Platform::Component {
public:
    /// Highest level index HardSetLevel is given.
    static constexpr int MAX_LEVEL_INDEX = 199;

    Platform::Ref<Platform::InputField> lvl;

    /// For a whole number n in `lvl`: the profile's highest won level becomes n − 1 clamped to 1 … 199,
    /// the profile is saved and "Map" loads. Any other text (or no profile) changes nothing.
    void SetLevel();
};
