/*
 * Routes the Displayer's show and hide requests to the viewers under this object, found by type
 * key. Awake fills two maps, one for viewers of a target and one for viewers without, and connects
 * the four handlers last, so requests arriving through them find both maps filled. A handler whose
 * key has no live viewer does nothing.
 */
#include "framework/view/viewers_controller.h"

#include "platform/scene/scene_object.h"

namespace Framekit::View {

void ViewersController::Awake() {
    auto components = GameObject().GetComponentsInChildren<Platform::Component>(false);
    for (Platform::Component* component : components) {
        if (auto* viewer = dynamic_cast<ITargetViewer*>(component)) {
            // The first viewer in the list keeps a target type. A later one with the same type is
            // not filed, yet is still hidden below if it asks for it.
            targetViewers.try_emplace(viewer->TargetType(),
                                      Filed{viewer, Platform::Ref<Platform::Component>(component)});
            if (viewer->HideOnCreate()) {
                viewer->Hide();
            }
        }
    }
    // Needs the first pass complete, because a class that is already a target key is not filed
    // here. Hiding looks among target viewers first, so such an entry could not be reached by it.
    for (Platform::Component* component : components) {
        if (auto* viewer = dynamic_cast<IViewer*>(component)) {
            TypeKey key(typeid(*component));
            if (!targetViewers.count(key) && !simlpeViewers.count(key)) {
                simlpeViewers.emplace(key,
                                      FiledSimple{viewer, Platform::Ref<Platform::Component>(component)});
            }
            if (viewer->HideOnCreate()) {
                viewer->Hide();
            }
        }
    }
    Displayer& displayer = Displayer::Instance();
    connections.push_back(
        displayer.DisplayTargetViewer.Connect(Platform::Delegate<void(const DisplayTarget&, IViewerTarget*)>(
            this, &ViewersController::OnDisplayTargetViewer)));
    connections.push_back(displayer.Hided.Connect(
        Platform::Delegate<void(TypeKey)>(this, &ViewersController::OnSomethingNeedToHide)));
    connections.push_back(displayer.DisplayViewer.Connect(
        Platform::Delegate<void(TypeKey)>(this, &ViewersController::OnDisplaySimpleViewer)));
    connections.push_back(displayer.TargetHided.Connect(
        Platform::Delegate<void(Displayable*)>(this, &ViewersController::OnTargetHided)));
}

void ViewersController::OnDestroy() {
    connections.clear();
}

ITargetViewer* ViewersController::FindTarget(TypeKey key) const {
    auto it = targetViewers.find(key);
    // An entry stays in the map after its component is gone, so the Ref is tested before the raw
    // pointer beside it is handed out.
    if (it == targetViewers.end() || !it->second.life) {
        return nullptr;
    }
    return it->second.viewer;
}

void ViewersController::OnDisplayTargetViewer(const DisplayTarget& obj, IViewerTarget* viewerTarget) {
    // A viewer target decides alone: obj is then ignored, and a missing viewer ends the request
    // without trying a base type.
    if (viewerTarget) {
        if (ITargetViewer* viewer = FindTarget(viewerTarget->TargetType())) {
            viewer->Show(viewerTarget->Target());
        }
        return;
    }
    Displayable* object = obj.Get();
    if (!object) {
        return;
    }
    ITargetViewer* viewer = FindTarget(typeid(*object));
    if (!viewer) {
        // The exact class comes first, then the one type named by DirectBaseType. That viewer
        // still receives the original obj.
        if (auto base = object->DirectBaseType()) {
            viewer = FindTarget(*base);
        }
    }
    if (viewer) {
        viewer->Show(obj);
    }
}

void ViewersController::OnDisplaySimpleViewer(TypeKey type) {
    auto it = simlpeViewers.find(type);
    if (it != simlpeViewers.end() && it->second.life) {
        it->second.viewer->Show();
    }
}

void ViewersController::OnSomethingNeedToHide(TypeKey t) {
    if (ITargetViewer* viewer = FindTarget(t)) {
        viewer->Hide();
        return;
    }
    auto it = simlpeViewers.find(t);
    if (it != simlpeViewers.end() && it->second.life) {
        it->second.viewer->Hide();
    }
}

void ViewersController::OnTargetHided(Displayable* obj) {
    if (!obj) {
        return;
    }
    if (ITargetViewer* viewer = FindTarget(typeid(*obj))) {
        viewer->Hide();
    }
}

} // namespace Framekit::View
