#pragma once

#include "gameplay/level_data/field_data.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

#include <vector>

namespace Logic::LevelGeneration {

/// The level editor's helpers that build a level's items from its data; the game's level builders use
/// GenerateField. Main thread only.
class LevelEditor : public Platform::Component {
public:
    /// The objects created while the active scene's name contains "Editor".
    static inline std::vector<Platform::Ref<Platform::SceneObject>> createdObjects;

    /// Creates every item of `fieldData` under `fieldRoot`, in order, and returns one entry per item
    /// (null for a skipped one), so item indexes (hints) find their objects. `cacheCreatedObjects` is not
    /// read: items are cached exactly when the active scene's name contains "Editor".
    static std::vector<Platform::Ref<Platform::SceneObject>>
    GenerateField(const FieldData& fieldData, Platform::SceneObject& fieldRoot, bool cacheCreatedObjects);

private:
    /// Copies the item's template under `fieldRoot` and places it: position from "AnchoredPosition" at
    /// depth 0, rotation and scale from the file, size from the template. An unknown template is skipped
    /// silently.
    static Platform::SceneObject* CreateFieldItem(const FieldItemData& itemData,
                                                  Platform::SceneObject& fieldRoot, bool cache);
};

} // namespace Logic::LevelGeneration
