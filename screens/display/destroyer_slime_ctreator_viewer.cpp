/*
 * Keeps a booster control in step with a DestroyerSlimeCreator, which holds both the count and the
 * armed state. From OnEnable to OnDisable it listens to SlimeCreated and redraws through
 * UpdateView; a click toggles the armed state and redraws the same way. UpdateView also writes to
 * the creator: it grants one use when the count is 0 and the profile's free use is still untaken.
 */
#include "screens/display/destroyer_slime_ctreator_viewer.h"

#include "framework/services/container.h"
#include "gameplay/sound/game_sounds.h"
#include "platform/scene/scene_object.h"
#include "progress/logic/player_profile.h"
#include "screens/display/badge.h"
#include "screens/handlers/out_of_panel.h"

#include <fmt/format.h>

namespace Oozeway::View::Gui {

using Framekit::Services::Container;
using Logic::PlayerProfile;

void DestroyerSlimeCtreatorViewer::Start() {
    if (offered) {
        return;
    }
    if (Platform::Image* image = stateImage.Get()) {
        image->GameObject().SetActive(false);
    }
    if (Platform::Text* text = slimesCountText.Get()) {
        text->SetEnabled(false);
    }
    // Disabling the component leaves the button itself in place, so OnClick has to check for this
    // state.
    SetEnabled(false);
}

void DestroyerSlimeCtreatorViewer::OnEnable() {
    if (Logic::DestroyerSlimeCreator* creator = destroyerSlimeCreator.Get()) {
        slimeCreated = creator->SlimeCreated.Connect(
            Platform::Delegate<void()>(this, &DestroyerSlimeCtreatorViewer::UpdateView));
    }
    // The display may appear after the creator was set up: show what it holds now.
    UpdateView();
}

void DestroyerSlimeCtreatorViewer::OnDisable() {
    slimeCreated.Disconnect();
}

void DestroyerSlimeCtreatorViewer::UpdateView() {
    Logic::DestroyerSlimeCreator* creator = destroyerSlimeCreator.Get();
    if (!creator) {
        return;
    }
    if (Platform::Image* image = stateImage.Get()) {
        image->SetColor(creator->IsCreatorActive() ? Platform::Color(0.8f, 0.8f, 0.8f, 1)
                                                   : Platform::Color::White());
    }
    bool freeUsed =
        Container::Contains<PlayerProfile>() && Container::Get<PlayerProfile>()->FreeDestroyerSlimeUsed();
    // A fresh profile with a count of 0 becomes 1 here, before the badge is written. Once the free
    // use is marked as taken, a count of 0 stays 0. Without a profile the mark reads as false.
    if (creator->SlimesCount() == 0 && !freeUsed) {
        creator->SetSlimesCount(1);
    }
    SetBadgeText(slimesCountText.Get(), fmt::format("{0}", creator->SlimesCount()));
}

void DestroyerSlimeCtreatorViewer::OnClick() {
    if (!IsActiveAndEnabled()) {
        return;
    }
    Sound::GameSounds::Play(Sound::GameSound::TapSound);
    Logic::DestroyerSlimeCreator* creator = destroyerSlimeCreator.Get();
    if (!creator) {
        return;
    }
    if (creator->SlimesCount() <= 0) {
        if (Logic::OutOfPanel* panel = Logic::OutOfPanel::Inastance()) {
            panel->SlimeEnded();
        }
        return;
    }
    // Marked before UpdateView runs below, so that a count of 0 is not filled up again.
    if (Container::Contains<PlayerProfile>()) {
        Container::Get<PlayerProfile>()->SetFreeDestroyerSlimeUsed(true);
    }
    creator->SetIsCreatorActive(!creator->IsCreatorActive());
    UpdateView();
}

} // namespace Oozeway::View::Gui
