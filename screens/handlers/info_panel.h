#pragma once

#include "platform/render/text.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"
#include "screens/handlers/one_per_scene.h"

#include <string>

namespace Oozeway::Logic {

/// The level scene's line to the player: a panel with one message and a close control, for what a
/// window must tell (a purchase that failed, a server that did not answer). One per scene: a second
/// component removes itself and the first stays. Main thread only.
class InfoPanel : public OnePerScene<InfoPanel> {
public:
    static constexpr const char* ID = "InfoPanel";
    static constexpr const char* CLOSE_ID = "InfoPanel/Close";

    Platform::Ref<Platform::Text> infoText;
    /// Shown by ShowInfo, hidden by the close control; may be unset.
    Platform::Ref<Platform::SceneObject> panel;

    /// The panel under `parent` (a screen canvas), hidden, over everything built before it.
    static InfoPanel& Build(Platform::Transform& parent);
    /// Tells the player `info` through the scene's panel; only logged (warning) when there is none.
    static void Tell(const std::string& info);

    void ShowInfo(const std::string& info);
    /// The close control.
    void Close();
};

} // namespace Oozeway::Logic
