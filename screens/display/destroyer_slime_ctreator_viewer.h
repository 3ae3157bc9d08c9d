#pragma once

#include "gameplay/boosters/destroyer_slime_creator.h"
#include "platform/render/image.h"
#include "platform/render/text.h"
#include "platform/scene/component.h"

namespace Oozeway::View::Gui {

/// The destroyer booster's control: shows the uses left (a fresh profile has one free use), arms and
/// disarms the creator while there is a use, and greys while armed. On its button's object, bound to
/// the button's click. Main thread only.
class DestroyerSlimeCtreatorViewer : public Platform::Component {
public:
    Platform::Ref<Logic::DestroyerSlimeCreator> destroyerSlimeCreator;
    Platform::Ref<Platform::Image> stateImage;
    Platform::Ref<Platform::Text> slimesCountText;
    /// Whether the scene offers the booster; when not, the control hides and does nothing.
    bool offered = true;

    void UpdateView();
    void OnClick();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Platform::ScopedConnection slimeCreated;
};

} // namespace Oozeway::View::Gui
