/*
 * Runs the start-up chain of SplashscreenInitialization frame by frame against a test backend and
 * checks what it leaves behind: the player's segment, the level files on disk, the loaded data and
 * the opened map. Begin() puts the chain and a fake update check on one object, and handlers on
 * the fixture collect failure texts and progress values. The tests then run frames until a step, a
 * failure or the map object is seen. Most of them go through StartupBackend, which can be taken
 * down, refuse files or answer "newUserCreate" itself, so failures and Retry() can be driven at a
 * chosen point. The last two tests check static helpers without an engine.
 */
#include "platform/core/log.h"
#include "progress/data/data_holder_context.h"
#include "progress/logic/player_profile.h"
#include "progress/logic/services/saver_and_loader.h"
#include "progress/startup/device_login.h"
#include "progress/startup/map_opening.h"
#include "progress/startup/splashscreen_initialization.h"
#include "progress/startup/windows_opener.h"
#include "tests/backend/support/test_backend.h"
#include "tests/progress/backend_fixture.h"
#include "tests/progress/startup_backend.h"

#include <algorithm>
#include <filesystem>
#include <gmock/gmock.h>
#include <optional>

namespace {

using Framekit::Services::Container;
using Oozeway::Logic::MapOpening;
using Oozeway::Logic::PlayerProfile;
using Oozeway::Logic::SplashscreenInitialization;
using Oozeway::Logic::UserSegments;
using Oozeway::Logic::Services::SaverAndLoader;
using Platform::LogType;
using Step = SplashscreenInitialization::Step;

/// What the stand-in update check did and should do; it outlives the scene the check dies with.
struct CheckRecord {
    // Counted before the error is looked at, so a check that failed to start counts too.
    int checks = 0;
    // Empty means the check starts normally. It is read when the check runs, so a test may still
    // set it after Begin().
    std::string startError;
};

/// Stands in for the update check: opens the map as a check without a newer version does, or fails to
/// start.
class FakeUpdatesChecker final : public Platform::Component, public Oozeway::Logic::IUpdatesChecker {
public:
    // Needs record to be set. On an error the map is not opened here, so a map that still appears
    // was opened by the initialization itself.
    Platform::Status Check() override {
        ++record->checks;
        if (!record->startError.empty()) {
            return Platform::Error{record->startError};
        }
        MapOpening::OpenAfterDelay(*this);
        return Platform::Success();
    }
    // Not owned; points at the fixture's CheckRecord.
    CheckRecord* record = nullptr;
};

// Holds the check record and the collected events outside the scene, so they can still be read
// once the map scene has replaced the start-up scene.
struct StartupTest : BackendTest {
    void SetUp() override {
        BackendTest::SetUp();
        // The start-up scene is registered empty because Begin() adds its object later, after the
        // test has prepared the backend and the stored files.
        engine().Scenes().RegisterScene("Startup", [] {});
        // The object "map-root" is the only sign of the map in these tests; OnMap() looks for it
        // by name.
        engine().Scenes().RegisterScene(MapOpening::MAP_SCENE, [this] { engine().CreateObject("map-root"); });
        ASSERT_TRUE(engine().Scenes().LoadScene("Startup"));
    }

    Platform::Engine& engine() { return host.GetEngine(); }

    /// The start-up scene's two components; the chain begins on the next frame.
    SplashscreenInitialization& Begin(const std::string& baseUrl) {
        Connect(baseUrl, "");
        auto& object = engine().CreateObject("Startup");
        auto& checker = object.AddComponent<FakeUpdatesChecker>();
        // Set before any frame runs, because Check() dereferences the pointer without testing it.
        checker.record = &check;
        auto& initialization = object.AddComponent<SplashscreenInitialization>();
        initialization.updatesChecker = Platform::Ref<Oozeway::Logic::IUpdatesChecker>(&checker);
        // Both handlers are attached before the chain's first frame, so the first progress value,
        // 0.0, is recorded as well.
        initialization.Failed += [this](const std::string& text) { failures.push_back(text); };
        initialization.LevelsProgressChanged += [this](float share) { progress.push_back(share); };
        return initialization;
    }

    bool OnMap() { return host.GetEngine().Find("map-root") != nullptr; }
    bool ReachMap() {
        return RunUntil([&] { return OnMap(); });
    }
    // Counts only Level1.json to Level99.json, so 98 means exactly one of them is absent. An older
    // copy counts the same as a fresh download; tests that care compare the content.
    int LevelFilesWritten() {
        int count = 0;
        for (int level = 1; level <= 99; ++level) {
            count +=
                std::filesystem::is_regular_file(directory / "Data" / fmt::format("Level{0}.json", level));
        }
        return count;
    }

    CheckRecord check;
    std::vector<std::string> failures;
    std::vector<float> progress;
};

TEST_F(StartupTest, AFreshInstallLogsInFillsTheDataHolderWritesTheNinetyNineLevelsAndOpensTheMap) {
    StartupBackend backend;
    Platform::LogCapture log;
    // Held as a Ref because loading the map takes the start-up scene's objects away; the loop
    // below tests it before asking for the step.
    Platform::Ref<SplashscreenInitialization> initialization(Begin(backend.BaseUrl()));
    double begun = 0;
    ASSERT_TRUE(RunUntil([&] {
        // Zero stands for "not seen yet", so only the first poll that finds the update check takes
        // the time.
        if (begun == 0 && initialization && initialization->CurrentStep() == Step::UpdateCheck) {
            begun = Platform::Time::TimeSinceStart();
        }
        return OnMap();
    }));

    EXPECT_THAT(failures, testing::IsEmpty());
    EXPECT_EQ(log.Count(LogType::Error), 0);
    EXPECT_EQ(check.checks, 1);
    // The small tolerance absorbs floating-point rounding in the subtraction.
    EXPECT_GE(Platform::Time::TimeSinceStart() - begun, MapOpening::MAP_DELAY - 1e-6)
        << "the map opens 0.4 s after the update check began";
    EXPECT_EQ(LevelFilesWritten(), 99);
    // Each seeded file carries its own level number as Steps, so 57 here shows that the content
    // was saved under the matching name and not mixed up with another download.
    EXPECT_EQ(SaverAndLoader::LoadFromData("Level57"), R"({"Steps":57,"FieldItems":[]})");
    EXPECT_FALSE(std::filesystem::exists(directory / "Data" / "Level100.json"));

    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0.0f);
    EXPECT_EQ(progress.back(), 1.0f);
    // Equal neighbours pass; only a step backwards fails.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // The opening 0.0 and one value for each of the 99 files make 100.
    EXPECT_GE(progress.size(), 100u) << "the bar moves with every file";

    auto data = Data::DataHelper::GlobalData();
    ASSERT_TRUE(data->Inventory());
    EXPECT_THAT(*data->Inventory(),
                testing::Contains(testing::Field(&Platform::Backend::ItemInstance::ItemId, "welcomeBadge")));
    EXPECT_TRUE(data->Catalog() && !data->Catalog()->empty());
    ASSERT_TRUE(data->Stores());
    EXPECT_TRUE(data->Stores()->count("Coins") == 1 && !data->Stores()->at("Coins").empty());
    ASSERT_TRUE(data->VirtualCurrency());
    ASSERT_EQ(data->VirtualCurrency()->size(), 1u);
    EXPECT_EQ(data->VirtualCurrency()->front()->Current(), 500);

    EXPECT_EQ(backend.UserCreations(), 1) << "a new account runs \"newUserCreate\"";
    auto profile = Container::Get<PlayerProfile>();
    ASSERT_TRUE(profile);
    // The real service picks the number here, so the test can only require that some segment was
    // set; 0 means none.
    EXPECT_NE(static_cast<int>(profile->Segment()), 0);
    EXPECT_TRUE(Container::Contains<Oozeway::Logic::WindowsOpener>());
    // Loaded from storage again and not taken from the container, which proves that the profile
    // was written.
    auto stored = SaverAndLoader::Load<PlayerProfile>(PlayerProfile::PLAYER_PROFILE_KEY);
    EXPECT_EQ(stored.Segment(), profile->Segment()) << "the segment is saved for the next start";
}

// Shows the order of sources. A new account takes its segment from "newUserCreate" even if the
// device kept one; an existing account takes the backend's, then the device's, and calls the
// function only when both are 0. An odd result gives A, which is stored as 1, and an even one
// gives B, stored as 2.
TEST_F(StartupTest, TheSegmentComesFromNewUserCreateOnlyWhenTheAccountIsNewOrNoneIsStored) {
    struct Case {
        const char* name;
        bool accountExists;
        int backendSegment; ///< the analytics profile's age on the backend (0: never set)
        int storedSegment;  ///< in the device's profile
        // Raw JSON placed in the reply as it stands, so the quoted "13" reaches the client as a
        // string and not as a number.
        const char* functionResult;
        int userCreations;
        UserSegments segment;
    };
    // For returning players with a known segment the function result is chosen to give the other
    // one: with 2 on the backend, "7" would give A while B is expected. A wrong source therefore
    // shows in the segment as well as in the call count.
    const Case cases[] = {
        {"new account, odd number", false, 0, 0, "7", 1, UserSegments::A},
        {"new account, even number", false, 0, 0, "8", 1, UserSegments::B},
        {"new account, number as text", false, 0, 0, R"("13")", 1, UserSegments::A},
        {"new account on a device that kept its profile", false, 0, 2, "7", 1, UserSegments::A},
        {"returning player on a new install", true, 2, 0, "7", 0, UserSegments::B},
        {"returning player whose device disagrees", true, 1, 2, "8", 0, UserSegments::A},
        {"returning player whose segment only the device kept", true, 0, 2, "7", 0, UserSegments::B},
        {"returning player without a segment", true, 0, 0, "4", 1, UserSegments::B},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartupBackend backend;
        backend.AnswerUserCreation(c.functionResult);
        if (c.accountExists) {
            // Talks to the service directly, past the stub. Logging in with this device's id
            // before the game does creates the account, so the game's own login finds it existing.
            Oozeway::Backend::Testing::Api api(backend.Service().BaseUrl());
            auto ticket = api.Login(Oozeway::Logic::DeviceLogin::DeviceId());
            if (c.backendSegment > 0) {
                ASSERT_EQ(
                    api.Post("/api/v1/analytics/profile", nlohmann::json{{"Age", c.backendSegment}}, ticket)
                        .status,
                    200);
            }
        }
        // Drops the previous round's profile and services, so the chain cannot pick up a segment
        // still held in memory.
        Container::Clear();
        PlayerProfile stored;
        stored.SetSegment(static_cast<UserSegments>(c.storedSegment));
        // Written in every round, also with segment 0, so that it overwrites what the round before
        // saved on the device.
        stored.SaveProfile();
        auto& initialization = Begin(backend.BaseUrl());
        // Compared with >= because several steps may pass between two polls. From Inventory on,
        // the segment has been settled.
        ASSERT_TRUE(RunUntil([&] { return initialization.CurrentStep() >= Step::Inventory; }));
        EXPECT_EQ(backend.UserCreations(), c.userCreations);
        EXPECT_EQ(Container::Get<PlayerProfile>()->Segment(), c.segment);
        // The backend keeps it for the next install.
        Oozeway::Backend::Testing::Api api(backend.Service().BaseUrl());
        auto ticket = api.Login(Oozeway::Logic::DeviceLogin::DeviceId());
        EXPECT_EQ(api.Get("/api/v1/analytics/profile", ticket).body["Age"], static_cast<int>(c.segment));
        // The component is destroyed and a frame is run while this round's backend still exists;
        // the next round creates its own.
        engine().Destroy(initialization.GameObject());
        host.RunFrame();
    }
}

TEST_F(StartupTest, ANewUserCreateResultThatIsNoNumberStopsTheChainWithRetry) {
    StartupBackend backend;
    // Valid JSON, so the call itself succeeds and only reading the result as a number fails.
    backend.AnswerUserCreation(R"({"segment":1})");
    Platform::LogCapture log;
    auto& initialization = Begin(backend.BaseUrl());
    ASSERT_TRUE(RunUntil([&] { return initialization.HasFailed(); }));
    EXPECT_EQ(initialization.CurrentStep(), Step::CreateUser);
    EXPECT_THAT(failures, testing::ElementsAre("Could not set up your player on the game service."));
    EXPECT_TRUE(log.Contains(LogType::Error,
                             "\"newUserCreate\" gave '{\"segment\":1}', which is not a whole number"));

    // The new answer must be in place before Retry(), which calls the function again; 3 is odd and
    // gives A.
    backend.AnswerUserCreation("3");
    initialization.Retry();
    ASSERT_TRUE(ReachMap());
    EXPECT_EQ(Container::Get<PlayerProfile>()->Segment(), UserSegments::A);
}

TEST_F(StartupTest, ARefusedLoginShowsTheFailureAndTheChainGoesOnOnceTheServiceAnswers) {
    StartupBackend backend;
    backend.SetDown(true);
    Platform::LogCapture log;
    auto& initialization = Begin(backend.BaseUrl());
    ASSERT_TRUE(RunUntil([&] { return initialization.HasFailed(); }));
    // Runs on after the failure, so the checks below would notice a chain that carried on
    // regardless.
    Settle();
    EXPECT_EQ(initialization.CurrentStep(), Step::LogIn);
    EXPECT_EQ(initialization.Failure(), "Could not log in to the game service.");
    EXPECT_FALSE(initialization.FailureDetail().empty());
    EXPECT_TRUE(log.Contains(LogType::Error, initialization.FailureDetail()));
    EXPECT_FALSE(initialization.IsWaiting());
    EXPECT_FALSE(Container::Contains<PlayerProfile>()) << "nothing after the login ran";
    EXPECT_FALSE(OnMap());

    initialization.Retry();
    // This wait means something only because Retry() clears the failed state; the count of two
    // failures at the end confirms that a second attempt really failed.
    ASSERT_TRUE(RunUntil([&] { return initialization.HasFailed(); })) << "still down: fails again";
    backend.SetDown(false);
    initialization.Retry();
    // Checked before another frame runs: Retry() starts the step's request at once.
    EXPECT_TRUE(initialization.IsWaiting());
    ASSERT_TRUE(ReachMap());
    EXPECT_EQ(failures.size(), 2u);
    EXPECT_EQ(LevelFilesWritten(), 99);
}

TEST_F(StartupTest, RetryRunsTheChainAgainFromTheFailedStepOnly) {
    StartupBackend backend;
    Platform::LogCapture log;
    auto& initialization = Begin(backend.BaseUrl());
    ASSERT_TRUE(RunUntil([&] { return initialization.CurrentStep() == Step::Catalog; }));
    backend.SetDown(true);
    ASSERT_TRUE(RunUntil([&] { return initialization.HasFailed(); }));
    // The exact step is left open, because requests already answered when the service went down
    // may let the chain move on a little before it fails.
    Step failedAt = initialization.CurrentStep();
    EXPECT_GE(failedAt, Step::Catalog);
    EXPECT_LT(failedAt, Step::UpdateCheck);
    EXPECT_FALSE(initialization.Failure().empty());
    // No answer was set, so the stub counted this call and passed it on to the real service.
    EXPECT_EQ(backend.UserCreations(), 1);

    backend.SetDown(false);
    initialization.Retry();
    ASSERT_TRUE(ReachMap());
    EXPECT_EQ(backend.UserCreations(), 1) << "the steps before the failed one are not repeated";
    EXPECT_EQ(check.checks, 1);
}

TEST_F(StartupTest, ADownloadThatFailsKeepsTheEarlierCopyAndALevelWithNoCopyStopsTheChain) {
    StartupBackend backend;
    backend.FailDownload("Level5.json");
    backend.FailDownload("Level6.json");
    // Saved before the chain begins. The extra "earlier" field tells this copy from the served
    // file, which has the same Steps value.
    ASSERT_TRUE(SaverAndLoader::SaveToData("Level5", R"({"Steps":5,"earlier":true})"));
    Platform::LogCapture log;
    auto& initialization = Begin(backend.BaseUrl());
    ASSERT_TRUE(RunUntil([&] { return initialization.HasFailed(); }));
    EXPECT_EQ(initialization.CurrentStep(), Step::LevelFiles);
    EXPECT_EQ(initialization.Failure(), "Could not download the levels.");
    // Two downloads fail but only Level6 counts as missing, since Level5 still has its earlier
    // copy. That also gives the 98 files below: 99 less Level6.
    EXPECT_TRUE(log.Contains(LogType::Error, "Start-up: 1 of the 99 level files are missing"));
    EXPECT_EQ(SaverAndLoader::LoadFromData("Level5"), R"({"Steps":5,"earlier":true})")
        << "a file that did not arrive never replaces a good one";
    EXPECT_FALSE(std::filesystem::exists(directory / "Data" / "Level6.json"));
    EXPECT_EQ(LevelFilesWritten(), 98) << "the files that arrived are kept";
}

// Unlike a refused download, the failure here comes one request earlier: the service has no
// content under the key, so there is no address to download from.
TEST_F(StartupTest, AContentAddressThatFailsStopsTheChainWithTheServicesMessageUnlessAnEarlierCopyStands) {
    auto levels = StartupBackend::NinetyNineLevels();
    // Removed before the service is seeded, so 98 levels can be fetched and only Level42 cannot.
    levels.erase("Level42.json");
    Oozeway::Backend::Testing::TestBackend backend{levels};
    Platform::LogCapture log;
    auto& initialization = Begin(backend.BaseUrl());
    ASSERT_TRUE(RunUntil([&] { return initialization.HasFailed(); }));
    Settle();
    EXPECT_EQ(initialization.CurrentStep(), Step::LevelFiles);
    EXPECT_EQ(initialization.FailureDetail(), "There is no content under the key 'B_Levels/Level42.json'");
    EXPECT_TRUE(log.Contains(LogType::Error, initialization.FailureDetail()));
    EXPECT_EQ(LevelFilesWritten(), 98);
    EXPECT_FALSE(OnMap());

    // With a copy from an earlier start the level can be played: the chain goes on without it.
    ASSERT_TRUE(SaverAndLoader::SaveToData("Level42", R"({"Steps":42})"));
    initialization.Retry();
    ASSERT_TRUE(ReachMap());
    EXPECT_EQ(SaverAndLoader::LoadFromData("Level42"), R"({"Steps":42})");
    // The client goes before the service, which would otherwise wait out its idle connections.
    Container::Clear();
    services.reset();
}

TEST_F(StartupTest, AnUpdateCheckThatCannotStartIsLoggedAndTheMapOpensAllTheSame) {
    StartupBackend backend;
    Platform::LogCapture log;
    Begin(backend.BaseUrl());
    // Setting this after Begin() is early enough, since the update check is reached only after
    // frames have run and reads the same record.
    check.startError = "no title data today";
    ASSERT_TRUE(ReachMap());
    EXPECT_TRUE(log.Contains(LogType::Error, "Initialization error: no title data today"));
}

TEST_F(StartupTest, ARetryWhileAStepStillWaitsStartsItOverAndTheLateAnswerIsIgnored) {
    StartupBackend backend;
    auto& initialization = Begin(backend.BaseUrl());
    ASSERT_TRUE(RunUntil([&] { return initialization.CurrentStep() == Step::LevelFiles; }));
    // The first download is still gathering addresses or files; a new try replaces it.
    initialization.Retry();
    initialization.Retry();
    ASSERT_TRUE(ReachMap());
    Settle();
    EXPECT_THAT(failures, testing::IsEmpty())
        << "the abandoned tries' \"Url cache is null\" are not failures";
    EXPECT_EQ(check.checks, 1) << "the chain went on once";
    EXPECT_EQ(LevelFilesWritten(), 99);
}

// The keys follow the level number and not text order, which would put Level10 right after Level1.
// Index 41 is level 42 because the list starts at level 1.
TEST(StartupChain, TheLevelKeysAreTheNinetyNineFileNamesUnderBLevels) {
    auto keys = SplashscreenInitialization::LevelFileKeys();
    ASSERT_EQ(keys.size(), 99u);
    EXPECT_EQ(keys.front(), "B_Levels/Level1.json");
    EXPECT_EQ(keys[41], "B_Levels/Level42.json");
    EXPECT_EQ(keys.back(), "B_Levels/Level99.json");
}

TEST(StartupChain, SegmentNumbersAreWholeNumbersAsJsonOrAsText) {
    struct Case {
        const char* json;
        // Empty means that the value must be refused.
        std::optional<std::int32_t> number;
    };
    // The limits are those of a 32-bit signed integer: 2147483647 is accepted, and one more is
    // refused instead of wrapping round. Fractions, text with a trailing space and empty text are
    // refused too.
    const Case cases[] = {
        {"7", 7},    {"-3", -3},      {R"("12")", 12}, {"2147483647", 2147483647}, {"2147483648", {}},
        {"7.5", {}}, {R"("7 ")", {}}, {"null", {}},    {R"({"n":1})", {}},         {R"("")", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Every literal is valid JSON, so a refusal can only come from ParseSegmentNumber.
        auto parsed = SplashscreenInitialization::ParseSegmentNumber(nlohmann::json::parse(c.json));
        // Stops the test on a mismatch, so Value() is read only from a result that holds one.
        ASSERT_EQ(parsed.Ok(), c.number.has_value());
        if (c.number) {
            EXPECT_EQ(parsed.Value(), *c.number);
        }
    }
}

} // namespace
