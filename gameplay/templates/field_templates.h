#pragma once

#include "rules/field_size.h"
#include "rules/slime_color.h"

#include <functional>
#include <string>

namespace Platform {
class Resources;
class SceneObject;
} // namespace Platform

namespace Oozeway::Logic::GameField {

/// The template objects of every field element, under the resource paths level files name in
/// "PrefabPath". Every item is laid out in the field root's rectangle: anchors at its lower left corner,
/// pivot at its centre, 80 × 80, so "AnchoredPosition" (80x + 40, 80y + 40) puts it on cell (x, y).
/// Blocking pieces lie on the obstacle layer 8 and are sized so that a sliding slime (a circle of radius
/// SLIME_RADIUS) touches them while its centre is still in the cell before them, and touches nothing
/// while it rests centred on a cell.
class FieldTemplates {
public:
    /// Collider sizes (units): slime circle, wall square (a whole cell).
    static constexpr float SLIME_RADIUS = 37.0f;
    static constexpr float WALL_SIZE = CELL_SIZE;
    /// The wall piece of an exit is a little smaller than the exit's trigger, so that a slime of the
    /// exit's colour always reaches the trigger no later than the wall piece, from any side.
    static constexpr float EXIT_WALL_SIZE = 76.0f;
    static constexpr float EXIT_TRIGGER_SIZE = CELL_SIZE;

    /// Adds the presentation of a field element (its views) to a fresh copy, after the element is built.
    using Decorator = std::function<void(const std::string& path, Platform::SceneObject& root)>;

    /// Registers every template with the resources (again: replaces them); `decorate`, when given, runs
    /// on every copy once its element is built.
    static void Register(Platform::Resources& resources, const Decorator& decorate = {});

    /// Resource paths by colour and lives.
    static std::string SlimePath(Slimes::SlimeColor color);
    static std::string ExitPath(Slimes::SlimeColor color);
    static std::string DestroyableObstaclePath(int lives);
};

} // namespace Oozeway::Logic::GameField
