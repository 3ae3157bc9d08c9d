/*
 * Presents hints with the level's real slimes and objects instead of copies, so every change has
 * to be undone on closing. Showing a hint first reactivates what the hints hide, then moves the
 * slimes and hides that hint's own objects. The state of a slime is saved when a hint first moves
 * it, and HideHints restores from those saved states.
 */
#include "gameplay/hints/hints_service.h"

#include "framework/view/displayer.h"
#include "gameplay/helpers/interface_ref.h"
#include "gameplay/level/level_controller.h"
#include "gameplay/sound/game_sounds.h"
#include "platform/scene/scene_object.h"

#include <algorithm>

namespace Oozeway::Logic {

using Platform::Ref;
using Platform::SceneObject;

std::vector<HintData> HintData::FromLevel(const std::vector<::Logic::LevelGeneration::HintRecordData>& hints,
                                          const std::vector<Ref<SceneObject>>& items) {
    std::vector<HintData> all;
    for (const auto& record : hints) {
        HintData hint;
        hint.text = record.text;
        for (const auto& p : record.colorPosition) {
            HintColorPosition position{p.slimeColor, p.position, {}};
            for (int index : p.obstaclesToHide) {
                // Indexes outside the list are skipped: with 5 items, 0 to 4 are accepted. A null
                // entry is still added and is passed over when objects are shown or hidden.
                if (index >= 0 && index < static_cast<int>(items.size())) {
                    position.obstaclesToHide.push_back(items[static_cast<std::size_t>(index)]);
                }
            }
            hint.colorPosition.push_back(std::move(position));
        }
        all.push_back(std::move(hint));
    }
    return all;
}

void HintsService::Init(GameField::IField* fieldValue, const std::vector<Slimes::ISlime*>& slimeList,
                        SceneObject* blocker, LevelController* controller) {
    field = fieldValue;
    // A repeated Init replaces the slime list instead of adding to it.
    slimes.clear();
    for (Slimes::ISlime* slime : slimeList) {
        slimes.push_back(Helpers::InterfaceRef(slime));
    }
    inputBlocker = Ref<SceneObject>(blocker);
    levelController = controller;
}

void HintsService::ShowHints() {
    Sound::GameSounds::PlayUnlessPlaying(Sound::GameSound::TapSound);
    if (SceneObject* blocker = inputBlocker.Get()) {
        blocker->SetActive(true);
    }
    if (levelController) {
        levelController->SetHintsShown(true);
    }
    // Comes before the hint is shown, so a viewer that subscribes while being displayed hears the
    // HintSwitched raised by ShowCurrentHint.
    Framekit::View::Displayer::Instance().Display(*this);
    ShowCurrentHint();
}

void HintsService::SwitchHint(bool next) {
    // May step outside the list for a moment; ShowCurrentHint clamps it. With 3 hints, next from
    // index 2 gives 3, which becomes 2 again, and HintSwitched is raised once more.
    curHintIndex += next ? 1 : -1;
    ShowCurrentHint();
}

// Walks all hints, not just the current one, so the caller need not know which hint was showing
// before.
void HintsService::ShowAllHidden() {
    for (const HintData& hint : hintsData) {
        for (const HintColorPosition& position : hint.colorPosition) {
            for (const auto& object : position.obstaclesToHide) {
                if (SceneObject* o = object.Get()) {
                    o->SetActive(true);
                }
            }
        }
    }
}

void HintsService::ShowCurrentHint() {
    ShowAllHidden();
    // Has to return before the clamp, whose upper bound would be -1, below the lower bound. No
    // HintSwitched is raised in this case.
    if (hintsData.empty()) {
        curHintIndex = 0;
        return;
    }
    curHintIndex = std::clamp(curHintIndex, 0, HiintsCount() - 1);
    const HintData& hint = hintsData[static_cast<std::size_t>(curHintIndex)];
    for (const HintColorPosition& position : hint.colorPosition) {
        // Takes the first living slime of the colour; a colour without one is skipped, though its
        // obstacles are still hidden.
        auto found = std::find_if(slimes.begin(), slimes.end(), [&](const Ref<Slimes::ISlime>& s) {
            return s && s->Color() == position.slimeColor;
        });
        if (found != slimes.end() && field) {
            Slimes::ISlime* slime = found->Get();
            SceneObject& object = slime->Transform().GameObject();
            bool known = std::any_of(slimePositions.begin(), slimePositions.end(),
                                     [&](const auto& entry) { return entry.first.Get() == slime; });
            // Saved only once per opening. When paging from one hint to the next, the slime
            // already stands on a hinted cell, and saving again would lose its real place.
            if (!known) {
                slimePositions.emplace_back(*found,
                                            slimeState{slime->Transform().Position(), object.ActiveSelf()});
            }
            slime->Transform().SetPosition(field->GetWorldPosition(position.position.x, position.position.y));
            // A slime that was inactive becomes visible for the hint; the saved isVisible turns it
            // off again on closing.
            object.SetActive(true);
        }
        for (const auto& hidden : position.obstaclesToHide) {
            if (SceneObject* o = hidden.Get()) {
                o->SetActive(false);
            }
        }
    }
    HintSwitched(curHintIndex, hint.text);
}

void HintsService::HideHints() {
    Framekit::View::Displayer::Instance().Hide<HintsService>();
    for (auto& [ref, state] : slimePositions) {
        if (Slimes::ISlime* slime = ref.Get()) {
            slime->Transform().SetPosition(state.position);
            slime->Transform().GameObject().SetActive(state.isVisible);
        }
    }
    // Emptied so that the next opening saves the places the slimes have reached by then.
    slimePositions.clear();
    if (SceneObject* blocker = inputBlocker.Get()) {
        blocker->SetActive(false);
    }
    ShowAllHidden();
    if (levelController) {
        // Must follow ShowAllHidden, which activates every listed object, including those already
        // destroyed in play.
        for (GameField::IPlaceable* destroyed : levelController->DestroyableObstacles()) {
            if (destroyed) {
                destroyed->Deactivate();
            }
        }
        levelController->SetHintsShown(false);
    }
}

} // namespace Oozeway::Logic
