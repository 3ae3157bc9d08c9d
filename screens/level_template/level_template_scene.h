#pragma once

#include "gameplay/level_data/field_data.h"
#include "gameplay/play/level_scene.h"
#include "platform/scene/engine.h"
#include "screens/level_template/level_display.h"

#include <memory>

namespace Platform {
class Resources;
}

namespace Oozeway::Screens {

/// The level scene "LevelTemplate" as players see it: the level background with the board, the field's
/// cell views in a grid at LevelScene::FIELD_ORIGIN, the level's items above them (their slime views and
/// thought bubbles), the heads-up strip, the hints panel, the destroyer booster, an input blocker, a
/// MultiplierStarController, and a ViewersController over all the viewers. The designed-level builder
/// builds the given level, or the level of the profile's CurrentLevelIndex. Main thread only.
class LevelTemplateScene {
public:
    static constexpr const char* NAME = "LevelTemplate";
    /// Resource path of the cell view template.
    static constexpr const char* CELL_VIEW = "Views/Cell";

    /// What every level scene has, whichever builder fills its field: the screen canvas, the field's grid of
    /// cell views and the parent of its items, the destroyer booster, the in-level display, the input
    /// blocker; the hints panel, the level's windows and its sound are built too.
    struct Parts {
        Platform::SceneObject& canvas;
        Platform::SceneObject& grid;
        Platform::SceneObject& items;
        Logic::DestroyerSlimeCreator& creator;
        LevelDisplay::Parts display;
        Platform::SceneObject& blocker;
    };
    /// Builds those parts into the active scene, with the templates registered.
    static Parts BuildParts(Platform::Engine& engine);
    /// Builds the scene into the active scene; call from the scene's builder. `givenLevel` (may be null)
    /// replaces the profile's level and must live until the scene has woken.
    static void Build(Platform::Engine& engine, const ::Logic::LevelGeneration::FieldData* givenLevel);
    /// The field element templates with their views, and the cell view template.
    static void RegisterTemplates(Platform::Resources& resources);
    /// The built scene as the play session drives it; its initializer must exist.
    static Play::LevelScene Find(Platform::Engine& engine);
    /// The play command's scene: registers "LevelTemplate" with this level on the current engine (a fresh
    /// one, whose scenes have no "LevelTemplate" yet) and loads it.
    static Play::LevelScene Open(const ::Logic::LevelGeneration::FieldData& level);
};

/// Registers "LevelTemplate" (building `givenLevel` when set, else the profile's current level), the
/// level map "Map", the scene "Tutorial" (TutorialScene) and the generated-level scene "RandomLevel"
/// (RandomLevelScene), in that order.
void RegisterGameScenes(Platform::Engine& engine,
                        std::shared_ptr<const ::Logic::LevelGeneration::FieldData> givenLevel = nullptr);

} // namespace Oozeway::Screens
