#pragma once

#include "framework/view/displayable.h"
#include "gameplay/field/field.h"
#include "gameplay/level_data/field_data.h"
#include "gameplay/slimes/islime.h"
#include "platform/core/event.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "rules/int_vector2.h"
#include "rules/slime_color.h"

#include <string>
#include <utility>
#include <vector>

namespace Oozeway::Logic {

class LevelController;

/// Where one slime stands in a hint, and the objects hidden while the hint shows (entries may be gone).
struct HintColorPosition {
    Slimes::SlimeColor slimeColor = Slimes::SlimeColor::Red;
    Helpers::IntVector2 position{};
    std::vector<Platform::Ref<Platform::SceneObject>> obstaclesToHide;
};

/// One authored hint: its text and the slimes' positions.
struct HintData {
    std::string text;
    std::vector<HintColorPosition> colorPosition;

    /// The level file's hints with their item indexes resolved to the objects created for those items
    /// (`items` holds one entry per FieldItems entry, null for a skipped item).
    static std::vector<HintData> FromLevel(const std::vector<::Logic::LevelGeneration::HintRecordData>& hints,
                                           const std::vector<Platform::Ref<Platform::SceneObject>>& items);
};

/// The level's hints: opening shows authored positions from the solution (slimes moved onto the hinted
/// cells, objects out of the way hidden), paging moves through them, closing puts every slime back and
/// restores the field. The hints viewer shows it through the view framework and binds its controls to
/// ShowHints, SwitchHint and HideHints. Cells are never changed. A scene component; main thread only.
class HintsService : public Platform::Component, public Framekit::View::Displayable {
public:
    /// The level's hints in order (the designed-level builder fills them from the level file).
    std::vector<HintData> hintsData;
    /// A hint was shown: its index (after clamping) and text.
    Platform::Event<int, std::string> HintSwitched;

    /// Called by the level builder once the level exists; `levelController` must outlive the service's
    /// use or be null.
    void Init(GameField::IField* field, const std::vector<Slimes::ISlime*>& slimes,
              Platform::SceneObject* inputBlocker, LevelController* levelController);
    int HiintsCount() const { return static_cast<int>(hintsData.size()); }
    /// The hint shown, or shown last (kept across closing).
    int CurHintIndex() const { return curHintIndex; }

    /// Opens the hints at the current one: click sound, input blocker, the service displayed, the hint.
    void ShowHints();
    /// The next (true) or previous hint; past either end the first or last one shows again.
    void SwitchHint(bool next);
    /// Closes the hints: viewer hidden, slimes back where they stood before the first hint moved them,
    /// input blocker hidden, hidden objects shown again, then whatever the level destroyed so far taken
    /// away again.
    void HideHints();

private:
    struct slimeState {
        Platform::Vector3 position;
        bool isVisible = true;
    };
    void ShowCurrentHint();
    void ShowAllHidden();

    std::vector<Platform::Ref<Slimes::ISlime>> slimes;
    std::vector<std::pair<Platform::Ref<Slimes::ISlime>, slimeState>> slimePositions;
    GameField::IField* field = nullptr;
    int curHintIndex = 0;
    Platform::Ref<Platform::SceneObject> inputBlocker;
    LevelController* levelController = nullptr;
};

} // namespace Oozeway::Logic
