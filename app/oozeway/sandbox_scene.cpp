#include "app/oozeway/sandbox_scene.h"

#include "platform/render/canvas.h"
#include "platform/render/image.h"
#include "platform/render/text.h"

#include <array>
#include <fmt/format.h>
#include <string>

namespace Oozeway::App {
namespace {

using Platform::Canvas;
using Platform::Color;
using Platform::Engine;
using Platform::Image;
using Platform::SceneObject;
using Platform::Text;
using Platform::Transform;
using Platform::Vector2;

constexpr float CELL = 80;

/// A rectangle object under `parent`, anchored at the parent's lower left corner.
SceneObject& Box(Engine& engine, Transform& parent, const std::string& name, Vector2 centre, Vector2 size) {
    SceneObject& object = engine.CreateObject(name, &parent);
    Platform::RectLayout layout;
    layout.anchorMin = layout.anchorMax = {0, 0};
    layout.anchoredPosition = centre;
    layout.sizeDelta = size;
    object.GetTransform().SetLayout(layout);
    return object;
}

Image& Picture(Engine& engine, Transform& parent, const std::string& sprite, Vector2 centre, Vector2 size,
               Color tint = Color::White()) {
    return Box(engine, parent, sprite, centre, size).AddComponent<Image>(sprite, tint);
}

Text& Label(Engine& engine, Transform& parent, const std::string& text, Vector2 centre, Vector2 size,
            float fontSize, Color color = Color::White()) {
    return Box(engine, parent, "Text", centre, size).AddComponent<Text>(text, fontSize, color);
}

/// The field: a board of 8 × 9 cells of 80 units and one element of every kind on it.
void BuildField(Engine& engine, Transform& canvas) {
    Picture(engine, canvas, "Background/field", {360, 640}, {720, 1280});
    Picture(engine, canvas, "Field/board", {360, 610}, {700, 780});
    SceneObject& grid = Box(engine, canvas, "Grid", {40 + 320, 250 + 360}, {640, 720});
    Transform& g = grid.GetTransform();
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 8; ++x) {
            Picture(engine, g, (x + y) % 2 == 0 ? "Field/cell_dark" : "Field/cell_light",
                    {CELL * x + 40 - 320 + 320, CELL * y + 40}, {CELL, CELL});
        }
    }
    struct Item {
        const char* sprite;
        int x;
        int y;
    };
    const std::array items{
        Item{"Obstacle/A", 0, 8},      Item{"Obstacle/A", 1, 8},      Item{"Obstacle/1", 3, 8},
        Item{"Obstacle/4", 4, 8},      Item{"Obstacle/6", 5, 8},      Item{"Obstacle/8", 6, 8},
        Item{"Obstacle/10", 7, 8},     Item{"Obstacle/12", 7, 7},     Item{"Obstacle/14", 7, 6},
        Item{"Obstacle/A", 0, 0},      Item{"Obstacle/A", 3, 4},      Item{"Obstacle/A", 4, 4},
        Item{"Destroyable/0", 2, 2},   Item{"Destroyable/1", 3, 2},   Item{"Destroyable/2", 4, 2},
        Item{"Trap/spikes", 6, 3},     Item{"Trap/spikes", 1, 5},     Item{"BlackHole/hole", 5, 6},
        Item{"Star/star", 2, 6},       Item{"Star/star", 6, 1},       Item{"Star/star", 1, 3},
        Item{"Teleport/purple", 0, 2}, Item{"Teleport/purple", 7, 4}, Item{"Teleport/cyan", 5, 0},
        Item{"Teleport/cyan", 2, 7},   Item{"Teleport/orange", 7, 0}, Item{"Teleport/orange", 0, 6},
        Item{"Teleport/pink", 6, 5},   Item{"Teleport/pink", 3, 6},   Item{"Sweet/red", 1, 1},
        Item{"Sweet/green", 5, 3},     Item{"Sweet/blue", 4, 7},      Item{"Sweet/yellow", 6, 7},
        Item{"Slime/red", 1, 0},       Item{"Slime/green", 3, 1},     Item{"Slime/blue", 5, 4},
        Item{"Slime/yellow", 2, 4},    Item{"Slime/destroyer", 0, 4}, Item{"Obstacle/2", 5, 2},
        Item{"Obstacle/15", 7, 2},
    };
    for (const Item& item : items) {
        Picture(engine, g, item.sprite,
                {CELL * static_cast<float>(item.x) + 40, CELL * static_cast<float>(item.y) + 40},
                {CELL, CELL});
    }
    // The thought bubble of the blue slime, showing the sweet it wants.
    Picture(engine, g, "Bubble/bubble", {CELL * 5 + 40 + 46, CELL * 4 + 40 + 62}, {84, 84});
    Picture(engine, g, "Sweet/blue", {CELL * 5 + 40 + 50, CELL * 4 + 40 + 68}, {40, 40});

    // The in-level display around the field.
    Picture(engine, canvas, "UI/ribbon", {360, 1170}, {480, 110});
    Label(engine, canvas, "Level 12", {360, 1180}, {400, 80}, 44);
    Picture(engine, canvas, "UI/counter", {130, 1060}, {200, 64});
    Picture(engine, canvas, "Icons/steps", {60, 1060}, {48, 48});
    Label(engine, canvas, "18", {150, 1060}, {120, 64}, 38);
    Picture(engine, canvas, "UI/counter", {360, 1060}, {200, 64});
    for (int i = 0; i < 3; ++i) {
        Picture(engine, canvas, i < 2 ? "Star/star" : "Star/star_empty", {300.0f + 60 * i, 1062}, {52, 52});
    }
    Picture(engine, canvas, "UI/counter", {590, 1060}, {200, 64});
    Picture(engine, canvas, "Icons/coin", {520, 1060}, {50, 50});
    Label(engine, canvas, "1250", {610, 1060}, {140, 64}, 34);
    Picture(engine, canvas, "UI/button_round", {650, 1170}, {84, 84});
    Picture(engine, canvas, "Icons/pause", {650, 1174}, {44, 44});
    const std::array<std::pair<const char*, const char*>, 4> sweets{
        {{"Sweet/red", "0/1"}, {"Sweet/green", "1/1"}, {"Sweet/blue", "0/1"}, {"Sweet/yellow", "0/1"}}};
    for (int i = 0; i < 4; ++i) {
        float x = 130.0f + 153.0f * static_cast<float>(i);
        Picture(engine, canvas, sweets[static_cast<std::size_t>(i)].first, {x - 30, 160}, {56, 56});
        Label(engine, canvas, sweets[static_cast<std::size_t>(i)].second, {x + 30, 160}, {80, 56}, 30);
    }
    const std::array<std::pair<const char*, const char*>, 3> boosters{
        {{"Icons/Undo", "3"}, {"Icons/Hints-C", "5"}, {"Icons/white-slime128\u0445128", "1"}}};
    for (int i = 0; i < 3; ++i) {
        float x = 180.0f + 180.0f * static_cast<float>(i);
        Picture(engine, canvas, "UI/button_round", {x, 70}, {100, 100});
        Picture(engine, canvas, boosters[static_cast<std::size_t>(i)].first, {x, 74}, {62, 62});
        Picture(engine, canvas, "UI/counter", {x + 36, 36}, {56, 36});
        Label(engine, canvas, boosters[static_cast<std::size_t>(i)].second, {x + 36, 36}, {56, 36}, 24);
    }
}

} // namespace

void RegisterSandboxScenes(Engine& engine) {
    engine.Scenes().RegisterScene("SandboxField", [&engine] {
        SceneObject& root = engine.CreateObject("Canvas");
        root.AddComponent<Canvas>();
        BuildField(engine, root.GetTransform());
    });
}

} // namespace Oozeway::App
