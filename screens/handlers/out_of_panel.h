#pragma once

#include "platform/scene/transform.h"
#include "screens/handlers/one_per_scene.h"

namespace Oozeway::Logic {

/// The panel that tells the player a resource has run out: hints, undo moves, destroyer slimes or
/// energy, one content at a time. The controls of the in-level display call it (the destroyer button's
/// SlimeEnded). One per scene: a second component removes itself and the first stays. Every reference
/// may be unset. Main thread only.
class OutOfPanel : public OnePerScene<OutOfPanel> {
public:
    static constexpr const char* ID = "OutOfPanel";
    static constexpr const char* CLOSE_ID = "OutOfPanel/Close";

    Platform::Ref<Platform::SceneObject> panel;
    Platform::Ref<Platform::SceneObject> hintsObj;
    Platform::Ref<Platform::SceneObject> undoObj;
    Platform::Ref<Platform::SceneObject> slimeObj;
    Platform::Ref<Platform::SceneObject> energyObj;

    /// The panel under `parent` (a screen canvas), hidden, with its four contents and a close control.
    static OutOfPanel& Build(Platform::Transform& parent);

    /// Each shows the panel with exactly its own content.
    void HintsEnded() { Show(hintsObj); }
    void EnergyEnded() { Show(energyObj); }
    void UndoEnded() { Show(undoObj); }
    void SlimeEnded() { Show(slimeObj); }
    /// The close control.
    void Close();

private:
    void Show(const Platform::Ref<Platform::SceneObject>& content);
};

} // namespace Oozeway::Logic
