/*
 * Checks the service container through its lookups and the lines it logs. Services come in two
 * ways: as shared pointers, and as scene components passed by reference, which leave the container
 * when their object is destroyed. The container is static state shared by all tests, so the
 * fixture empties it around each one. LogCapture is created late in some tests so that lines from
 * the preparation are not counted.
 */
#include "framework/services/container.h"
#include "platform/core/disposable.h"
#include "platform/core/log.h"
#include "platform/host/headless_host.h"

#include <gtest/gtest.h>
#include <string>

using Framekit::Services::Container;
using Framekit::Services::IService;
using Platform::LogCapture;
using Platform::LogType;

namespace Demo {

// Registers under its own class and counts Dispose calls, which shows who disposed it and how
// often.
class Profile : public IService, public Platform::IDisposable {
public:
    std::type_index ServiceType() const override { return typeid(Profile); }
    void Dispose() override { ++disposed; }
    int disposed = 0;
};

class IPanel {
public:
    virtual ~IPanel() = default;
};

// Registers under the interface, not its own class, so it is looked up as IPanel. The log shows
// both: the type is Demo.IPanel, while the object is "panel (Demo.Panel)".
class Panel : public Platform::Component, public IService, public IPanel {
public:
    std::type_index ServiceType() const override { return typeid(IPanel); }
};

} // namespace Demo

struct ContainerTest : ::testing::Test {
    // Clearing before the test as well removes whatever earlier code in the process left
    // registered.
    void SetUp() override { Container::Clear(); }
    void TearDown() override { Container::Clear(); }
};

TEST_F(ContainerTest, AddLogsSuccessAndRefusesASecondServiceOfTheSameType) {
    auto first = std::make_shared<Demo::Profile>();
    auto second = std::make_shared<Demo::Profile>();
    LogCapture log;
    Container::Add(first);
    EXPECT_TRUE(log.Contains(
        LogType::Info,
        "Container: object (type=Demo.Profile, obj=Demo.Profile) succeffully added to the container."));
    Container::Add(second);
    EXPECT_TRUE(log.Contains(
        LogType::Error,
        "Container: failed add new service (type=Demo.Profile, obj=Demo.Profile) to the container due to "
        "services (type=Demo.Profile, obj=Demo.Profile) already exist. Use AddOrReplace method if you "
        "want change old service."));
    EXPECT_EQ(Container::Get<Demo::Profile>(), first);

    // Earlier lines are dropped so that the check for an empty log covers the replacement alone.
    log.Clear();
    Container::AddOrReplace(second);
    EXPECT_EQ(Container::Get<Demo::Profile>(), second);
    EXPECT_TRUE(log.Entries().empty()) << "replacing is silent";
}

TEST_F(ContainerTest, MissingServicesLogAnErrorOrAWarningWithTheDefault) {
    LogCapture log;
    EXPECT_EQ(Container::Get<Demo::Profile>(), nullptr);
    EXPECT_TRUE(
        log.Contains(LogType::Error, "Container: service Demo.Profile isn't exist in the container."));
    auto fallback = std::make_shared<Demo::Profile>();
    // The fallback is returned but not registered, which the Contains check below confirms.
    // Passing one also lowers the message from an error to a warning.
    EXPECT_EQ(Container::Get<Demo::Profile>(fallback), fallback);
    EXPECT_TRUE(
        log.Contains(LogType::Warning, "Container: service Demo.Profile isn't exist in the container."));
    EXPECT_FALSE(Container::Contains<Demo::Profile>());
}

TEST_F(ContainerTest, RemoveAndClearLogAndClearDisposes) {
    auto profile = std::make_shared<Demo::Profile>();
    Container::Add(profile);
    LogCapture log;
    Container::Remove<Demo::Profile>();
    EXPECT_TRUE(log.Contains(LogType::Info, "Container: service Demo.Profile removed."));
    EXPECT_FALSE(Container::Contains<Demo::Profile>());

    Container::Add(profile);
    Container::Clear();
    // The profile was removed once and cleared once, so a count of 1 shows that Clear disposes and
    // Remove does not.
    EXPECT_EQ(profile->disposed, 1);
    EXPECT_TRUE(log.Contains(LogType::Info, "Container: all services removed."));
    EXPECT_TRUE(Container::Services().empty());
}

TEST_F(ContainerTest, AComponentServiceIsFoundUnderItsInterfaceUntilItIsDestroyed) {
    Platform::HeadlessHost host;
    auto& object = host.GetEngine().CreateObject("panel");
    auto& panel = object.AddComponent<Demo::Panel>();
    LogCapture log;
    Container::Add(panel);
    EXPECT_TRUE(log.Contains(
        LogType::Info,
        "Container: object (type=Demo.IPanel, obj=panel (Demo.Panel)) succeffully added to the container."));
    // The cast matters: IPanel is a later base of Panel, so its address can differ from that of
    // the Panel object.
    EXPECT_EQ(Container::Get<Demo::IPanel>().get(), static_cast<Demo::IPanel*>(&panel));
    host.GetEngine().DestroyImmediate(object);
    EXPECT_FALSE(Container::Contains<Demo::IPanel>());
}

TEST_F(ContainerTest, APlainServiceLentByReferenceIsRefusedAndKeepsWhatWasRegistered) {
    Demo::Profile lent;
    auto shared = std::make_shared<Demo::Profile>();
    const std::string refusal =
        "Container: cannot borrow service (type=Demo.Profile, obj=Demo.Profile): only "
        "scene components are registered by reference; add a shared pointer instead.";
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "AddOrReplace" : "Add");
        // The first pass leaves `shared` registered; without this the second pass would find a
        // Profile and fail the Contains check.
        Container::Clear();
        LogCapture log;
        replace ? Container::AddOrReplace(lent) : Container::Add(lent);
        EXPECT_TRUE(log.Contains(LogType::Error, refusal));
        EXPECT_EQ(log.Count(LogType::Info), 0) << "nothing reported as added";
        EXPECT_FALSE(Container::Contains<Demo::Profile>());

        // With a service already in place, the refusal must leave it alone, even for AddOrReplace.
        Container::Add(shared);
        replace ? Container::AddOrReplace(lent) : Container::Add(lent);
        EXPECT_EQ(Container::Get<Demo::Profile>(), shared);
    }
}
