#pragma once

#include "framework/additions/singletone.h"
#include "framework/view/viewer_interfaces.h"
#include "platform/core/event.h"

namespace Framekit::View {

/// The process-wide door through which logic shows and hides screens without holding them: every live
/// ViewersController hears its four events. Reached as Displayer::Instance(). Main thread only.
class Displayer : public Additions::Singletone<Displayer> {
public:
    Platform::Event<const DisplayTarget&, IViewerTarget*> DisplayTargetViewer;
    Platform::Event<TypeKey> DisplayViewer;
    Platform::Event<TypeKey> Hided;
    Platform::Event<Displayable*> TargetHided;

    /// Shows the viewer filed under the object's class (or its direct base); nothing for null.
    void Display(const DisplayTarget& target) { DisplayTargetViewer(target, nullptr); }
    /// Shows the viewer filed under target.TargetType() with target.Target().
    void DisplayViewerWithTarget(IViewerTarget& target) { DisplayTargetViewer(DisplayTarget{}, &target); }
    /// Shows the simple viewer of this class.
    void Display(TypeKey viewerType) { DisplayViewer(viewerType); }
    template <class TViewer>
    void Display() {
        Display(TypeKey(typeid(TViewer)));
    }
    /// Hides the viewer filed under this key (a target viewer's target type, or a simple viewer's class).
    void Hide(TypeKey viewerType) { Hided(viewerType); }
    template <class TKey>
    void Hide() {
        Hide(TypeKey(typeid(TKey)));
    }
    /// Hides the target viewer filed under the object's own class; nothing for null.
    void Hide(Displayable* target) { TargetHided(target); }

private:
    friend class Additions::Singletone<Displayer>;
    Displayer() = default;
};

} // namespace Framekit::View
