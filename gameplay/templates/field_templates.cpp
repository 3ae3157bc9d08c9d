/*
 * Assembles the pieces of a level's field in code and registers a builder for each under its
 * resource path. Every builder lays the root out as a one-cell item, then adds colliders, pictures
 * and the element component, and fills in that component's fields where it has some to set. Slimes
 * and blocking pieces go on the obstacle layer, while traps, stars, holes and teleports are left
 * off it. Register wraps each builder so that an optional decorator runs after it, when the
 * element's components already exist.
 */
#include "gameplay/templates/field_templates.h"

#include "framework/additions/collider_trigger2d.h"
#include "gameplay/elements/black_hole.h"
#include "gameplay/elements/destroyable_obstacle.h"
#include "gameplay/elements/exit.h"
#include "gameplay/elements/obstacle.h"
#include "gameplay/elements/star.h"
#include "gameplay/elements/teleport.h"
#include "gameplay/elements/trap.h"
#include "gameplay/slimes/slime.h"
#include "gameplay/slimes/slime_destroyer.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/physics/collider2d.h"
#include "platform/render/image.h"
#include "platform/scene/engine.h"
#include "platform/scene/resources.h"

#include <array>
#include <cctype>
#include <fmt/format.h>

namespace Oozeway::Logic::GameField {
namespace {

using Framekit::Additions::ColliderTrigger2D;
using Platform::BoxCollider2D;
using Platform::CircleCollider2D;
using Platform::Image;
using Platform::SceneObject;
using Slimes::SlimeColor;

// Taken from Slime, so that the pieces and the slimes cannot disagree about the layer number.
constexpr int OBSTACLE_LAYER = Slimes::Slime::OBSTACLE_LAYER;

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
        // char first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

/// An item of the field root: anchored at its lower left corner, pivot in the middle, one cell large.
void LayOutAsItem(SceneObject& object) {
    Platform::RectLayout layout;
    layout.anchorMin = layout.anchorMax = {0, 0};
    layout.pivot = {0.5f, 0.5f};
    layout.sizeDelta = {CELL_SIZE, CELL_SIZE};
    object.GetTransform().SetLayout(layout);
}

SceneObject& Child(SceneObject& parent, const char* name) {
    SceneObject& child = parent.GetEngine().CreateObject(name, &parent.GetTransform());
    return child;
}

BoxCollider2D& Box(SceneObject& object, float size) {
    auto& box = object.AddComponent<BoxCollider2D>();
    box.SetSize({size, size});
    return box;
}

CircleCollider2D& Circle(SceneObject& object, float radius) {
    auto& circle = object.AddComponent<CircleCollider2D>();
    circle.SetRadius(radius);
    return circle;
}

// TSlime must offer public color and figure members. The component is added after the collider,
// body, trigger and figure, so all of them exist by the time it joins the object.
template <class TSlime>
void BuildSlime(SceneObject& root, SlimeColor color, const std::string& skeleton) {
    LayOutAsItem(root);
    root.SetLayer(OBSTACLE_LAYER);
    // A radius of 37 in a half cell of 40 leaves 3 units between a centred slime and a wall in the
    // next cell.
    Circle(root, FieldTemplates::SLIME_RADIUS);
    root.AddComponent<Platform::Rigidbody2D>().SetBodyType(Platform::RigidbodyType2D::Kinematic);
    root.AddComponent<ColliderTrigger2D>();
    SceneObject& figure = Child(root, "figure");
    figure.AddComponent<Platform::SkeletonAnimation>(skeleton);
    auto& slime = root.AddComponent<TSlime>();
    slime.color = color;
    slime.figure = Platform::Ref<SceneObject>(figure);
}

// An exit is two pieces in one cell: the root is a wall that blocks slimes, and the child "Exit"
// carries the trigger and the Exit component. The point and the picture are further children that
// Exit reaches through its references.
void BuildExit(SceneObject& root, SlimeColor color) {
    LayOutAsItem(root);
    root.SetLayer(OBSTACLE_LAYER);
    // The wall's sides lie 38 units from the centre and the trigger's 40, so an approaching slime
    // meets the trigger 2 units earlier.
    Box(root, FieldTemplates::EXIT_WALL_SIZE);
    root.AddComponent<Obstacle>();
    SceneObject& point = Child(root, "exitPoint");
    SceneObject& picture = Child(root, "tweenElement");
    // Picture names use the colour in lower case, while ExitPath keeps the spelling EnumToString
    // gives.
    picture.AddComponent<Image>("Sweet/" + Lower(Platform::EnumToString(color)));
    SceneObject& sweet = Child(root, "Exit");
    Box(sweet, FieldTemplates::EXIT_TRIGGER_SIZE);
    sweet.AddComponent<ColliderTrigger2D>();
    auto& exit = sweet.AddComponent<Exit>();
    exit.SetColor(color);
    exit.exitPoint = Platform::Ref<SceneObject>(point);
    exit.tweenElement = Platform::Ref<SceneObject>(picture);
}

void BuildObstacle(SceneObject& root) {
    LayOutAsItem(root);
    root.SetLayer(OBSTACLE_LAYER);
    Box(root, FieldTemplates::WALL_SIZE);
    root.AddComponent<Image>("Obstacle/A");
    root.AddComponent<Obstacle>();
}

// Differs from a plain obstacle in its trigger and in the DestroyableObstacle component, which
// receives the lives, the image and the pictures to choose from.
void BuildDestroyable(SceneObject& root, int lives) {
    LayOutAsItem(root);
    root.SetLayer(OBSTACLE_LAYER);
    Box(root, FieldTemplates::WALL_SIZE);
    root.AddComponent<ColliderTrigger2D>();
    auto& image = root.AddComponent<Image>("Destroyable/0");
    auto& wall = root.AddComponent<DestroyableObstacle>();
    wall.lives = lives;
    wall.image = Platform::Ref<Image>(image);
    // The list is the same for any number of lives; its first entry is the picture the image
    // starts with.
    wall.destroyedSprites = {"Destroyable/0", "Destroyable/1", "Destroyable/2"};
}

// The radius stays below the half cell of 40. A trap's 30 plus the slime's 37 makes 67, so a slime
// resting in the neighbouring cell, 80 away, does not touch it. The element is returned so that
// the caller can set its fields.
template <class TElement>
TElement& BuildPassable(SceneObject& root, float radius, const std::string& sprite) {
    LayOutAsItem(root);
    Circle(root, radius);
    root.AddComponent<ColliderTrigger2D>();
    if (!sprite.empty()) {
        root.AddComponent<Image>(sprite);
    }
    return root.AddComponent<TElement>();
}

struct TeleportKind {
    const char* name;
    Platform::Color color;
};

// The name becomes the last part of the resource path, so renaming an entry breaks the level files
// that use it.
constexpr std::array<TeleportKind, 4> TELEPORTS{{{"Purple", Platform::Color(0.62f, 0.31f, 0.87f)},
                                                 {"Cyan", Platform::Color(0.0f, 0.85f, 0.9f)},
                                                 {"Orange", Platform::Color(1.0f, 0.55f, 0.1f)},
                                                 {"Pink", Platform::Color(1.0f, 0.45f, 0.72f)}}};

} // namespace

// Level files name these paths and Register uses the same function, so a changed format has to be
// matched in the level data.
std::string FieldTemplates::SlimePath(SlimeColor color) {
    if (color == SlimeColor::Destroyer) {
        return "FieldElements/SlimeDestroyer";
    }
    return fmt::format("FieldElements/Slime/{0}", Platform::EnumToString(color));
}

std::string FieldTemplates::ExitPath(SlimeColor color) {
    return fmt::format("FieldElements/Exit/{0}", Platform::EnumToString(color));
}

// The number is not checked: Register provides templates for 1 to 3 lives only.
std::string FieldTemplates::DestroyableObstaclePath(int lives) {
    return fmt::format("FieldElements/DestroyableObstacle/{0}", lives);
}

void FieldTemplates::Register(Platform::Resources& resources, const Decorator& decorate) {
    auto add = [&resources, &decorate](const std::string& path, Platform::Resources::Factory build) {
        // The stored factory outlives this call, so it holds its own copies of the path, the
        // builder and the decorator; only the outer lambda, used within Register, captures by
        // reference.
        resources.RegisterTemplate(path, [path, build = std::move(build), decorate](SceneObject& root) {
            build(root);
            // Calling an empty std::function throws, and the default decorator is empty.
            if (decorate) {
                decorate(path, root);
            }
        });
    };
    // Each sweet colour brings a slime and a matching exit. The destroyer is registered apart,
    // having its own class and no exit.
    for (SlimeColor color : Slimes::SWEET_COLORS) {
        std::string skeleton = "slime_" + Lower(Platform::EnumToString(color));
        add(SlimePath(color),
            [color, skeleton](SceneObject& root) { BuildSlime<Slimes::Slime>(root, color, skeleton); });
        add(ExitPath(color), [color](SceneObject& root) { BuildExit(root, color); });
    }
    add(SlimePath(SlimeColor::Destroyer), [](SceneObject& root) {
        BuildSlime<Slimes::SlimeDestroyer>(root, SlimeColor::Destroyer, "slime_destroyer");
    });
    add("FieldElements/Obstacle", BuildObstacle);
    for (int lives = 1; lives <= 3; ++lives) {
        add(DestroyableObstaclePath(lives), [lives](SceneObject& root) { BuildDestroyable(root, lives); });
    }
    add("FieldElements/Trap", [](SceneObject& root) { BuildPassable<Trap>(root, 30, "Trap/spikes"); });
    add("FieldElements/Star", [](SceneObject& root) { BuildPassable<Star>(root, 20, "Star/star"); });
    add("FieldElements/BlackHole",
        [](SceneObject& root) { BuildPassable<BlackHole>(root, 30, "BlackHole/hole"); });
    for (const TeleportKind& kind : TELEPORTS) {
        Platform::Color color = kind.color;
        add(fmt::format("FieldElements/Teleport/{0}", kind.name), [color](SceneObject& root) {
            // The skeleton sits on a child object, as with the slimes, while the collider and the
            // element stay on the root.
            auto& teleport = BuildPassable<Teleport>(root, 30, "");
            teleport.teleportColor = color;
            SceneObject& figure = Child(root, "figure");
            figure.AddComponent<Platform::SkeletonAnimation>("teleport").SetAnimation(0, "idle", true);
            teleport.figure = Platform::Ref<SceneObject>(figure);
        });
    }
}

} // namespace Oozeway::Logic::GameField
