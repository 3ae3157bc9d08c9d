#include "progress/tables/tutorial_steps_table.h"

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
