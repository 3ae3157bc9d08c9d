#pragma once

#include "gameplay/field/field.h"
#include "platform/core/event.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/ui/event_system.h"

#include <string>

namespace Oozeway::Logic {

class LevelController;

/// The destroyer booster: while armed, a tap on its area (the field) puts a destroyer slime on the
/// centre of the tapped cell and hands it to the level controller. The booster button arms and disarms
/// it and shows SlimesCount. A scene component of the level scene; main thread only.
class DestroyerSlimeCreator : public Platform::Component, public Platform::IPointerClickHandler {
public:
    /// Raised after Init, after each creation and by DoAction.
    Platform::Event<> SlimeCreated;
    /// Resource path of the destroyer's template.
    std::string slimeDestroyerTemplate = "FieldElements/SlimeDestroyer";
    /// The parent of created destroyers (the field root).
    Platform::Ref<Platform::SceneObject> gameFieldTransform;

    /// Called by the level builder: stores both (they must outlive the creator's use), disarms, raises
    /// SlimeCreated.
    void Init(GameField::IField* field, LevelController* levelController);

    /// Uses available, shown and set by the booster button; each destroyer created spends one (else the
    /// one free use would put destroyers on the field without end).
    int SlimesCount() const { return slimesCount; }
    void SetSlimesCount(int value) { slimesCount = value; }
    /// Armed: the next tap on the area creates a destroyer.
    bool IsCreatorActive() const { return isCreatorActive; }
    void SetIsCreatorActive(bool value) { isCreatorActive = value; }

    /// A tap while armed creates a destroyer at the tap (screen and world points coincide).
    void OnPointerClick(Platform::PointerEventData& data) override;
    /// Copies the template under gameFieldTransform, centres it on the cell containing `position`
    /// (an off-grid cell's centre for a tap outside the grid), gives it to the level controller,
    /// disarms and raises SlimeCreated. Returns the new destroyer's object (null without a template).
    Platform::SceneObject* CreateSlime(const Platform::Vector3& position);
    /// Raises SlimeCreated.
    void DoAction() { SlimeCreated(); }

private:
    GameField::IField* field = nullptr;
    LevelController* levelController = nullptr;
    int slimesCount = 0;
    bool isCreatorActive = false;
};

} // namespace Oozeway::Logic
