#pragma once

#include "gameplay/field/field.h"
#include "gameplay/level/custom_level_initializer.h"
#include "gameplay/level/level_controller.h"
#include "gameplay/level_data/field_data.h"
#include "platform/math/vector.h"
#include "platform/scene/object.h"

namespace Oozeway::Play {

/// How the level's stars are counted.
enum class StarCounting { Multiplier, Manual };

/// A level scene assembled in code, for headless play, tools and tests: a screen canvas whose units are
/// screen pixels, the 640 × 720 field root (anchors and pivot at its lower left corner) at FIELD_ORIGIN,
/// a wall around the grid, an input blocker, a star controller, the cell aligner standing in for the
/// cell views, a fresh SwipeManager in the Container, and the designed-level builder fed with the level.
/// The level is ready one frame after Build. Main thread only.
class LevelScene {
public:
    /// Screen (and world) position of the grid's lower left corner.
    static constexpr Platform::Vector2 FIELD_ORIGIN{40, 288};

    /// Builds the scene in the current engine's active scene (registers the field templates if needed).
    static LevelScene Build(const ::Logic::LevelGeneration::FieldData& level,
                            StarCounting counting = StarCounting::Multiplier);

    /// A view over a level scene built elsewhere (the game's "LevelTemplate"), whose field root must sit
    /// at FIELD_ORIGIN for CellCentre to hold.
    static LevelScene Adopt(Logic::CustomLevelInitializer& initializer, Platform::SceneObject& fieldRoot,
                            Logic::StarRating::StarController* stars);

    /// Screen (and world) position of the centre of cell (x, y).
    static Platform::Vector2 CellCentre(int x, int y);

    /// The level builder, the field, the field root and the star controller of the scene.
    Logic::CustomLevelInitializer* Initializer() const { return initializer.Get(); }
    /// Null until the level is ready.
    Logic::LevelController* Controller() const;
    Logic::GameField::Field* GetField() const;
    Platform::SceneObject* FieldRoot() const { return fieldRoot.Get(); }
    Logic::StarRating::StarController* Stars() const { return stars.Get(); }
    /// Whether the level controller exists (one frame after Build).
    bool Ready() const { return Controller() != nullptr; }

private:
    Platform::Ref<Logic::CustomLevelInitializer> initializer;
    Platform::Ref<Platform::SceneObject> fieldRoot;
    Platform::Ref<Logic::StarRating::StarController> stars;
};

} // namespace Oozeway::Play
