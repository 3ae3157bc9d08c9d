#pragma once

#include "gameplay/field/placeable.h"
#include "platform/render/image.h"

#include <string>
#include <vector>

namespace Oozeway::Logic::GameField {

/// A wall that gives way after `lives` + 1 bumps. Its trigger area lies on the obstacle layer, so the
/// slime that bumps is stopped like by any wall; each entry of a slime counts one bump and advances the
/// damage picture; the bump past the last life breaks it (Removed, Destroyed, deactivated).
class DestroyableObstacle : public TriggeredPlaceable {
public:
    /// Bumps left before the next bump breaks the wall.
    int lives = 1;
    /// Shows the wall; may be absent (nothing is drawn then).
    Platform::Ref<Platform::Image> image;
    /// Damage pictures (sprite paths), least damaged first.
    std::vector<std::string> destroyedSprites;

    void OnEnter(Platform::SceneObject& other) override;
    void OnExit(Platform::SceneObject& other) override;
    /// Counts a pending bump: breaks the wall or shows the next damage picture.
    void OnSlimeDoneStep();

    void Activate(ICell& cell) override;
    void Deactivate() override;

private:
    bool slimeTriggered = false;
};

} // namespace Oozeway::Logic::GameField
