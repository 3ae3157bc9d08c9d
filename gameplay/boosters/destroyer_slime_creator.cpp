/*
 * Turns a tap into a destroyer slime on the field and spends one use for it. Init supplies the
 * field and level controller, and OnPointerClick passes a tap on only while armed. CreateSlime
 * itself checks neither the arming nor the count.
 */
#include "gameplay/boosters/destroyer_slime_creator.h"

#include "gameplay/level/level_controller.h"
#include "gameplay/slimes/islime.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_object.h"

#include <algorithm>

namespace Oozeway::Logic {

void DestroyerSlimeCreator::Init(GameField::IField* fieldValue, LevelController* controller) {
    field = fieldValue;
    levelController = controller;
    isCreatorActive = false;
    SlimeCreated();
}

void DestroyerSlimeCreator::OnPointerClick(Platform::PointerEventData& data) {
    if (isCreatorActive) {
        CreateSlime({data.position.x, data.position.y, 0});
    }
}

Platform::SceneObject* DestroyerSlimeCreator::CreateSlime(const Platform::Vector3& position) {
    Platform::Transform* parent = gameFieldTransform ? &gameFieldTransform->GetTransform() : nullptr;
    Platform::SceneObject* destroyer = Platform::Resources::Instantiate(slimeDestroyerTemplate, parent);
    // Without a copy nothing is spent and the creator stays armed.
    if (!destroyer) {
        return nullptr;
    }
    if (field) {
        destroyer->GetTransform().SetPosition(field->GetAlignPosition(position));
    }
    if (levelController) {
        levelController->AddSlime(destroyer->GetComponent<Slimes::ISlime>());
    }
    // State changes before the event, so listeners read the new values. A count of 1 becomes 0,
    // and 0 stays 0.
    isCreatorActive = false;
    slimesCount = std::max(slimesCount - 1, 0);
    SlimeCreated();
    return destroyer;
}

} // namespace Oozeway::Logic
