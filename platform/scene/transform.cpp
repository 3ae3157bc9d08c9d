/*
 * Keeps the transform hierarchy and derives world values from local ones. A change to local values
 * calls Invalidate, which marks the cached matrices of the whole subtree; LocalToWorld rebuilds
 * them when next asked. A transform with a layout also takes its local x and y from its parent's
 * rectangle, its anchors and its anchored position, so layout changes are pushed down to the
 * children before invalidating. Links between parent and child change in SetParent and
 * DetachFromParent, and SetParent also informs the owning object.
 */
#include "platform/scene/transform.h"

#include "platform/scene/scene_object.h"

#include <algorithm>
#include <cassert>
#include <string>

namespace Platform {
namespace {

const RectLayout& DefaultLayout() {
    static const RectLayout layout;
    return layout;
}

} // namespace

// Descends even where a matrix is already dirty, so the version of each descendant changes with
// every call.
void Transform::Invalidate() {
    worldDirty = true;
    ++version;
    for (Transform* child : children) {
        child->Invalidate();
    }
}

void Transform::SetLocalPosition(const Vector3& position) {
    localPosition = position;
    if (rect) {
        // The anchored position stays the source of truth for x and y when the parent's rectangle changes.
        rect->anchoredPosition = localPosition.XY() - AnchorReference();
    }
    Invalidate();
}

Vector3 Transform::Position() const {
    return LocalToWorld().Translation();
}

void Transform::SetPosition(const Vector3& position) {
    SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    localRotation = rotation;
    Invalidate();
}

// Multiplied up the chain rather than read from the matrix, where scale is mixed in.
Quaternion Transform::Rotation() const {
    return parent ? parent->Rotation() * localRotation : localRotation;
}

void Transform::SetRotation(const Quaternion& rotation) {
    SetLocalRotation(parent ? parent->Rotation().Inverse() * rotation : rotation);
}

void Transform::SetLocalScale(const Vector3& scale) {
    localScale = scale;
    Invalidate();
}

Vector3 Transform::LossyScale() const {
    return parent ? Vector3::Scale(parent->LossyScale(), localScale) : localScale;
}

// Rebuilds the parent's matrix first if that is dirty too, so one read refreshes the chain of
// ancestors as far as needed.
const Matrix4& Transform::LocalToWorld() const {
    if (worldDirty) {
        Matrix4 local = Matrix4::TRS(localPosition, localRotation, localScale);
        localToWorld = parent ? parent->LocalToWorld() * local : local;
        worldDirty = false;
    }
    return localToWorld;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return LocalToWorld().MultiplyPoint(local);
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return LocalToWorld().InverseAffine().MultiplyPoint(world);
}

// Uses rotation only, so the length of the vector is kept whatever the scale.
Vector3 Transform::TransformDirection(const Vector3& local) const {
    return Rotation() * local;
}

Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
    return Rotation().Inverse() * world;
}

void Transform::DetachFromParent() {
    if (parent) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parent = nullptr;
    }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent) {
        return;
    }
    // A cycle would make the upward walks, such as Root and IsChildOf, run forever.
    if (newParent == this || (newParent && newParent->IsChildOf(*this))) {
        assert(false && "a transform cannot be parented under itself or its descendant");
        return;
    }
    // World values and activation must be read before the links change, since they are computed
    // through the old parent.
    Vector3 worldPosition = Position();
    Quaternion worldRotation = Rotation();
    Vector3 worldScale = LossyScale();
    bool wasActive = owner->ActiveInHierarchy();

    DetachFromParent();
    parent = newParent;
    if (parent) {
        parent->children.push_back(this);
    }
    // Scene and root list are brought up to date before activation hooks can run at the end of
    // this method.
    owner->OnParentChanged();
    if (worldPositionStays) {
        Vector3 parentScale = parent ? parent->LossyScale() : Vector3::One();
        // World scale 6 under a parent of scale 2 gives local scale 3; under a parent of scale 0
        // no quotient exists, so 6 is kept.
        auto divide = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale = {divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                      divide(worldScale.z, parentScale.z)};
        localRotation = parent ? parent->Rotation().Inverse() * worldRotation : worldRotation;
        Invalidate();
        SetPosition(worldPosition);
    } else {
        // Local values stay as they are, except that a layout recomputes x and y against the new
        // parent's rectangle.
        ApplyLayout();
        Invalidate();
    }
    owner->OnHierarchyActivationMaybeChanged(wasActive);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) {
        return nullptr;
    }
    return children[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent) {
        return owner->RootSiblingIndex();
    }
    auto& siblings = parent->children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent) {
        owner->SetRootSiblingIndex(index);
        return;
    }
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // Clamped after the removal, so the index counts the other siblings: with 4 children, 3 is the
    // last place and larger values end there too.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // Any index past the end is clamped, so a root can pass a huge number instead of the count.
    SetSiblingIndex(parent ? parent->ChildCount() : 1 << 30);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent) {
        t = t->parent;
    }
    return t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

// Follows one child name per path segment, taking the first match among siblings. "a/b" looks for
// a among the children, then b among the children of a. A missing segment or an empty path gives
// null, never this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->children) {
            if (child->owner->Name() == name) {
                next = child;
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current == this ? nullptr : current);
}

const RectLayout& Transform::Layout() const {
    return rect ? *rect : DefaultLayout();
}

void Transform::SetLayout(const RectLayout& layout) {
    rect = layout;
    ApplyLayout();
    RelayoutChildren();
    Invalidate();
}

// Edits a copy of the current layout, or of the default one, so setting a single field also gives
// a layout to a transform that had none.
void Transform::SetLayoutField(Vector2 RectLayout::*field, Vector2 value) {
    RectLayout layout = Layout();
    layout.*field = value;
    SetLayout(layout);
}

void Transform::SetAnchorMin(Vector2 v) { SetLayoutField(&RectLayout::anchorMin, v); }
void Transform::SetAnchorMax(Vector2 v) { SetLayoutField(&RectLayout::anchorMax, v); }
void Transform::SetPivot(Vector2 v) { SetLayoutField(&RectLayout::pivot, v); }
void Transform::SetAnchoredPosition(Vector2 v) { SetLayoutField(&RectLayout::anchoredPosition, v); }
void Transform::SetSizeDelta(Vector2 v) { SetLayoutField(&RectLayout::sizeDelta, v); }

// The rectangle is relative to the pivot, which lies at its origin. With a parent 200 wide,
// anchors 0 to 1 and a size delta of -20, the width is 180, and a pivot of 0.5 puts the left edge
// at -90.
Rect Transform::GetRect() const {
    if (!rect) {
        return {};
    }
    Vector2 size = rect->sizeDelta;
    if (parent && parent->IsRect()) {
        size += Vector2::Scale(parent->GetRect().Size(), rect->anchorMax - rect->anchorMin);
    }
    return {-rect->pivot.x * size.x, -rect->pivot.y * size.y, size.x, size.y};
}

Vector2 Transform::AnchorReference() const {
    if (!rect || !parent || !parent->IsRect()) {
        return {};
    }
    Rect parentRect = parent->GetRect();
    Vector2 minPos = parentRect.Min() + Vector2::Scale(parentRect.Size(), rect->anchorMin);
    Vector2 maxPos = parentRect.Min() + Vector2::Scale(parentRect.Size(), rect->anchorMax);
    return minPos + Vector2::Scale(maxPos - minPos, rect->pivot);
}

void Transform::ApplyLayout() {
    if (!rect) {
        return;
    }
    Vector2 xy = AnchorReference() + rect->anchoredPosition;
    // z is left alone, as the layout covers x and y only.
    localPosition.x = xy.x;
    localPosition.y = xy.y;
}

// Works from parent to child, because each rectangle may depend on the one above. It marks no
// matrix dirty; SetLayout does that afterwards for the whole subtree.
void Transform::RelayoutChildren() {
    for (Transform* child : children) {
        if (child->rect) {
            child->ApplyLayout();
            child->RelayoutChildren();
        }
    }
}

} // namespace Platform
