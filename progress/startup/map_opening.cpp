/*
 * Schedules the load of the map scene as a delayed call on the component that start-up passes in.
 */
#include "progress/startup/map_opening.h"

#include "framework/extensions/behaviour_extensions.h"
#include "framework/loaders/scenes_loader.h"

namespace Oozeway::Logic {

void MapOpening::OpenAfterDelay(Platform::Component& owner) {
    Framekit::Extensions::BehaviourExtensions::DelayedCall(
        owner, MAP_DELAY, [] { Oozeway::Services::ScenesLoader::LoadScene(MAP_SCENE, true); });
}

} // namespace Oozeway::Logic
