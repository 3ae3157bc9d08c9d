/*
 * Reads tutorial rows from JSON and finds the one for a level by a linear search in table order,
 * either in a given table or in the runtime database's.
 */
#include "progress/tables/tutorial_steps_table.h"

#include "framework/database/runtime_database.h"

#include <algorithm>

namespace Oozeway::Data::Records {

Platform::Status TutorialStepRecord::Read(const nlohmann::json& row) {
    if (auto read = BaseRecord::Read(row); !read) {
        return read;
    }
    if (auto read = ReadInt(row, "targetLevel", targetLevel); !read) {
        return read;
    }
    return ReadString(row, "tutorialStepTemplate", tutorialStepTemplate);
}

} // namespace Oozeway::Data::Records

namespace Oozeway::Data::Tables {

const Records::TutorialStepRecord*
TutorialStepsTable::FirstRecordForLevel(const Korvane::Database::ITable<Records::TutorialStepRecord>& table,
                                        std::int32_t level) {
    const auto& records = table.Records();
    // The search stops at the first match: with target levels 3, 5, 5, asking for 5 gives the
    // second row and the third is never reached.
    auto found =
        std::find_if(records.begin(), records.end(), [level](const Records::TutorialStepRecord& record) {
            return record.TargetLevel() == level;
        });
    // The result points at the table's own element, so it is usable only while those records stay
    // in place.
    return found == records.end() ? nullptr : &*found;
}

const Records::TutorialStepRecord* TutorialStepsTable::FirstRecordForLevel(std::int32_t level) {
    const auto* table = Korvane::Database::UDB::RuntimeInstance().GetTable<Records::TutorialStepRecord>();
    return table ? FirstRecordForLevel(*table, level) : nullptr;
}

} // namespace Oozeway::Data::Tables
