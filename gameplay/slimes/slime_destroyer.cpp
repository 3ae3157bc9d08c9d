#include "gameplay/slimes/slime_destroyer.h"

#include "gameplay/elements/exit.h"
#include "gameplay/elements/obstacle.h"
#include "gameplay/elements/trap.h"
#include "gameplay/sound/game_sounds.h"
#include "platform/scene/scene_object.h"

namespace Oozeway::Logic::Slimes {

using Sound::GameSound;
using Sound::GameSounds;

void SlimeDestroyer::OnSomethingEnter(Platform::SceneObject& other) {
    Slime::OnSomethingEnter(other);
    GameField::Placeable* target = other.GetComponent<GameField::Obstacle>();
    // A sweet's wall piece carries the sweet: destroying it would take the sweet with it, and its colour
    // could never be released. The destroyer only stops there.
    if (target && other.GetComponentInChildren<GameField::Exit>(true)) {
        return;
    }
    if (!target) {
        target = other.GetComponent<GameField::Trap>();
    }
    if (!target) {
        return;
    }
    target->Remove();
    target->Deactivate();
    GameSounds::PlayUnlessPlaying(GameSound::Die);
    move = false;
    isDead = true;
}

void SlimeDestroyer::Die() {
    GameSounds::PlayUnlessPlaying(GameSound::Die);
    Deactivate();
}

void SlimeDestroyer::Deactivate() {
    GameObject().SetActive(false);
    move = false;
}

} // namespace Oozeway::Logic::Slimes
