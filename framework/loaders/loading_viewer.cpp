/*
 * Mirrors a LevelsLoader's progress on a slider and a text, each of which may be missing. Show
 * connects ShowProgress to the loader, and every report then updates both widgets.
 */
#include "framework/loaders/loading_viewer.h"

#include "framework/extensions/behaviour_extensions.h"

#include <cmath>
#include <fmt/format.h>

namespace Framekit::Loaders::Level {

using Extensions::BehaviourExtensions;

void LoadingViewer::Awake() {
    BaseTargetViewer::Awake();
    BehaviourExtensions::Check(*this, "progressSlider", static_cast<bool>(progressSlider),
                               Platform::LogType::Warning);
    BehaviourExtensions::Check(*this, "progressText", static_cast<bool>(progressText),
                               Platform::LogType::Warning);
}

// Rounding in thousandths keeps one decimal of the percentage: 0.4567 becomes 456.7, rounds to 457
// and gives "45.7%".
std::string LoadingViewer::ProgressText(float progress) {
    // nearbyint rounds halves to even in the default rounding mode.
    double percent = std::nearbyint(static_cast<double>(progress) * 1000.0) / 10.0;
    return fmt::format("{0}%", percent);
}

void LoadingViewer::Show(LevelsLoader* target) {
    BaseTargetViewer::Show(target);
    if (target) {
        // The connection is held only for this showing, so a loader shown earlier stops driving
        // the widgets.
        KeepWhileShown(target->ProgressChanged.Connect(
            Platform::Delegate<void(float)>(this, &LoadingViewer::ShowProgress)));
    }
    // Clears what an earlier load left on the widgets, also when `target` is null.
    ShowProgress(0);
}

void LoadingViewer::ShowProgress(float progress) {
    if (Platform::Slider* slider = progressSlider.Get()) {
        slider->SetValue(progress);
    }
    Extensions::GUIHelper::SetText(progressText.Get(), ProgressText(progress));
}

} // namespace Framekit::Loaders::Level
