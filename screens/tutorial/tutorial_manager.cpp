/*
 * Drives one tutorial run. Start turns the profile's level and the matching record into a live
 * step under root, or goes straight to the level. The step's Completed event and the skip control
 * both end in OnStepComplete, which marks the level as seen, saves and loads the level scene. The
 * level index is read once, in Start, so the level marked is the one the step was chosen for.
 */
#include "screens/tutorial/tutorial_manager.h"

#include "framework/loaders/scenes_loader.h"
#include "framework/services/container.h"
#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/resources.h"
#include "platform/ui/automation.h"
#include "progress/logic/player_profile.h"
#include "screens/tutorial/tutorial_lookup.h"

#include <fmt/format.h>

namespace Logic {
namespace {

using Framekit::Services::Container;
using Oozeway::Logic::PlayerProfile;

} // namespace

void TutorialManager::Start() {
    auto profile = Container::Get<PlayerProfile>(nullptr);
    level = profile ? profile->CurrentLevelIndex() : 0;
    const auto* record = profile ? Oozeway::Screens::TutorialToShow(*profile, level) : nullptr;
    Platform::SceneObject* copy = nullptr;
    if (record && root) {
        copy = Platform::Resources::Instantiate(record->TutorialStepTemplate(), &root->GetTransform());
    }
    auto* step = copy ? copy->GetComponent<Tartlings::Logic::TutorialStep>() : nullptr;
    // A null step has four causes: no record, no root, no instance, or an instance without a
    // TutorialStep. Only the first is normal, so the others log an error.
    if (!step) {
        if (record) {
            Platform::Log::Error(
                fmt::format("TutorialManager: the tutorial step '{0}' of level {1} cannot be made",
                            record->TutorialStepTemplate(), level));
        } else {
            Platform::Log::Info(fmt::format("TutorialManager: no tutorial to show before level {0}", level));
        }
        if (copy) {
            Platform::Destroy(*copy);
        }
        OpenLevel();
        return;
    }
    Platform::Kit::Identify(*copy, STEP_ID);
    tutorialStep = Platform::Ref<Tartlings::Logic::TutorialStep>(*step);
    stepCompleted = step->Completed.Connect({this, &TutorialManager::OnStepComplete});
    UpdateNextLabel();
}

void TutorialManager::OnSkipButtonClicked() {
    if (auto* step = tutorialStep.Get()) {
        step->NextSketch();
        // On the last page NextSketch raises Completed, whose handler clears tutorialStep; this
        // call then finds no step and leaves the text alone.
        UpdateNextLabel();
    }
}

void TutorialManager::OnSkipTutorialClicked() {
    if (tutorialStep) {
        OnStepComplete();
    }
}

void TutorialManager::OnStepComplete() {
    // Dropping the connection and the reference first makes a further tap on either control do
    // nothing while the level loads.
    stepCompleted.Disconnect();
    tutorialStep = {};
    if (auto profile = Container::Get<PlayerProfile>(nullptr)) {
        profile->MarkTutorialSeen(level);
        profile->SaveProfile();
    }
    OpenLevel();
}

void TutorialManager::OpenLevel() {
    Oozeway::Services::ScenesLoader::LoadScene(LEVEL_SCENE, true);
}

void TutorialManager::UpdateNextLabel() {
    auto* step = tutorialStep.Get();
    if (nextLabel && step) {
        nextLabel->SetText(step->OnLastSketch() ? "Play" : "Next");
    }
}

} // namespace Logic
