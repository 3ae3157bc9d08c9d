/*
 * Runs the loads of RemoteRepository against a test backend and checks which callbacks arrive, in
 * what order and with what content. The callbacks run on the test's own thread, when the fixture
 * runs a frame, so the outcome a load fills in can be read between frames without a lock. To
 * control the order of replies, a stub server stands between client and backend, and its handler
 * threads wait in a Gate until the test names the request to let go. Other tests talk to the
 * backend directly, register services of their own or leave the Container empty, and the last one
 * checks how a file name is cut from an address.
 */
#include "platform/core/log.h"
#include "platform/core/main_thread_dispatcher.h"
#include "progress/data/remote_repository.h"
#include "tests/backend/support/stub_server.h"
#include "tests/backend/support/test_backend.h"
#include "tests/progress/backend_fixture.h"

#include <condition_variable>
#include <gmock/gmock.h>
#include <httplib.h>
#include <mutex>
#include <set>

namespace {

using Data::RemoteRepository;
using Oozeway::Backend::Testing::Forward;
using Oozeway::Backend::Testing::StubServer;
using Oozeway::Backend::Testing::TestBackend;
using Platform::LogType;
using testing::ElementsAre;
using testing::Pair;

/// What one LoadAssets delivered, in the order it arrived.
struct AssetsOutcome {
    std::vector<std::string> errors;
    std::optional<RemoteRepository::LoadedFiles> files;
    /// The shares of finished downloads reported, and how many completions had come before each.
    std::vector<float> progress;
    // Overwritten at each progress report, so after the load it belongs to the last one; 0 then
    // means that no completion came before the final report.
    int completionsBeforeLastProgress = 0;
    int completions = 0;
    bool errorAfterCompletion = false;
};

// Each callback holds its own reference to `outcome`, so one that comes late still has a live
// object to write to, even when the test has already returned.
void StartLoad(const std::vector<std::string>& keys, const std::shared_ptr<AssetsOutcome>& outcome) {
    RemoteRepository::LoadAssets(
        keys,
        [outcome](float share) {
            outcome->progress.push_back(share);
            outcome->completionsBeforeLastProgress = outcome->completions;
        },
        [outcome](const RemoteRepository::LoadedFiles& files) {
            ++outcome->completions;
            outcome->files = files;
        },
        [outcome](const std::string& error) {
            outcome->errors.push_back(error);
            // Once set, the flag stays set: an error that follows a completion is remembered
            // however many callbacks come later.
            outcome->errorAfterCompletion |= outcome->completions > 0;
        });
}

/// Holds requests named by a text in the stub server's handler threads until the test lets each go.
class Gate {
public:
    /// Handler thread: waits until `name` is let go or the gate opened (the fixture opens it when the test
    /// ends), never for a time: a held request slips through only when the test says so.
    void Pass(const std::string& name) {
        std::unique_lock lock(mutex);
        // The arrival is noted before the wait, so AwaitArrivals counts requests that are still
        // held.
        arrived.insert(name);
        changed.notify_all();
        changed.wait(lock, [&] { return open || released.count(name) > 0; });
    }
    /// Waits until `count` requests have arrived; false when `deadline` (by which the client has sent them
    /// or reported their failure) passes first.
    bool AwaitArrivals(std::size_t count, std::chrono::milliseconds deadline) {
        std::unique_lock lock(mutex);
        // Names are never taken out of `arrived`, so `count` is a total since the start of the
        // test, not the number held now. A repeated request with the same name counts once.
        return changed.wait_for(lock, deadline, [&] { return arrived.size() >= count; });
    }
    void Release(const std::string& name) {
        std::lock_guard lock(mutex);
        // A released name stays released: a request that comes after its release passes at once,
        // and so does a repeated one.
        released.insert(name);
        changed.notify_all();
    }
    void OpenAll() {
        // The flag is set under the mutex that the waiting handlers use to test it; otherwise a
        // handler could check the old value, miss the notification and sleep on.
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::set<std::string> arrived;
    std::set<std::string> released;
    bool open = false;
};

std::map<std::string, std::string> FourLevels() {
    return {{"Level1.json", R"({"Steps":1})"},
            {"Level2.json", R"({"Steps":2})"},
            {"Level3.json", R"({"Steps":2})"}, // the same text as Level2, under its own name
            {"Level4.json", R"({"Steps":4})"}};
}

/// The service behind a stub that holds every address request and every download until the test lets
/// it go, and fails the download of Level4.json.
struct RemoteRepositoryOrderTest : BackendTest {
    void TearDown() override {
        // The gate opens first: a handler still held in Pass would never answer, and the clients
        // and servers that are shut down next could be left waiting for it.
        gate.OpenAll();
        BackendTest::TearDown();
    }

    /// Lets `name` go, waits until its reply has been handed to the main thread, then drains it in one
    /// frame: with every other request held, that reply is the only thing that can arrive. No frame runs
    /// while it waits, since a frame would drain the reply as it came and the wait would never see it.
    void LetThrough(const std::string& name) {
        // The main thread's queue must be empty on entry, since a callback left over from before
        // would end the wait before the reply named here has come.
        gate.Release(name);
        ASSERT_TRUE(Oozeway::Testing::StepUntil([] { return Platform::MainThreadDispatcher::Pending() > 0; },
                                                [] {}, AnswerDeadline()))
            << name;
        host.RunFrame();
    }

    // The order of these members matters. The stub's handlers use `gate` and `target`, and the
    // backend's options ask the stub for its address, so each is built before its user and
    // destroyed after it.
    Gate gate;
    // Empty until the test body sets it, because the backend is built after the stub and its
    // address is not known earlier.
    std::string target;
    StubServer stub{[this](const httplib::Request& request, httplib::Response& response) {
        if (request.path == "/api/v1/content/url") {
            // Address requests are held under the full key, as in "url B_Levels/Level1.json", and
            // downloads under the file name alone, as in "get Level1.json". The prefixes keep the
            // two stages of one file apart.
            gate.Pass("url " + request.get_param_value("Key"));
        } else if (request.path.starts_with("/content/")) {
            gate.Pass("get " + request.path.substr(request.path.rfind('/') + 1));
            if (request.path.ends_with("/Level4.json")) {
                // The failure is answered here and not forwarded, so the backend, which does have
                // Level4.json, cannot turn it into a success.
                response.status = 500;
                return;
            }
        }
        Forward(target, request, response);
    }};
    TestBackend backend{FourLevels(), [this](Oozeway::Backend::ServerOptions& options) {
                            // The content addresses must lead back to the stub; with the backend's
                            // own address in them the downloads would go past the gate.
                            options.publicUrl = stub.BaseUrl();
                        }};
};

TEST_F(RemoteRepositoryOrderTest, RepliesInAnyOrderGiveEachFileItsOwnTextAndAFailedDownloadNone) {
    // Must come before Connect, whose login already passes through the stub and is forwarded to
    // this address.
    target = backend.BaseUrl();
    Connect(stub.BaseUrl());
    Platform::LogCapture log;
    auto outcome = std::make_shared<AssetsOutcome>();
    StartLoad(
        {"B_Levels/Level1.json", "B_Levels/Level2.json", "B_Levels/Level3.json", "B_Levels/Level4.json"},
        outcome);
    ASSERT_TRUE(gate.AwaitArrivals(4, AnswerDeadline())) << "the address requests go out together";
    // Level1, the first key asked for, is answered last, so a load that took replies in the order
    // of its requests would mix up the files.
    for (const char* key : {"Level2.json", "Level3.json", "Level4.json"}) {
        LetThrough(std::string("url B_Levels/") + key);
    }
    Settle();
    EXPECT_EQ(outcome->completions, 0) << "one address is still missing";
    LetThrough("url B_Levels/Level1.json");

    // The four address requests are still counted, so 8 means that four downloads have joined
    // them.
    ASSERT_TRUE(gate.AwaitArrivals(8, AnswerDeadline()))
        << "the downloads go out together once every address is in";
    // The failing download is answered first, to show that the three after it are still waited for
    // and kept.
    for (const char* name : {"Level4.json", "Level3.json", "Level1.json"}) {
        LetThrough(std::string("get ") + name);
    }
    Settle();
    EXPECT_EQ(outcome->completions, 0) << "the downloads are joined before onComplete";
    // A plain release is enough here: no other download is left whose reply could come in the same
    // frame.
    gate.Release("get Level2.json");
    ASSERT_TRUE(RunUntil([&] { return outcome->completions > 0; }));
    // Further frames after the first completion, so that a second one would be counted below.
    Settle();

    EXPECT_EQ(outcome->completions, 1);
    EXPECT_THAT(outcome->errors, testing::IsEmpty()) << "a failed download is not an error";
    ASSERT_TRUE(outcome->files);
    // The failed download keeps its entry, with no text in it. Level2 and Level3 hold equal texts,
    // so files told apart by their content would lose one of them.
    EXPECT_THAT(*outcome->files,
                ElementsAre(Pair("Level1.json", std::optional<std::string>(R"({"Steps":1})")),
                            Pair("Level2.json", std::optional<std::string>(R"({"Steps":2})")),
                            Pair("Level3.json", std::optional<std::string>(R"({"Steps":2})")),
                            Pair("Level4.json", std::nullopt)));
    EXPECT_EQ(log.Count(LogType::Warning), 1) << "the failed download is noted";
    // Four files give steps of 1/4, and there are four reports although one download failed: a
    // failed download counts as finished.
    EXPECT_THAT(outcome->progress, ElementsAre(0.25f, 0.5f, 0.75f, 1.0f)) << "one report per finished file";
    EXPECT_EQ(outcome->completionsBeforeLastProgress, 0) << "the last report comes before onComplete";
}

// No stub here: the client reaches the backend directly and replies come in whatever order they
// are ready, so these tests do not rely on an order.
struct RemoteRepositoryTest : BackendTest {
    TestBackend backend{FourLevels()};
};

TEST_F(RemoteRepositoryTest, AFailedAddressRequestIsReportedAndTheLoadStillFinishesWithTheRest) {
    Connect(backend.BaseUrl());
    Platform::LogCapture log;
    auto outcome = std::make_shared<AssetsOutcome>();
    // Level9.json is not among the FourLevels, so its address request is refused while the other
    // two succeed.
    StartLoad({"B_Levels/Level1.json", "B_Levels/Level9.json", "B_Levels/Level4.json"}, outcome);
    ASSERT_TRUE(RunUntil([&] { return outcome->completions > 0; }));
    Settle();

    EXPECT_EQ(outcome->completions, 1);
    EXPECT_THAT(outcome->errors, ElementsAre("There is no content under the key 'B_Levels/Level9.json'"))
        << "the service's message, unchanged";
    EXPECT_FALSE(outcome->errorAfterCompletion);
    ASSERT_TRUE(outcome->files);
    // A key without an address has no entry at all, unlike a failed download, which keeps its name
    // with an empty value.
    EXPECT_THAT(*outcome->files,
                ElementsAre(Pair("Level1.json", std::optional<std::string>(R"({"Steps":1})")),
                            Pair("Level4.json", std::optional<std::string>(R"({"Steps":4})"))));
    EXPECT_TRUE(log.Contains(LogType::Warning, "RemoteRepository: 1 of 3 content addresses could not be had; "
                                               "going on with the other 2 files"));
    // The share is taken of the three keys asked for, not of the two addresses found, so two
    // finished downloads end at 2/3 and 1.0 is not reached.
    ASSERT_EQ(outcome->progress.size(), 2u);
    EXPECT_FLOAT_EQ(outcome->progress.back(), 2.0f / 3.0f)
        << "a file without an address never counts as done";
}

TEST_F(RemoteRepositoryTest, AGameLeftRunningPastItsTicketsExpiryKeepsLoading) {
    Connect(backend.BaseUrl());
    // The clock moves after Connect has logged in, so the load below starts with a login that is
    // 25 hours old.
    backend.Advance(std::chrono::hours(25));
    std::optional<RemoteRepository::Balances> balances;
    std::string error;
    RemoteRepository::LoadVirtualCurrency(
        [&](const RemoteRepository::Balances& loaded) { balances = loaded; },
        [&](const std::string& failed) { error = failed; });
    // Ends on either callback, so that a refusal shows up below as its error text and not as a
    // time-out.
    ASSERT_TRUE(RunUntil([&] { return balances || !error.empty(); }));
    EXPECT_EQ(error, "");
    ASSERT_TRUE(balances);
    EXPECT_EQ(balances->at("SC"), 500);
}

TEST_F(RemoteRepositoryTest, ALoadReplacedByANewOneReportsUrlCacheIsNullAndTheNewOneGetsOnlyItsFiles) {
    Connect(backend.BaseUrl());
    auto first = std::make_shared<AssetsOutcome>();
    auto second = std::make_shared<AssetsOutcome>();
    StartLoad({"B_Levels/Level1.json", "B_Levels/Level2.json"}, first);
    // Started before any frame has run, so no reply to the first load has been delivered when the
    // second takes its place.
    StartLoad({"B_Levels/Level3.json"}, second);
    ASSERT_TRUE(RunUntil([&] { return second->completions > 0 && first->errors.size() == 2; }));
    Settle();

    // One error for each key of the replaced load; its onComplete is not called, so a caller
    // learns of the replacement from these errors alone.
    EXPECT_THAT(first->errors, ElementsAre("Url cache is null", "Url cache is null"));
    EXPECT_EQ(first->completions, 0);
    EXPECT_THAT(second->errors, testing::IsEmpty());
    ASSERT_TRUE(second->files);
    EXPECT_THAT(*second->files,
                ElementsAre(Pair("Level3.json", std::optional<std::string>(R"({"Steps":2})"))));
}

TEST_F(BackendTest, WithoutABackendEveryCallReportsWhyOnALaterFrameAndALoadStillFinishes) {
    Platform::LogCapture log;
    std::vector<std::string> errors;
    auto onError = [&](const std::string& error) { errors.push_back(error); };
    auto outcome = std::make_shared<AssetsOutcome>();
    // Connect was not called, so the Container holds no BackendServices at this point.
    StartLoad({"B_Levels/Level1.json"}, outcome);
    RemoteRepository::LoadVirtualCurrency([](const RemoteRepository::Balances&) { ADD_FAILURE(); }, onError);
    EXPECT_TRUE(errors.empty() && outcome->errors.empty())
        << "nothing is called back before the call returns";
    ASSERT_TRUE(RunUntil([&] { return outcome->completions > 0 && !errors.empty(); }));

    EXPECT_THAT(errors, ElementsAre("Backend: no BackendServices in the Container"));
    EXPECT_THAT(outcome->errors, ElementsAre("Backend: no BackendServices in the Container"));
    // With no address to be had the load still completes, with an empty map, so a caller waiting
    // for onComplete is not left hanging.
    EXPECT_THAT(*outcome->files, testing::IsEmpty());

    // A connector that fails: tried once, its reason kept for every call.
    int attempts = 0;
    Framekit::Services::Container::AddOrReplace(
        std::make_shared<Data::BackendServices>(Platform::Backend::BackendClientSettings{},
                                                [&]() -> Platform::Result<Data::BackendServices::Connection> {
                                                    ++attempts;
                                                    return Platform::Error{"the database is locked"};
                                                }));
    // Drops the error of the first part, so that the count awaited below is that of the two new
    // calls.
    errors.clear();
    RemoteRepository::LoadStore("Store", "Coins", {}, onError);
    RemoteRepository::LoadCatalog("Store", {}, onError);
    ASSERT_TRUE(RunUntil([&] { return errors.size() == 2; }));
    // Two calls but one attempt: the first failure is kept and also answers the second call.
    EXPECT_EQ(attempts, 1);
    EXPECT_THAT(errors,
                testing::Each(std::string("Backend: cannot reach the game service: the database is locked")));
    EXPECT_TRUE(
        log.Contains(LogType::Error, "Backend: cannot reach the game service: the database is locked"));
}

TEST_F(RemoteRepositoryTest, ConnectingWaitsForTheFirstCallAndCloseReleasesTheClientsAndTheService) {
    // Sets the flag when its last owner lets go, which makes the moment of release visible to the
    // test.
    struct KeepAlive {
        explicit KeepAlive(bool* released) : released(released) {}
        ~KeepAlive() { *released = true; }
        bool* released;
    };
    int connects = 0;
    bool released = false;
    auto connected = std::make_shared<Data::BackendServices>(
        Platform::Backend::BackendClientSettings{},
        [&]() -> Platform::Result<Data::BackendServices::Connection> {
            ++connects;
            return Data::BackendServices::Connection{backend.BaseUrl(),
                                                     std::make_shared<KeepAlive>(&released)};
        });
    Framekit::Services::Container::AddOrReplace(connected);
    EXPECT_EQ(connects, 0) << "registering connects to nothing";
    // The first request for a client runs the connector; the calls after it use the same
    // connection, so the count stays at 1.
    ASSERT_NE(connected->Client(), nullptr);
    EXPECT_EQ(connected->Client()->Settings().baseUrl, backend.BaseUrl());
    EXPECT_EQ(connects, 1);

    connected->Close();
    // The Container and `connected` still hold the service object here, so it is Close itself that
    // let go of the connection, not a destructor.
    EXPECT_TRUE(released);
    EXPECT_EQ(connected->Client(), nullptr);
    EXPECT_EQ(connected->Http(), nullptr);
    EXPECT_EQ(connects, 1) << "a closed service does not connect again";
    std::vector<std::string> errors;
    RemoteRepository::LoadCatalog("Store", {}, [&](const std::string& error) { errors.push_back(error); });
    ASSERT_TRUE(RunUntil([&] { return !errors.empty(); }));
    // After Close a call fails with a reason of its own, different from that of a missing service
    // or a failed connection.
    EXPECT_THAT(errors, ElementsAre("Backend: the game is closing"));
}

TEST(RemoteRepositoryFileNames, TheLastPathSegmentOfAbsoluteAndRelativeAddresses) {
    struct Case {
        const char* url;
        const char* name;
    };
    // Query and fragment are cut off before the last slash is looked for, or "?token=a/b" would
    // yield a piece of the token. Percent signs are decoded, so "My%20Level.json" becomes "My
    // Level.json". An address with no usable file name gives an empty string: one that ends in a
    // slash, a bare host, or "%2e%2e", which decodes to the parent directory "..".
    const Case cases[] = {
        {"http://127.0.0.1:8470/content/B_Levels/Level1.json", "Level1.json"},
        {"B_Levels/Level1.json", "Level1.json"},
        {"Level1.json", "Level1.json"},
        {"/content/B_Levels/Level12.json", "Level12.json"},
        {"//cdn.example.com/files/Level3.json", "Level3.json"},
        {"https://cdn.example.com/files/Level7.json?token=a/b&v=2#top", "Level7.json"},
        {"B_Levels/Level8.json?v=2", "Level8.json"},
        {"http://host/files/My%20Level.json", "My Level.json"},
        {"http://host/files/", ""},
        {"http://host", ""},
        {"http://host/files/%2e%2e", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RemoteRepository::GetFileNameFromUrl(c.url), c.name) << c.url;
    }
}

} // namespace
