/*
 * Surrounds the grid with four box colliders on the layer that stops slimes. They hang under a
 * sibling of the field root that copies the root's local transform, so each side can be placed in
 * grid-local units.
 */
#include "gameplay/field/field_border.h"

#include "gameplay/field/field.h"
#include "gameplay/slimes/slime.h"
#include "platform/physics/collider2d.h"
#include "platform/scene/engine.h"

namespace Oozeway::Logic::GameField {

void FieldBorder::Build(Platform::SceneObject& fieldRoot, int dimentionX, int dimentionY) {
    Platform::Engine& engine = fieldRoot.GetEngine();
    Platform::Transform& rootTransform = fieldRoot.GetTransform();
    Platform::SceneObject& border = engine.CreateObject("FieldBorder", rootTransform.Parent());
    // Copied once: if the root is moved, turned or scaled later, the border does not follow.
    border.GetTransform().SetLocalPosition(rootTransform.LocalPosition());
    border.GetTransform().SetLocalRotation(rootTransform.LocalRotation());
    border.GetTransform().SetLocalScale(rootTransform.LocalScale());
    float w = CELL_SIZE * static_cast<float>(dimentionX);
    float h = CELL_SIZE * static_cast<float>(dimentionY);
    float t = THICKNESS;
    struct Side {
        const char* name;
        Platform::Vector2 centre;
        Platform::Vector2 size;
    };
    // Each centre lies half a thickness outside the grid, so the inner face is on its edge. For 8
    // × 9 cells the left side is centred at (-40, 360) and measures 80 × 880; the extra 80 at
    // either end closes the corners.
    const Side sides[] = {{"Left", {-t / 2, h / 2}, {t, h + 2 * t}},
                          {"Right", {w + t / 2, h / 2}, {t, h + 2 * t}},
                          {"Bottom", {w / 2, -t / 2}, {w, t}},
                          {"Top", {w / 2, h + t / 2}, {w, t}}};
    for (const Side& side : sides) {
        Platform::SceneObject& wall = engine.CreateObject(side.name, &border.GetTransform());
        wall.SetLayer(Slimes::Slime::OBSTACLE_LAYER);
        wall.GetTransform().SetLocalPosition({side.centre.x, side.centre.y, 0});
        wall.AddComponent<Platform::BoxCollider2D>().SetSize(side.size);
    }
}

} // namespace Oozeway::Logic::GameField
