/*
 * Runs the HTTP client against a live test backend and checks that a download ends in one
 * callback, with either the text or a message saying what failed. Fetch starts a request and hands
 * back a record that the callback fills in later. A test has to let DrainUntil run the pending
 * work before it reads a record, because until then the fields hold their defaults.
 */
#include "platform/backend/http_client.h"
#include "platform/core/main_thread_dispatcher.h"
#include "tests/backend/support/test_backend.h"

#include <gtest/gtest.h>

namespace Oozeway::Backend::Testing {
namespace {

using namespace std::chrono_literals;
using Platform::Backend::HttpClient;

struct Download {
    int callbacks = 0;
    std::optional<std::string> text;
    std::string error;
};

std::shared_ptr<Download> Fetch(HttpClient& client, const std::string& url) {
    // The callback holds its own reference, so the record stays alive until the answer comes even
    // if the caller drops it.
    auto download = std::make_shared<Download>();
    client.Get(url, [download](Platform::Result<std::string> result) {
        ++download->callbacks;
        if (result) {
            download->text = std::move(result.Value());
        } else {
            download->error = result.ErrorMessage();
        }
    });
    return download;
}

TEST(backendHttpClient, DownloadsDeliverTheTextOrSayWhatFailed) {
    TestBackend backend(
        {{"Level1.json", R"({"Steps":10,"Time":0,"FieldItems":[]})"}, {"Level2.json", std::string(64, 'x')}});
    auto base = backend.BaseUrl();
    // The limit of 40 bytes lies between the two served files: the first is 37 bytes long and
    // passes, the second is 64 and is refused.
    HttpClient client({5s, 4, 40});
    auto good = Fetch(client, base + "/content/B_Levels/Level1.json");
    auto missing = Fetch(client, base + "/content/B_Levels/Level5.json");
    auto tooLarge = Fetch(client, base + "/content/B_Levels/Level2.json");
    auto notHttp = Fetch(client, "ftp://127.0.0.1/Level1.json");
    auto relative = Fetch(client, "/content/B_Levels/Level1.json");
    std::vector<std::shared_ptr<Download>> all = {good, missing, tooLarge, notHttp, relative};
    ASSERT_TRUE(DrainUntil(
        [&] { return std::all_of(all.begin(), all.end(), [](const auto& d) { return d->callbacks > 0; }); }));
    // The wait above is content with one callback per record, so a further 20 ms gives a repeated
    // callback time to show up in the counts.
    DrainUntil([] { return false; }, 20ms);
    for (const auto& download : all) {
        EXPECT_EQ(download->callbacks, 1);
    }
    ASSERT_TRUE(good->text) << good->error;
    EXPECT_EQ(*good->text, R"({"Steps":10,"Time":0,"FieldItems":[]})");
    EXPECT_EQ(missing->error, "GET " + base + "/content/B_Levels/Level5.json failed: HTTP 404");
    EXPECT_FALSE(tooLarge->text);
    EXPECT_NE(tooLarge->error.find("larger than 40 bytes"), std::string::npos) << tooLarge->error;
    EXPECT_NE(notHttp->error.find("not an http:// or https:// address"), std::string::npos);
    EXPECT_NE(relative->error.find("not an http:// or https:// address"), std::string::npos);

    // Here no HTTP status exists to report, yet the failure must still reach the callback.
    auto refused = Fetch(client, UnusedLoopbackUrl() + "/content/B_Levels/Level1.json");
    ASSERT_TRUE(DrainUntil([&] { return refused->callbacks > 0; }));
    EXPECT_FALSE(refused->text);
    EXPECT_NE(refused->error.find("failed"), std::string::npos) << refused->error;
}

} // namespace
} // namespace Oozeway::Backend::Testing
