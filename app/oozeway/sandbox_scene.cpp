#include "app/oozeway/sandbox_scene.h"

#include "platform/animation/skeleton_animation.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/render/assets.h"
#include "platform/render/canvas.h"
#include "platform/render/image.h"
#include "platform/render/text.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/event_system.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/selectable.h"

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
    Picture(engine, canvas, "Background/level", {360, 640}, {720, 1280});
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

/// Lets a picture be dragged around with a finger or the mouse.
class Draggable : public Platform::Component, public Platform::IDragHandler {
public:
    void OnDrag(Platform::PointerEventData& data) override {
        Platform::Transform& t = GetTransform();
        t.SetAnchoredPosition(t.AnchoredPosition() + data.delta);
    }
};

/// Shows what the input layer sees: touches, the mouse and the back key.
class InputReadout : public Platform::Component {
public:
    explicit InputReadout(Text& text) : text(&text) {}

protected:
    void Update() override {
        using Platform::Input;
        if (Input::GetButtonDown("Cancel")) {
            ++backPresses;
        }
        std::string line;
        if (Input::TouchCount() > 0) {
            Platform::Touch first = Input::GetTouch(0);
            line = fmt::format("{0} touch(es), first at {1:.0f}, {2:.0f}", Input::TouchCount(),
                               first.position.x, first.position.y);
        } else {
            Platform::Vector3 mouse = Input::MousePosition();
            line = fmt::format("mouse {0:.0f}, {1:.0f}{2}", mouse.x, mouse.y,
                               Input::GetMouseButton(0) ? " (down)" : "");
        }
        line += fmt::format("   back key: {0}", backPresses);
        if (Text* t = text.Get()) {
            t->SetText(line);
        }
    }

private:
    Platform::Ref<Text> text;
    int backPresses = 0;
};

/// Plays a figure's animations one after another, so each can be seen.
class FigureCycle : public Platform::Component {
public:
    FigureCycle(std::vector<std::pair<std::string, bool>> steps) : steps(std::move(steps)) {}

protected:
    void Start() override {
        auto* figure = GameObject().GetComponent<Platform::SkeletonAnimation>();
        if (!figure || steps.empty()) {
            return;
        }
        figure->Complete += [this, figure](const Platform::TrackEntry&) {
            if (steps.size() > 1) {
                index = (index + 1) % steps.size();
                figure->SetAnimation(0, steps[index].first, steps[index].second);
            }
        };
        figure->SetAnimation(0, steps[0].first, steps[0].second);
    }

private:
    std::vector<std::pair<std::string, bool>> steps;
    std::size_t index = 0;
};

Text& Caption(Engine& engine, Transform& parent, const std::string& text, Vector2 centre, float width = 120) {
    Text& t = Label(engine, parent, text, centre, {width, 24}, 18, Color::Hex(0x3a2450));
    t.Style().bold = true;
    return t;
}

void BuildSandbox(Engine& engine, Transform& canvas) {
    engine.CreateObject("EventSystem").AddComponent<Platform::EventSystem>();
    Picture(engine, canvas, "Background/map", {360, 640}, {720, 1280});
    Label(engine, canvas, "Oozeway sandbox", {360, 1240}, {700, 60}, 40, Color::Hex(0x3a2450));

    // Every sprite of the game, in a grid.
    SceneObject& gallery = Box(engine, canvas, "Gallery", {360, 940}, {720, 540});
    Picture(engine, gallery.GetTransform(), "UI/panel_wide", {360, 270}, {712, 548}).SetRaycastTarget(false);
    SceneObject& cells = Box(engine, gallery.GetTransform(), "Cells", {360, 270}, {696, 530});
    auto& grid = cells.AddComponent<Platform::GridLayoutGroup>();
    grid.cellSize = {58, 58};
    grid.constraint = Platform::GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = 12;
    grid.childAlignment = Platform::GridLayoutGroup::Alignment::MiddleCenter;
    for (const std::string& path : Platform::Assets::SpritePaths()) {
        SceneObject& cell = Box(engine, cells.GetTransform(), path, {0, 0}, {58, 58});
        Image& image = cell.AddComponent<Image>(path);
        image.SetPreserveAspect(true);
    }

    // Widgets.
    SceneObject& panel = Box(engine, canvas, "Widgets", {360, 545}, {712, 230});
    Picture(engine, panel.GetTransform(), "UI/panel_wide", {356, 115}, {712, 230});
    Transform& w = panel.GetTransform();
    SceneObject& buttonObject = Box(engine, w, "Button", {130, 175}, {220, 80});
    buttonObject.AddComponent<Image>("UI/button_green");
    auto& button = buttonObject.AddComponent<Platform::Button>();
    Label(engine, buttonObject.GetTransform(), "Tap me", {110, 44}, {200, 60}, 30);
    auto& tapSound = buttonObject.AddComponent<Platform::AudioSource>("sounds/tap");
    Text& taps = Caption(engine, w, "taps: 0", {130, 118}, 200);
    auto count = std::make_shared<int>(0);
    button.onClick += [count, &taps, &tapSound, &buttonObject] {
        taps.SetText(fmt::format("taps: {0}", ++*count));
        tapSound.Play();
        Platform::Tweens::PunchScale(buttonObject.GetTransform(), {0.15f, 0.15f, 0}, 0.4f, 6, 0.5f);
    };

    SceneObject& toggleObject = Box(engine, w, "Toggle", {330, 175}, {110, 60});
    toggleObject.AddComponent<Image>("UI/toggle_off");
    auto& toggle = toggleObject.AddComponent<Platform::Toggle>();
    SceneObject& on = Box(engine, toggleObject.GetTransform(), "On", {55, 30}, {110, 60});
    on.AddComponent<Image>("UI/toggle_on").SetRaycastTarget(false);
    toggle.SetGraphic(&on);
    Text& music = Caption(engine, w, "music off", {330, 118});
    auto& musicSource = toggleObject.AddComponent<Platform::AudioSource>("sounds/level_music", 0.6f, true);
    toggle.onValueChanged += [&music, &musicSource](bool value) {
        music.SetText(value ? "music on" : "music off");
        if (value) {
            musicSource.Play();
        } else {
            musicSource.Stop();
        }
    };

    SceneObject& sliderObject = Box(engine, w, "Slider", {560, 175}, {240, 30});
    sliderObject.AddComponent<Image>("UI/slider_track");
    auto& slider = sliderObject.AddComponent<Platform::Slider>();
    SceneObject& fill = Box(engine, sliderObject.GetTransform(), "Fill", {0, 0}, {0, 0});
    Platform::RectLayout fillLayout;
    fillLayout.anchorMin = {0, 0};
    fillLayout.anchorMax = {0.6f, 1};
    fillLayout.sizeDelta = {0, 0};
    fill.GetTransform().SetLayout(fillLayout);
    fill.AddComponent<Image>("UI/slider_fill").SetRaycastTarget(false);
    SceneObject& handle = Box(engine, sliderObject.GetTransform(), "Handle", {0, 0}, {44, 44});
    Platform::RectLayout handleLayout;
    handleLayout.anchorMin = handleLayout.anchorMax = {0.6f, 0.5f};
    handleLayout.sizeDelta = {44, 44};
    handle.GetTransform().SetLayout(handleLayout);
    handle.AddComponent<Image>("UI/slider_handle").SetRaycastTarget(false);
    slider.SetFillRect(&fill);
    slider.SetHandleRect(&handle);
    Text& volume = Caption(engine, w, "volume 60%", {560, 118}, 200);
    slider.onValueChanged += [&volume, &musicSource](float v) {
        volume.SetText(fmt::format("volume {0:.0f}%", v * 100));
        musicSource.SetVolume(v);
    };
    slider.SetValue(0.6f);

    SceneObject& inputObject = Box(engine, w, "Input", {210, 55}, {380, 64});
    inputObject.AddComponent<Image>("UI/input_field");
    auto& input = inputObject.AddComponent<Platform::InputField>();
    input.characterLimit = 16;
    Text& typed =
        Label(engine, inputObject.GetTransform(), "", {190, 30}, {350, 56}, 26, Color::Hex(0x3a2450));
    typed.SetAlignment(Platform::TextStyle::Align::Left);
    Text& hint = Label(engine, inputObject.GetTransform(), "Type your name", {190, 30}, {350, 56}, 26,
                       Color::Hex(0x3a2450, 0.45f));
    hint.SetAlignment(Platform::TextStyle::Align::Left);
    input.SetTextComponent(&typed);
    input.SetPlaceholder(&hint.GameObject());

    SceneObject& drag = Box(engine, w, "Drag me", {500, 55}, {64, 64});
    drag.AddComponent<Image>("Slime/yellow");
    drag.AddComponent<Draggable>();
    Caption(engine, w, "drag me", {600, 55}, 100);

    Text& readout = Label(engine, canvas, "", {360, 412}, {700, 28}, 20, Color::Hex(0x3a2450));
    engine.CreateObject("Input readout").AddComponent<InputReadout>(readout);

    // A tween of each kind, looping.
    SceneObject& tweens = Box(engine, canvas, "Tweens", {360, 320}, {712, 140});
    Transform& tw = tweens.GetTransform();
    Picture(engine, tw, "UI/panel_wide", {356, 70}, {712, 140});
    const float step = 118;
    SceneObject& mover = Box(engine, tw, "move", {40, 80}, {56, 56});
    mover.AddComponent<Image>("Slime/red");
    Platform::Tweens::LocalMove(mover.GetTransform(),
                                mover.GetTransform().LocalPosition() + Platform::Vector3(70, 0, 0), 1)
        ->SetLoops(-1, Platform::LoopType::Yoyo)
        .SetEase(Platform::Ease::InOutSine);
    Caption(engine, tw, "move", {70, 24});
    SceneObject& scaler = Box(engine, tw, "scale", {70 + step, 80}, {60, 60});
    scaler.AddComponent<Image>("Star/star");
    Platform::Tweens::Scale(scaler.GetTransform(), 1.35f, 0.6f)
        ->SetLoops(-1, Platform::LoopType::Yoyo)
        .SetEase(Platform::Ease::InOutQuad);
    Caption(engine, tw, "scale", {70 + step, 24});
    SceneObject& spinner = Box(engine, tw, "rotate", {70 + 2 * step, 80}, {60, 60});
    spinner.AddComponent<Image>("Teleport/purple");
    Platform::Tweens::LocalRotate(spinner.GetTransform(), {0, 0, -360}, 1.5f, Platform::RotateMode::FullAngle)
        ->SetLoops(-1)
        .SetEase(Platform::Ease::Linear);
    Caption(engine, tw, "rotate 360", {70 + 2 * step, 24});
    SceneObject& puncher = Box(engine, tw, "punch", {70 + 3 * step, 80}, {60, 60});
    puncher.AddComponent<Image>("Icons/coin");
    auto& punch = puncher.AddComponent<Platform::TweenAnimation>();
    punch.kind = Platform::TweenAnimation::Kind::PunchRotation;
    punch.endValue = {0, 0, 40};
    punch.duration = 1.5f;
    punch.loops = -1;
    Caption(engine, tw, "punch", {70 + 3 * step, 24});
    SceneObject& shaker = Box(engine, tw, "shake", {70 + 4 * step, 80}, {60, 60});
    shaker.AddComponent<Image>("Obstacle/A");
    Platform::Tweens::ShakePosition(shaker.GetTransform(), 1, {8, 8, 0}, 14)->SetLoops(-1);
    Caption(engine, tw, "shake", {70 + 4 * step, 24});
    SceneObject& fader = Box(engine, tw, "fade", {70 + 5 * step, 80}, {60, 60});
    Image& sweet = fader.AddComponent<Image>("Sweet/green");
    Platform::Tweens::Fade(sweet, 0.15f, 0.8f)->SetLoops(-1, Platform::LoopType::Yoyo);
    Caption(engine, tw, "fade", {70 + 5 * step, 24});

    // The animated figures.
    SceneObject& figures = Box(engine, canvas, "Figures", {360, 130}, {712, 230});
    Transform& fg = figures.GetTransform();
    Picture(engine, fg, "UI/panel_wide", {356, 115}, {712, 230});
    struct Figure {
        const char* name;
        std::vector<std::pair<std::string, bool>> steps;
        const char* caption;
        float scale;
    };
    const std::vector<Figure> list{
        {"slime_red", {{"wait", false}}, "wait", 1},
        {"slime_green", {{"eat", false}, {"wait", false}}, "eat", 1},
        {"slime_blue", {{"sad_loop", true}}, "sad_loop", 1},
        {"slime_yellow", {{"sleep_loop", true}}, "sleep_loop", 1},
        {"slime_destroyer", {{"wait", false}}, "mirrored", 1},
        {"thought_bubble", {{"start", false}, {"idle", false}, {"end", false}}, "bubble", 1},
        {"teleport", {{"idle", true}}, "teleport", 1},
        {"lose_character", {{"start", false}, {"idle", true}}, "lose", 0.38f},
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Figure& f = list[i];
        float x = 50 + 87 * static_cast<float>(i);
        SceneObject& o = engine.CreateObject(f.name, &fg);
        // A plain transform sits relative to the panel's centre.
        o.GetTransform().SetLocalPosition({x - 356, 20, 0});
        o.GetTransform().SetLocalScale({f.scale, f.scale, 1});
        auto& figure = o.AddComponent<Platform::SkeletonAnimation>(f.name);
        o.AddComponent<FigureCycle>(f.steps);
        if (std::string(f.name) == "slime_destroyer") {
            figure.GetSkeleton().SetScaleX(-1);
        }
        if (std::string(f.name) == "teleport") {
            for (Platform::Slot& slot : figure.GetSkeleton().Slots()) {
                if (slot.Name() != "light") {
                    slot.SetColor(Color::Hex(0x3fd8e6));
                }
            }
        }
        Caption(engine, fg, f.caption, {x, 40}, 87).SetFontSize(15);
    }
}

} // namespace

void RegisterSandboxScenes(Engine& engine) {
    engine.Scenes().RegisterScene("Sandbox", [&engine] {
        SceneObject& root = engine.CreateObject("Canvas");
        root.AddComponent<Canvas>();
        root.AddComponent<Platform::CanvasScaler>();
        BuildSandbox(engine, root.GetTransform());
    });
    engine.Scenes().RegisterScene("SandboxField", [&engine] {
        SceneObject& root = engine.CreateObject("Canvas");
        root.AddComponent<Canvas>();
        BuildField(engine, root.GetTransform());
    });
}

} // namespace Oozeway::App
