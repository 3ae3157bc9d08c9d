/*
 * Exercises the storage directory helpers in a temporary folder: choosing and creating the
 * directory, taking `--data-dir` out of an argument list, and keeping a value across a close and
 * reopen of the store. PersistentData is used through static calls, so the fixture resets it
 * before and after each test to keep one test's directory and store from reaching the next.
 * Environment changes belong to guard objects and end with their scope.
 */
#include "platform/storage/persistent_data.h"
#include "tests/testing/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace fs = std::filesystem;
using Platform::PersistentData;

namespace {

/// Sets or clears an environment variable for one test and puts the old value back afterwards.
class EnvironmentVariable {
public:
    // The old value is copied into a string before Set runs, because setenv and unsetenv may
    // invalidate the pointer getenv returned.
    EnvironmentVariable(const char* name, std::optional<std::string> value) : name(name) {
        if (const char* old = std::getenv(name)) {
            previous = old;
        }
        Set(value);
    }
    ~EnvironmentVariable() { Set(previous); }

private:
    // An empty optional removes the variable, which is not the same as setting it to an empty
    // string.
    void Set(const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // Only the pointer is kept, so the name must outlive the guard; the tests pass string
    // literals.
    const char* name;
    std::optional<std::string> previous;
};

struct PersistentDataTest : ::testing::Test {
    void SetUp() override { PersistentData::Reset(); }
    void TearDown() override { PersistentData::Reset(); }
    Oozeway::Testing::TempDir temp;
    // Must stay below temp: members initialise in declaration order, and this one calls into temp.
    const std::filesystem::path& root = temp.Path();
};

TEST_F(PersistentDataTest, TheDirectoryComesFromTheArgumentThenXdgThenHomeAndIsCreated) {
    EnvironmentVariable home("HOME", (root / "home").string());
    struct Case {
        std::optional<std::string> xdg;
        std::string given;
        fs::path expected;
    };
    // A given directory is used as it stands, while the fallbacks append "oozeway". A relative
    // XDG_DATA_HOME is passed over, as if it were unset.
    const Case cases[] = {
        {(root / "xdg").string(), (root / "given" / "nested").string(), root / "given" / "nested"},
        {(root / "xdg").string(), "", root / "xdg" / "oozeway"},
        {std::string("relative/xdg"), "", root / "home" / ".local" / "share" / "oozeway"},
        {std::nullopt, "", root / "home" / ".local" / "share" / "oozeway"},
    };
    for (const Case& c : cases) {
        EnvironmentVariable xdg("XDG_DATA_HOME", c.xdg);
        auto resolved = PersistentData::ResolveDirectory(c.given);
        ASSERT_TRUE(resolved) << resolved.ErrorMessage();
        EXPECT_EQ(fs::path(resolved.Value()), c.expected) << "XDG_DATA_HOME=" << c.xdg.value_or("(unset)");
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
}

TEST_F(PersistentDataTest, ADirectoryThatCannotBeMadeIsAnError) {
    // A plain file stands where a parent directory is needed, so creating "below" fails whatever
    // the user's permissions.
    fs::path file = root / "a-file";
    { std::ofstream(file) << "x"; }
    auto resolved = PersistentData::ResolveDirectory((file / "below").string());
    ASSERT_FALSE(resolved);
    EXPECT_NE(resolved.ErrorMessage().find("a-file"), std::string::npos) << resolved.ErrorMessage();
}

TEST_F(PersistentDataTest, TheDataDirArgumentIsTakenOutOfTheArguments) {
    std::vector<std::string> arguments{"--headless", "--data-dir", "saves/x", "--frames", "3"};
    auto taken = PersistentData::TakeDataDirArgument(arguments);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken.Value(), std::optional<std::string>("saves/x"));
    EXPECT_EQ(arguments, (std::vector<std::string>{"--headless", "--frames", "3"}));

    // The flag is already gone from the list. Its absence is a success with an empty optional,
    // whereas a flag without a value is an error.
    auto absent = PersistentData::TakeDataDirArgument(arguments);
    ASSERT_TRUE(absent);
    EXPECT_FALSE(absent.Value().has_value());

    std::vector<std::string> dangling{"--data-dir"};
    EXPECT_FALSE(PersistentData::TakeDataDirArgument(dangling));
}

TEST_F(PersistentDataTest, TheStoreLivesInTheDirectoryInUse) {
    PersistentData::SetDirectory(root.string());
    ASSERT_TRUE(PersistentData::Store().SetInt("rateUs", 3));
    EXPECT_TRUE(fs::exists(root / PersistentData::STORE_FILE));
    PersistentData::CloseStore();
    EXPECT_EQ(PersistentData::Store().GetInt("rateUs", 0), 3) << "reopened from the same file";
}

} // namespace
