/*
 * Plays the tap sound, clears the profile's restart count and loads the map scene, in that order.
 */
#include "screens/handlers/on_exit_handler.h"

#include "framework/loaders/scenes_loader.h"
#include "framework/services/container.h"
#include "gameplay/sound/game_sounds.h"
#include "progress/logic/player_profile.h"

namespace Oozeway::Logic {

void OnExitHandler::OnExit() {
    Sound::GameSounds::PlayUnlessPlaying(Sound::GameSound::TapSound);
    using Framekit::Services::Container;
    // The exit also works with no profile registered; there is then no count to clear.
    if (Container::Contains<PlayerProfile>()) {
        Container::Get<PlayerProfile>()->SetRestartLevelCount(0);
    }
    Services::ScenesLoader::LoadScene("Map", true);
}

} // namespace Oozeway::Logic
