#include "screens/tutorial/tutorial_lookup.h"

namespace Oozeway::Screens {

const Data::Records::TutorialStepRecord* TutorialToShow(const Logic::PlayerProfile& profile,
                                                        std::int32_t level) {
    return profile.IsTutorialSeen(level) ? nullptr
                                         : Data::Tables::TutorialStepsTable::FirstRecordForLevel(level);
}

void ResetTutorials(Logic::PlayerProfile& profile) {
    profile.ClearSeenTutorials();
    profile.SaveProfile();
}

} // namespace Oozeway::Screens
