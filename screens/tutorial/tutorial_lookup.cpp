/*
 * Decides whether a level has a tutorial due and switches all of them on or off. No on/off flag is
 * stored here: the state is derived by comparing the tutorial table with the profile's seen marks.
 */
#include "screens/tutorial/tutorial_lookup.h"

#include "framework/database/runtime_database.h"

#include <algorithm>

namespace Oozeway::Screens {
namespace {

using Data::Records::TutorialStepRecord;

const Korvane::Database::ITable<TutorialStepRecord>* Table() {
    return Korvane::Database::UDB::RuntimeInstance().GetTable<TutorialStepRecord>();
}

} // namespace

const TutorialStepRecord* TutorialToShow(const Logic::PlayerProfile& profile, std::int32_t level) {
    return profile.IsTutorialSeen(level) ? nullptr
                                         : Data::Tables::TutorialStepsTable::FirstRecordForLevel(level);
}

bool TutorialsOn(const Logic::PlayerProfile& profile) {
    const auto* table = Table();
    // One unseen record is enough for "on", and an empty table reads as "off".
    return table && std::any_of(table->Records().begin(), table->Records().end(),
                                [&profile](const TutorialStepRecord& record) {
                                    return !profile.IsTutorialSeen(record.TargetLevel());
                                });
}

void SetTutorialsOn(Logic::PlayerProfile& profile, bool on) {
    // Cleared in both cases. With records for levels 1 and 5, "off" then marks exactly those two
    // and "on" leaves none marked.
    profile.ClearSeenTutorials();
    if (const auto* table = Table(); table && !on) {
        for (const TutorialStepRecord& record : table->Records()) {
            profile.MarkTutorialSeen(record.TargetLevel());
        }
    }
    profile.SaveProfile();
}

} // namespace Oozeway::Screens
