#pragma once

#include "framework/view/displayer.h"
#include "framework/view/viewer_interfaces.h"
#include "platform/core/event.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

#include <unordered_map>
#include <vector>

namespace Framekit::View {

/// Files the viewers under its object (active ones, in hierarchy order) when it wakes and shows or
/// hides them when the Displayer asks. Viewers created later are not filed. Main thread only.
class ViewersController : public Platform::Component {
public:
    void OnDisplayTargetViewer(const DisplayTarget& obj, IViewerTarget* viewerTarget);
    void OnSomethingNeedToHide(TypeKey t);
    void OnDisplaySimpleViewer(TypeKey type);
    void OnTargetHided(Displayable* obj);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct Filed {
        ITargetViewer* viewer;
        Platform::Ref<Platform::Component> life;
    };
    struct FiledSimple {
        IViewer* viewer;
        Platform::Ref<Platform::Component> life;
    };
    ITargetViewer* FindTarget(TypeKey key) const;

    std::unordered_map<TypeKey, Filed> targetViewers;
    std::unordered_map<TypeKey, FiledSimple> simlpeViewers;
    // The Displayer lives for the whole run; each controller hears it from its waking to its end.
    std::vector<Platform::ScopedConnection> connections;
};

} // namespace Framekit::View
