/*
 * Gives a wall its sprite and takes the wall out of play or brings it back. Both picture setters
 * build a path from the folder and an ObstacleImage name and hand it to ShowSprite.
 */
#include "gameplay/elements/obstacle.h"

#include "gameplay/field/cell.h"
#include "platform/render/image.h"
#include "platform/scene/engine.h"

namespace Oozeway::Logic::GameField {

void Obstacle::Start() {
    SetImageByLevelIndex(GameObject().GetEngine().Scenes().ActiveScene().buildIndex);
    GetTransform().SetSiblingIndex(2);
}

void Obstacle::SetImageByLevelIndex(int) {
    ShowSprite(std::string(SPRITE_FOLDER) + std::string(Platform::EnumToString(ObstacleImage::A)));
}

// Number 1 gives "Obstacle/A"; an unnamed value such as 7 gives "Obstacle/7".
void Obstacle::SetImage(int number) {
    ShowSprite(std::string(SPRITE_FOLDER) + Platform::EnumText(static_cast<ObstacleImage>(number)));
}

void Obstacle::ShowSprite(const std::string& path) {
    if (auto* image = GameObject().GetComponent<Platform::Image>()) {
        image->SetSprite(path);
    }
}

void Obstacle::Activate(ICell& cell) {
    // Activated first, so handlers of the cell's SomethingPlaced receive an active object.
    GameObject().SetActive(true);
    cell.Place(this);
}

void Obstacle::Deactivate() {
    GameObject().SetActive(false);
    destroyed(*this, GetTransform().Position());
}

} // namespace Oozeway::Logic::GameField
