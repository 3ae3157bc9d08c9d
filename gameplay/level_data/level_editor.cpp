/*
 * Builds scene objects from level data: GenerateField walks the items in order and CreateFieldItem
 * copies and places each one. The objects made in an editor scene are also added to the static
 * list createdObjects, which all callers share.
 */
#include "gameplay/level_data/level_editor.h"

#include "platform/scene/engine.h"

namespace Logic::LevelGeneration {

std::vector<Platform::Ref<Platform::SceneObject>>
LevelEditor::GenerateField(const FieldData& fieldData, Platform::SceneObject& fieldRoot, bool) {
    // A case-sensitive search anywhere in the name, done once per call, so all items of one field
    // are treated alike.
    bool cache = fieldRoot.GetEngine().Scenes().ActiveScene().name.find("Editor") != std::string::npos;
    std::vector<Platform::Ref<Platform::SceneObject>> created;
    for (const FieldItemData& item : fieldData.FieldItems) {
        created.emplace_back(CreateFieldItem(item, fieldRoot, cache));
    }
    return created;
}

Platform::SceneObject* LevelEditor::CreateFieldItem(const FieldItemData& itemData,
                                                    Platform::SceneObject& fieldRoot, bool cache) {
    Platform::Engine& engine = fieldRoot.GetEngine();
    // Testing first means Instantiate is not asked for a template the resources do not have.
    if (!engine.GetResources().HasTemplate(itemData.TemplatePath)) {
        return nullptr;
    }
    Platform::SceneObject* copy =
        Platform::Resources::Instantiate(itemData.TemplatePath, &fieldRoot.GetTransform());
    if (!copy) {
        return nullptr;
    }
    const RectLayoutData& layout = itemData.RectLayoutData;
    Platform::Transform& t = copy->GetTransform();
    t.SetLocalPosition({layout.SizeDelta.x, layout.SizeDelta.y, 0});
    t.SetLocalEulerAngles(layout.LocalRotation);
    t.SetLocalScale(layout.LocalScale);
    t.SetAnchoredPosition(layout.AnchoredPosition);
    // Appends without clearing, so the list can span several calls; skipped items never reach it.
    if (cache) {
        createdObjects.emplace_back(copy);
    }
    return copy;
}

} // namespace Logic::LevelGeneration
