/*
 * Counts slime bumps against the wall's lives and shows the damage. OnEnter sets a pending flag
 * and has OnSlimeDoneStep consume it at once, so further calls without a new entry change nothing.
 */
#include "gameplay/elements/destroyable_obstacle.h"

#include "gameplay/field/cell.h"
#include "gameplay/slimes/islime.h"
#include "platform/scene/scene_object.h"

#include <algorithm>

namespace Oozeway::Logic::GameField {

void DestroyableObstacle::OnEnter(Platform::SceneObject& other) {
    if (other.GetComponent<Slimes::ISlime>()) {
        slimeTriggered = true;
        OnSlimeDoneStep();
    }
}

void DestroyableObstacle::OnExit(Platform::SceneObject& other) {
    if (other.GetComponent<Slimes::ISlime>()) {
        slimeTriggered = false;
    }
}

void DestroyableObstacle::OnSlimeDoneStep() {
    if (!slimeTriggered) {
        return;
    }
    slimeTriggered = false;
    --lives;
    // With lives at 1, the first bump leaves 0 and the second gives -1, which breaks the wall.
    if (lives < 0) {
        removed();
        destroyed(*this, GetTransform().Position());
        GameObject().SetActive(false);
        return;
    }
    int n = static_cast<int>(destroyedSprites.size());
    if (n == 0) {
        return;
    }
    // Fewer lives pick a later picture. With three pictures, 2 or more lives give index 0, 1 gives
    // 1 and 0 gives 2.
    int index = (n - 1) - std::clamp(lives, 0, n - 1);
    if (Platform::Image* picture = image.Get()) {
        picture->SetSprite(destroyedSprites[static_cast<std::size_t>(index)]);
    }
}

void DestroyableObstacle::Activate(ICell& cell) {
    GameObject().SetActive(true);
    cell.Place(this);
}

void DestroyableObstacle::Deactivate() {
    GameObject().SetActive(false);
}

} // namespace Oozeway::Logic::GameField
