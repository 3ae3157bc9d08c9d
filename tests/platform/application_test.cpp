/*
 * Checks that without an installed service the application calls land in a sandbox, which records
 * opened URLs and the quit request and logs both. Installing a desktop service hides the sandbox,
 * and passing null again brings back an empty one.
 */
#include "platform/app/application.h"
#include "platform/core/log.h"

#include <gmock/gmock.h>

namespace {

using Platform::Application;

TEST(ApplicationTest, TheSandboxStandsInRecordsAndLogsWhatTheGameAskedForAndComesBackAfterOtherServices) {
    // The service is process-wide, so it is reset first rather than taken as an earlier test left
    // it.
    Application::Use(nullptr);
    Platform::LogCapture log;
    ASSERT_NE(Application::Sandbox(), nullptr) << "tests and headless runs never reach the system";
    Application::OpenURL("https://example.org/page?id=1");
    Application::Quit();
    EXPECT_THAT(Application::Sandbox()->OpenedUrls(), testing::ElementsAre("https://example.org/page?id=1"));
    EXPECT_TRUE(Application::Sandbox()->QuitRequested());
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "Application: open https://example.org/page?id=1"));
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "Application: quit"));

    // No URL is opened and no quit is asked for while this service is installed.
    Application::Use(std::make_shared<Platform::DesktopApplication>());
    EXPECT_EQ(Application::Sandbox(), nullptr);
    Application::Use(nullptr);
    ASSERT_NE(Application::Sandbox(), nullptr);
    EXPECT_TRUE(Application::Sandbox()->OpenedUrls().empty()) << "a fresh sandbox";
}

} // namespace
