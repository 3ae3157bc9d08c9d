#include "gameplay/slimes/slime_destroyer.h"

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
