#pragma once

#include "platform/math/matrix4.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace Platform {

class SceneObject;

/// The rectangle-layout part of a transform, for objects laid out inside a parent rectangle
/// (UI widgets and level items): anchors in the parent's rectangle (0..1), the pivot in its own
/// rectangle (0..1), the pivot's offset from the anchor reference point, and the size beyond what the
/// anchors span.
struct RectLayout {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100, 100};
};

/// Axis-aligned rectangle in a transform's local space.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width / 2, y + height / 2}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

/// Position, rotation and scale of a scene object and its place in the hierarchy (parent, children in
/// sibling order). World values are derived from the parent chain and cached. Main thread only.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& GameObject() const { return *owner; }

    Vector3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(const Vector3& position);
    Vector3 Position() const;
    void SetPosition(const Vector3& position);

    Quaternion LocalRotation() const { return localRotation; }
    void SetLocalRotation(const Quaternion& rotation);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& rotation);
    Vector3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }

    Vector3 LocalScale() const { return localScale; }
    void SetLocalScale(const Vector3& scale);
    /// World scale as the product of the local scales up the chain (rotations ignored).
    Vector3 LossyScale() const;

    /// Local point to world point, and back.
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const;
    Vector3 InverseTransformDirection(const Vector3& world) const;
    const Matrix4& LocalToWorld() const;
    Matrix4 WorldToLocal() const { return LocalToWorld().InverseAffine(); }

    Transform* Parent() const { return parent; }
    /// Re-parents; with worldPositionStays the world position, rotation and scale are kept.
    /// A null parent makes the object a root. Parenting under a descendant is refused.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children; }
    int GetSiblingIndex() const;
    /// Moves among its siblings; out-of-range indexes clamp to the ends.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform* Root();
    bool IsChildOf(const Transform& ancestor) const;
    /// The first direct child with this name, or a path "a/b/c" of names; null when absent.
    Transform* Find(std::string_view path) const;

    /// Rectangle layout: present once any rectangle property has been set.
    bool IsRect() const { return rect.has_value(); }
    const RectLayout& Layout() const;
    void SetLayout(const RectLayout& layout);
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    Vector2 AnchoredPosition() const { return Layout().anchoredPosition; }
    Vector2 SizeDelta() const { return Layout().sizeDelta; }
    Vector2 Pivot() const { return Layout().pivot; }
    /// The rectangle in local space (pivot at the origin); for a plain transform, an empty rectangle.
    Rect GetRect() const;

    /// Increases whenever the world matrix may have changed; physics uses it to skip unchanged bodies.
    std::uint64_t Version() const { return version; }

private:
    friend class SceneObject;
    friend class Engine;
    void Invalidate();
    /// Where the anchors put the pivot before the anchored position is added, in parent space.
    Vector2 AnchorReference() const;
    void ApplyLayout();
    void SetLayoutField(Vector2 RectLayout::*field, Vector2 value);
    void RelayoutChildren();
    void DetachFromParent();

    SceneObject* owner;
    Transform* parent = nullptr;
    std::vector<Transform*> children;
    Vector3 localPosition{};
    Quaternion localRotation{};
    Vector3 localScale{1, 1, 1};
    std::optional<RectLayout> rect;
    mutable Matrix4 localToWorld;
    mutable bool worldDirty = true;
    std::uint64_t version = 1;
};

} // namespace Platform
