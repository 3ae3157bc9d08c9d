#include <gtest/gtest.h>

#include "platform/core/log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Passing tests stay quiet; failures print their own captured entries.
    Platform::Log::SetConsoleLevel(Platform::LogType::Warning);
    return RUN_ALL_TESTS();
}
