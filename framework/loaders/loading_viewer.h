#pragma once

#include "framework/loaders/levels_loader.h"
#include "framework/view/viewer.h"
#include "platform/render/text.h"
#include "platform/ui/selectable.h"

#include <string>

namespace Framekit::Loaders::Level {

/// Shows a LevelsLoader's progress on a slider and as "{0}%" text.
class LoadingViewer : public View::BaseTargetViewer<LevelsLoader> {
public:
    Platform::Ref<Platform::Slider> progressSlider;
    Platform::Ref<Platform::Text> progressText;

    using View::BaseTargetViewer<LevelsLoader>::Show;
    /// Follows the loader's progress until it hides or shows another loader.
    void Show(LevelsLoader* target) override;

    /// The percentage text of a progress 0 … 1: one decimal at most, halves to the even neighbour
    /// (0.5 gives "50%", 0.1234 gives "12.3%").
    static std::string ProgressText(float progress);

protected:
    void Awake() override;

private:
    void ShowProgress(float progress);
};

} // namespace Framekit::Loaders::Level
