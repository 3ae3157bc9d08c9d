#pragma once

#include "platform/render/text.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"

#include <string>

namespace Oozeway::Logic {

/// The level scene's line to the player: a panel with one message and a close control, for what a
/// window must tell (a purchase that failed, a server that did not answer). One per scene: a second
/// component removes itself and the first stays. Main thread only.
class InfoPanel : public Platform::Component {
public:
    static constexpr const char* ID = "InfoPanel";
    static constexpr const char* CLOSE_ID = "InfoPanel/Close";

    Platform::Ref<Platform::Text> infoText;
    /// Shown by ShowInfo, hidden by the close control; may be unset.
    Platform::Ref<Platform::SceneObject> panel;

    /// The panel under `parent` (a screen canvas), hidden, over everything built before it.
    static InfoPanel& Build(Platform::Transform& parent);
    /// The scene's panel; null when there is none.
    static InfoPanel* Inastance() { return instance.Get(); }
    /// Tells the player `info` through the scene's panel; only logged (warning) when there is none.
    static void Tell(const std::string& info);

    void ShowInfo(const std::string& info);
    /// The close control.
    void Close();

protected:
    void Awake() override;

private:
    static inline Platform::Ref<InfoPanel> instance;
};

} // namespace Oozeway::Logic
