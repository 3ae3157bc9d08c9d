/*
 * Points process-wide state, meaning storage directory, Container and wall clock, at known values
 * before a test and lets go of it afterwards, so that tests do not see each other's data.
 */
#pragma once

#include "framework/services/container.h"
#include "platform/core/date_time.h"
#include "platform/storage/persistent_data.h"
#include "tests/testing/temp_dir.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

/// A fresh persistent data directory for each test, an empty Container, and the wall clock pinned to
/// 2024-03-07 09:05:02.045 UTC.
struct ProgressTest : ::testing::Test {
    using TimePoint = Platform::Clock::TimePoint;

    static TimePoint PinnedNow() {
        using namespace std::chrono;
        return sys_days(year(2024) / March / 7) + hours(9) + minutes(5) + seconds(2) + milliseconds(45);
    }

    void SetUp() override {
        Platform::PersistentData::SetDirectory(directory.string());
        Framekit::Services::Container::Clear();
        Platform::Clock::Pin(PinnedNow());
    }

    void TearDown() override {
        Platform::Clock::Unpin();
        Framekit::Services::Container::Clear();
        // Runs before the members are destroyed, so the store is let go while temp still exists.
        Platform::PersistentData::Reset();
    }

    Oozeway::Testing::TempDir temp;
    // Refers into temp, which must therefore be declared first.
    const std::filesystem::path& directory = temp.Path();
};
