/*
 * Flattens the scene under its canvases into one list of graphics in drawing order.
 * CollectDrawList keeps the outermost enabled canvases, sorts them and runs one Walk over them, so
 * their subtrees append to the same vector. The walk goes depth first, and each visit works on its
 * own copy of offset, colour and pointer state, so a change in one branch doesn't reach its
 * siblings.
 */
#include "platform/render/draw_list.h"

#include "platform/render/canvas.h"
#include "platform/render/graphic.h"
#include "platform/render/motion_interpolation.h"
#include "platform/scene/engine.h"

#include <algorithm>

namespace Platform {
namespace {

struct Walk {
    std::vector<DrawItem>& out;

    void Visit(Transform& t, const Vector3& offset, Color inherited, bool pointer) {
        SceneObject& object = t.GameObject();
        if (!object.ActiveSelf() || object.IsDestroyed()) {
            return;
        }
        Vector3 shift = offset;
        if (auto* motion = object.GetComponent<MotionInterpolation>(); motion && motion->Enabled()) {
            // Offsets add up down the tree, so children move along with an interpolated parent.
            shift += motion->DrawOffset();
        }
        if (auto* group = object.GetComponent<CanvasGroup>(); group && group->Enabled()) {
            inherited.a *= group->alpha;
            pointer = pointer && group->blocksRaycasts && group->interactable;
        }
        // Ends the whole branch, which also takes its graphics out of pointer hit tests.
        if (inherited.a <= 0) {
            return;
        }
        bool shifted = shift.x != 0 || shift.y != 0 || shift.z != 0;
        for (const auto& component : object.Components()) {
            auto* graphic = dynamic_cast<Graphic*>(component.get());
            if (!graphic || graphic->IsDestroyed() || !graphic->Enabled()) {
                continue;
            }
            DrawItem item;
            item.graphic = graphic;
            item.world = t.LocalToWorld();
            if (shifted) {
                // Elements 12 to 14 hold the translation, so the offset applies along world axes
                // whatever the object's rotation or scale.
                item.world.m[12] += shift.x;
                item.world.m[13] += shift.y;
                item.world.m[14] += shift.z;
            }
            item.inherited = inherited;
            item.receivesPointer = pointer;
            out.push_back(item);
        }
        for (Transform* child : t.Children()) {
            Visit(*child, shift, inherited, pointer);
        }
    }
};

} // namespace

std::vector<DrawItem> CollectDrawList(Engine& engine) {
    std::vector<Canvas*> roots;
    for (Canvas* canvas : engine.FindObjectsOfType<Canvas>()) {
        if (!canvas->Enabled()) {
            continue;
        }
        Transform* parent = canvas->GetTransform().Parent();
        // Starting at the parent keeps the canvas from counting as its own ancestor. A nested
        // canvas is reached through the outer one's walk; as a root too, it would be drawn twice.
        bool nested = parent && parent->GameObject().GetComponentInParent<Canvas>() != nullptr;
        if (!nested) {
            roots.push_back(canvas);
        }
    }
    // Must be stable, so that canvases with equal sorting order keep the order the search
    // returned.
    std::stable_sort(roots.begin(), roots.end(),
                     [](Canvas* a, Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
    std::vector<DrawItem> items;
    Walk walk{items};
    for (Canvas* canvas : roots) {
        // Inactive ancestors were already excluded by FindObjectsOfType.
        walk.Visit(canvas->GetTransform(), {}, Color::White(), true);
    }
    return items;
}

} // namespace Platform
