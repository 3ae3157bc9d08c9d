/*
 * Turns touches and the mouse into handler calls on scene objects. Update feeds each pointer
 * through Press, Move and Release, which share one PointerEventData per pointer id from press to
 * release. Press picks the objects that take the press and the drag, Move decides when a drag
 * starts, and Release ends both and may click. Targets come from a raycast over the draw list,
 * followed by a search up the parents for a handler.
 */
#include "platform/ui/event_system.h"

#include "platform/input/input.h"
#include "platform/render/draw_list.h"
#include "platform/render/graphic.h"
#include "platform/scene/engine.h"
#include "platform/ui/text_input.h"

#include <cmath>

namespace Platform {
namespace {

Ref<EventSystem>& CurrentRef() {
    static Ref<EventSystem> current;
    return current;
}

// Takes the screen point and the z axis into local space, then follows that line to local z = 0.
// An origin of (3, 4, 2) with direction (0.5, 0, 1) gives t = -2 and the point (2, 4).
bool LocalPoint(const Matrix4& world, Vector2 screen, Vector2& local) {
    Matrix4 inverse = world.InverseAffine();
    Vector3 origin = inverse.MultiplyPoint({screen.x, screen.y, 0});
    Vector3 direction = inverse.MultiplyVector({0, 0, 1});
    // A line parallel to the plane has no single crossing, and the division below would blow up.
    // The output is left unset, so callers must test the result first.
    if (std::fabs(direction.z) < 1e-6f) {
        return false;
    }
    float t = -origin.z / direction.z;
    local = {origin.x + direction.x * t, origin.y + direction.y * t};
    return true;
}

SceneObject* ObjectOf(Component* c) {
    return c ? &c->GameObject() : nullptr;
}

template <class H>
SceneObject* HandlerObject(SceneObject* from) {
    // The handler interfaces do not derive from Component, so a dynamic_cast crosses from the
    // interface to the component that implements it.
    return ObjectOf(dynamic_cast<Component*>(EventSystem::FindHandler<H>(from)));
}

} // namespace

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const Transform& rect, Vector2 screenPoint,
                                                              Vector2& localPoint) {
    return LocalPoint(rect.LocalToWorld(), screenPoint, localPoint);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const Transform& rect, Vector2 screenPoint) {
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, local) && rect.GetRect().Contains(local);
}

EventSystem* EventSystem::Current() {
    return CurrentRef().Get();
}

void EventSystem::Awake() {
    // The first event system to wake stays current; a later one does not replace it while it
    // lives.
    if (!CurrentRef()) {
        CurrentRef() = this;
    }
}

void EventSystem::OnDestroy() {
    // Destroying an event system that is not the current one must leave the current one
    // registered.
    if (CurrentRef().Get() == this) {
        CurrentRef() = nullptr;
    }
}

Graphic* EventSystem::RaycastTopmost(Engine& engine, Vector2 screenPoint) {
    auto items = CollectDrawList(engine);
    // What is drawn last lies on top, so the list is searched from its end and the first hit wins.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        Graphic* g = it->graphic;
        if (!it->receivesPointer || !g->RaycastTarget() || !g->IsActiveAndEnabled()) {
            continue;
        }
        Vector2 local;
        if (LocalPoint(it->world, screenPoint, local) && g->DrawRect().Contains(local)) {
            return g;
        }
    }
    return nullptr;
}

void EventSystem::SetSelected(SceneObject* object) {
    if (selected.Get() == object) {
        return;
    }
    SceneObject* previous = selected.Get();
    // Stored before the callbacks, so Selected() already returns the new object while OnDeselect
    // runs.
    selected = object;
    if (previous) {
        if (auto* h = FindHandler<ISelectHandler>(previous)) {
            h->OnDeselect();
        }
    }
    if (object) {
        if (auto* h = FindHandler<ISelectHandler>(object)) {
            h->OnSelect();
        }
    }
}

void EventSystem::Press(int id, Vector2 position) {
    PointerEventData& data = pointers[id];
    // Starts from a fresh record, so nothing from an earlier press with this id carries over.
    data = PointerEventData{};
    data.pointerId = id;
    data.position = data.pressPosition = position;
    Graphic* hit = RaycastTopmost(GameObject().GetEngine(), position);
    SceneObject* hitObject = ObjectOf(hit);
    data.pointerPressRaycast = hitObject;
    // Focus survives only a press whose nearest select handler is the selected object itself. It
    // is cleared before OnPointerDown, so a handler that sets a new selection there keeps it.
    if (selected && (!hitObject || HandlerObject<ISelectHandler>(hitObject) != selected.Get())) {
        SetSelected(nullptr);
    }
    if (!hitObject) {
        return;
    }
    SceneObject* press = HandlerObject<IPointerDownHandler>(hitObject);
    if (press) {
        FindHandler<IPointerDownHandler>(press)->OnPointerDown(data);
    }
    // A widget that handles clicks but not presses still has to take the press, or Release would
    // never click it.
    if (!press) {
        press = HandlerObject<IPointerClickHandler>(hitObject);
    }
    // Filled in after OnPointerDown, so that handler sees pointerPress and pointerDrag still
    // empty.
    data.pointerPress = press;
    data.eligibleForClick = true;
    data.pointerDrag = HandlerObject<IDragHandler>(hitObject);
}

void EventSystem::Move(int id, Vector2 position) {
    auto it = pointers.find(id);
    if (it == pointers.end()) {
        return;
    }
    PointerEventData& data = it->second;
    data.delta = position - data.position;
    data.position = position;
    // A pointer that rests, such as a stationary touch, raises no drag events.
    if (data.delta.x == 0 && data.delta.y == 0) {
        return;
    }
    // The distance is measured from the press, not from the last step. With a threshold of 10,
    // moves to 6 and 9 pixels do nothing and a move to 10 starts the drag; OnDrag follows in the
    // same call.
    if (!data.dragging && data.pointerDrag &&
        Vector2::Distance(position, data.pressPosition) >= dragThreshold) {
        data.dragging = true;
        if (auto* h = FindHandler<IBeginDragHandler>(data.pointerDrag.Get())) {
            h->OnBeginDrag(data);
        }
        // A drag taken by another object ends the press: no click follows.
        if (data.pointerPress.Get() != data.pointerDrag.Get()) {
            if (SceneObject* press = data.pointerPress.Get()) {
                if (auto* up = FindHandler<IPointerUpHandler>(press)) {
                    up->OnPointerUp(data);
                }
            }
            // Clearing the press also keeps Release from sending a second OnPointerUp. When one
            // object takes both press and drag, this is skipped and a click can still follow.
            data.pointerPress = nullptr;
            data.eligibleForClick = false;
        }
    }
    if (data.dragging && data.pointerDrag) {
        if (auto* h = FindHandler<IDragHandler>(data.pointerDrag.Get())) {
            h->OnDrag(data);
        }
    }
}

void EventSystem::Release(int id, Vector2 position, bool canceled) {
    auto it = pointers.find(id);
    if (it == pointers.end()) {
        return;
    }
    // The last step counts as movement too, so a release far from the press can still begin a drag
    // here and lose its click.
    Move(id, position);
    // The handlers below get a copy, because the record is erased before they run.
    PointerEventData data = it->second;
    pointers.erase(id);
    if (SceneObject* press = data.pointerPress.Get()) {
        if (auto* up = FindHandler<IPointerUpHandler>(press)) {
            up->OnPointerUp(data);
        }
    }
    if (!canceled && data.eligibleForClick && data.pointerPress) {
        SceneObject* under = ObjectOf(RaycastTopmost(GameObject().GetEngine(), position));
        SceneObject* clickTarget = under ? HandlerObject<IPointerClickHandler>(under) : nullptr;
        // Click handlers are compared, not graphics, so pressing a button's icon and releasing on
        // its label still clicks.
        if (clickTarget && clickTarget == HandlerObject<IPointerClickHandler>(data.pointerPress.Get())) {
            FindHandler<IPointerClickHandler>(clickTarget)->OnPointerClick(data);
        }
    }
    // Runs for canceled pointers too, so a handler that began a drag can finish it.
    if (data.dragging && data.pointerDrag) {
        if (auto* h = FindHandler<IEndDragHandler>(data.pointerDrag.Get())) {
            h->OnEndDrag(data);
        }
    }
}

void EventSystem::Update() {
    // Touches in order of first contact, then the mouse.
    for (int i = 0; i < Input::TouchCount(); ++i) {
        Touch touch = Input::GetTouch(i);
        switch (touch.phase) {
        case TouchPhase::Began:
            Press(touch.fingerId, touch.position);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            Move(touch.fingerId, touch.position);
            break;
        case TouchPhase::Ended:
            Release(touch.fingerId, touch.position, false);
            break;
        case TouchPhase::Canceled:
            Release(touch.fingerId, touch.position, true);
            break;
        }
    }
    Vector2 mouse = Input::MousePosition().XY();
    // The mouse uses id -1 in the same map as the fingers.
    if (Input::GetMouseButtonDown(0)) {
        Press(-1, mouse);
    } else if (Input::GetMouseButton(0) && mouse != lastMouse) {
        Move(-1, mouse);
    }
    // Tested apart from the press, so a button pressed and released within one frame gets both
    // events.
    if (Input::GetMouseButtonUp(0)) {
        Release(-1, mouse, false);
    }
    lastMouse = mouse;
}

void EventSystem::LateUpdate() {
    // Typing nobody took this frame is dropped, so it does not land in the next focused field.
    TextInput::Clear();
    // Text input is wanted just while some object holds the focus.
    TextInput::SetWanted(selected.Get() != nullptr);
}

} // namespace Platform
