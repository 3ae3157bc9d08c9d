#pragma once

#include "platform/math/vector.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_object.h"

#include <map>
#include <vector>

namespace Platform {

class Graphic;

/// What a pointer event tells its handler. Positions are logical screen pixels, origin lower left.
struct PointerEventData {
    /// The finger id of a touch, or -1 for the mouse.
    int pointerId = -1;
    Vector2 position{};
    Vector2 pressPosition{};
    /// Movement since the previous event of this pointer.
    Vector2 delta{};
    /// The object under the pointer when it went down (the hit graphic's object).
    Ref<SceneObject> pointerPressRaycast;
    /// The object that took the press (its down or click handler).
    Ref<SceneObject> pointerPress;
    /// The object that takes the drag.
    Ref<SceneObject> pointerDrag;
    bool dragging = false;
    bool eligibleForClick = false;
};

/// Handlers: a component implementing one of these on the hit object, or on its nearest ancestor that
/// has one, receives the event. Called on the main thread from the event system's update.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
/// A press and release on the same handler, without a drag taken by another object in between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
/// A widget that keeps the keyboard focus until something else is pressed (text input).
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
};

/// Turns this frame's touches and the mouse into pointer events for the topmost hit graphic under
/// every canvas: down, up, click, begin drag, drag, end drag, in that order per pointer; every touch is
/// its own pointer, handled in order of first contact, then the mouse. One per scene. Main thread only.
class EventSystem : public Component {
public:
    /// Distance in screen pixels a press must move before it becomes a drag.
    float dragThreshold = 10;

    /// The event system of the current scene, or null.
    static EventSystem* Current();
    /// The topmost graphic under a screen point that takes pointer events, or null.
    static Graphic* RaycastTopmost(Engine& engine, Vector2 screenPoint);
    /// The nearest component from `object` upward implementing the handler H, or null.
    template <class H>
    static H* FindHandler(SceneObject* object) {
        for (SceneObject* o = object; o;
             o = o->GetTransform().Parent() ? &o->GetTransform().Parent()->GameObject() : nullptr) {
            if (!o->ActiveInHierarchy()) {
                continue;
            }
            for (const auto& c : o->Components()) {
                if (auto* h = dynamic_cast<H*>(c.get()); h && c->IsActiveAndEnabled() && !c->IsDestroyed()) {
                    return h;
                }
            }
        }
        return nullptr;
    }

    /// The object holding the keyboard focus (a text input), or null.
    SceneObject* Selected() const { return selected.Get(); }
    void SetSelected(SceneObject* object);

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

private:
    void Press(int id, Vector2 position);
    void Move(int id, Vector2 position);
    void Release(int id, Vector2 position, bool canceled);

    std::map<int, PointerEventData> pointers;
    Ref<SceneObject> selected;
    Vector2 lastMouse{};
};

/// Conversions between screen points and rectangles of transforms (the screen and the world share
/// units; there is no camera).
class RectTransformUtility {
public:
    /// The point of the rectangle's plane under the screen point, in the transform's local space;
    /// false when the plane is seen edge-on.
    static bool ScreenPointToLocalPointInRectangle(const Transform& rect, Vector2 screenPoint,
                                                   Vector2& localPoint);
    static bool RectangleContainsScreenPoint(const Transform& rect, Vector2 screenPoint);
    static Vector2 WorldToScreenPoint(const Vector3& world) { return world.XY(); }
};

} // namespace Platform
