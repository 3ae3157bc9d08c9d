#pragma once

#include "platform/core/event.h"
#include "platform/render/text.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "screens/tutorial/tutorial_step.h"

#include <cstdint>

namespace Logic {

/// The "Tutorial" scene's logic. When it starts it shows the tutorial step that the tutorial steps table
/// names for the Container profile's CurrentLevelIndex (set by the level start popup before the scene
/// load), unless the profile has seen it; with nothing to show it opens the level at once, so the player
/// is never left on an empty screen. When the step is paged through or skipped it records the tutorial
/// as seen in the profile, saves it, and loads "LevelTemplate" through the ScenesLoader. Main thread only.
class TutorialManager : public Platform::Component {
public:
    /// The scene played after the tutorial.
    static constexpr const char* LEVEL_SCENE = "LevelTemplate";
    /// The automation id given to the step shown.
    static constexpr const char* STEP_ID = "Tutorial";

    /// The parent under which the step is created.
    Platform::Ref<Platform::SceneObject> root;
    /// The words of the Next control: "Next", and "Play" on the last page.
    Platform::Ref<Platform::Text> nextLabel;

    /// The step shown; null before Start, without a step to show, and once the step is done.
    Tartlings::Logic::TutorialStep* Step() const { return tutorialStep.Get(); }

    /// Bound to "Tutorial/Next": the next page of the step, if there is one.
    void OnSkipButtonClicked();
    /// Bound to "Tutorial/Skip": ends the step at once, if there is one.
    void OnSkipTutorialClicked();

protected:
    void Start() override;

private:
    void OnStepComplete();
    void OpenLevel();
    void UpdateNextLabel();

    Platform::Ref<Tartlings::Logic::TutorialStep> tutorialStep;
    Platform::ScopedConnection stepCompleted;
    std::int32_t level = 0;
};

} // namespace Logic
