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

/// Whether a tutorial of the runtime database's table is still to be shown to the player: the main menu's
/// "Tutorials" switch reads on. False without a table. Main thread only.
bool TutorialsOn(const Logic::PlayerProfile& profile);

/// The main menu's "Tutorials" switch, saved with the profile. On: every tutorial shows again before its
/// level (the seen ones are forgotten). Off: none shows (every tutorial of the table counts as seen).
/// Main thread only.
void SetTutorialsOn(Logic::PlayerProfile& profile, bool on);

} // namespace Oozeway::Screens
