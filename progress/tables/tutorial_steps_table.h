#pragma once

#include "framework/database/asset_table.h"

#include <cstdint>
#include <string>

namespace Oozeway::Data::Records {

/// A row of the tutorial steps table: the step shown before one level. Authored data.
class TutorialStepRecord : public Korvane::Database::BaseRecord {
public:
    TutorialStepRecord() = default;
    TutorialStepRecord(std::int32_t id, std::int32_t targetLevel, std::string tutorialStepTemplate)
        : BaseRecord(id), targetLevel(targetLevel), tutorialStepTemplate(std::move(tutorialStepTemplate)) {}

    /// The level number (from 1) before which the tutorial runs.
    std::int32_t TargetLevel() const { return targetLevel; }
    /// The resource path of the step's template (for Platform::Resources::Instantiate).
    const std::string& TutorialStepTemplate() const { return tutorialStepTemplate; }

    /// Reads "id", "targetLevel" and "tutorialStepTemplate".
    Platform::Status Read(const nlohmann::json& row) override;

private:
    std::int32_t targetLevel = 0;
    std::string tutorialStepTemplate;
};

} // namespace Oozeway::Data::Records

namespace Oozeway::Data::Tables {

/// The table of tutorial steps; the first row for a level is the one used.
class TutorialStepsTable : public Korvane::Database::BaseTable<Records::TutorialStepRecord> {
public:
    using BaseTable::BaseTable;

    /// The first record of `table`, in table order, whose TargetLevel is `level`; null when none is.
    static const Records::TutorialStepRecord*
    FirstRecordForLevel(const Korvane::Database::ITable<Records::TutorialStepRecord>& table,
                        std::int32_t level);
    /// The same in the runtime database's table of tutorial steps (Korvane::Database::UDB); null also when
    /// there is no such table. Main thread only.
    static const Records::TutorialStepRecord* FirstRecordForLevel(std::int32_t level);
};

} // namespace Oozeway::Data::Tables
