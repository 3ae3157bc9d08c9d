#pragma once

namespace Platform {
class SceneObject;
}

namespace Oozeway::Logic::GameField {

/// The wall around the grid: four obstacle-layer colliders just outside the field root's rectangle, so
/// that a slime sliding toward the grid's edge stops in the last cell like in front of any wall.
class FieldBorder {
public:
    /// Thickness of each side.
    static constexpr float THICKNESS = 80.0f;

    /// Adds the border "FieldBorder" beside `fieldRoot` (a child of its parent, at the root's place, so the
    /// root's children stay the level's items), for a grid of dimentionX × dimentionY cells whose lower
    /// left corner is the root's local origin.
    static void Build(Platform::SceneObject& fieldRoot, int dimentionX, int dimentionY);
};

} // namespace Oozeway::Logic::GameField
