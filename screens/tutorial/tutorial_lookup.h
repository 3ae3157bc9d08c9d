#pragma once

#include "progress/logic/player_profile.h"
#include "progress/tables/tutorial_steps_table.h"

#include <cstdint>

namespace Oozeway::Screens {

/// The tutorial to show before `level`: the first record for the level in the runtime database's tutorial
/// steps table, unless `profile` has seen that tutorial; null when there is nothing to show. The level
/// start popup loads "Tutorial" instead of "LevelTemplate" exactly when this is not null. Main thread only.
const Data::Records::TutorialStepRecord* TutorialToShow(const Logic::PlayerProfile& profile,
                                                        std::int32_t level);

/// Makes every tutorial show again before its level (the main menu's switch), and saves the profile.
void ResetTutorials(Logic::PlayerProfile& profile);

} // namespace Oozeway::Screens
