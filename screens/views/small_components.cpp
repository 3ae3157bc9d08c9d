/*
 * Holds three independent scene components that share no state: one hides two panels on a tap, one
 * turns its object a little each frame, and one answers a press with an event or a fixed action.
 */
#include "screens/views/small_components.h"

#include "framework/loaders/scenes_loader.h"
#include "gameplay/handlers/energy.h"
#include "gameplay/sound/game_sounds.h"
#include "platform/scene/scene_object.h"

namespace Oozeway::View {

void ChooseFieldsHider::OnPointerClick(Platform::PointerEventData&) {
    if (Platform::SceneObject* field = chooseField.Get()) {
        field->SetActive(false);
    }
    if (Platform::SceneObject* team = chooseTeam.Get()) {
        team->SetActive(false);
    }
}

void WaitingBarController::Update() {
    Platform::Vector3 angles = GetTransform().LocalEulerAngles();
    // A full turn takes 180 frames: 3 seconds at 60 frames a second, 6 seconds at 30.
    GetTransform().SetLocalEulerAngles({angles.x, angles.y, angles.z - 2});
}

void EasyButtonClicker::OnPointerDown(Platform::PointerEventData&) {
    OnPointerDown();
}

void EasyButtonClicker::OnPointerDown() {
    // Only 0 raises OnClick; other values go to StartMethod, which does nothing unless the value
    // is 1.
    if (methodNumb == 0) {
        OnClick();
    } else {
        StartMethod();
    }
}

void EasyButtonClicker::StartMethod() {
    if (methodNumb != 1) {
        return;
    }
    Sound::GameSounds::Play(Sound::GameSound::TapSound);
    Logic::Energy::SpendOne();
    Services::ScenesLoader::LoadScene("Map", true);
}

} // namespace Oozeway::View
