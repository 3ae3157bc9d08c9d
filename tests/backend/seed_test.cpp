/*
 * Loads seed directories from disk and checks what becomes of them: the parsed result, the error
 * text for a bad file, and the effect of a refresh on a running backend. Most of the directories
 * are temporary ones filled by WriteSeed, and Write then replaces single files under backend/ to
 * make a variant. One test reads the shipped seed instead and compares its keys with the sandbox's
 * key file. The refresh test goes through the API with a player who logged in before it, to show
 * that the seed changes and the account does not.
 */
#include "backend/seed/seed_loader.h"
#include "backend/seed_refresh.h"
#include "platform/ads/sandbox_ads_service.h"
#include "tests/backend/support/test_backend.h"

#include <fstream>
#include <gtest/gtest.h>

namespace Oozeway::Backend::Testing {
namespace {

using nlohmann::json;

void Write(const std::filesystem::path& path, const std::string& text) {
    // Binary mode keeps the text byte for byte. Opening this way also empties an existing file,
    // which the tests use to replace one that WriteSeed made.
    std::ofstream file(path, std::ios::binary);
    file << text;
}

TEST(backendSeed, ASeedDirectoryBecomesCatalogueStoreTitleDataAndContentKeys) {
    TempDir dir;
    // Only the two JSON levels count as content, giving the size of 2 below; the text file is
    // passed over without an error.
    WriteSeed(dir.Path(), {{"Level1.json", "{\"a\":1}"}, {"Level10.json", "{}"}, {"notes.txt", "skip me"}});
    auto seed = LoadSeedDirectory(dir.Path());
    ASSERT_TRUE(seed.Ok()) << seed.ErrorMessage();
    ASSERT_EQ(seed.Value().catalogs.size(), 1u);
    EXPECT_EQ(seed.Value().catalogs[0].items.size(), 5u);
    EXPECT_EQ(seed.Value().economy.initialBalances.at("SC"), 500);
    EXPECT_EQ(seed.Value().titleData.at("GooglePlay"), "1.2.3");
    EXPECT_EQ(seed.Value().content.size(), 2u);
    EXPECT_EQ(seed.Value().content.at("B_Levels/Level1.json"), "{\"a\":1}");
    EXPECT_TRUE(seed.Value().content.contains("B_Levels/Level10.json"));
}

TEST(backendSeed, TheShippedSeedLoads) {
    // Relative paths, here and for "assets/" below: the test has to run in the directory that
    // holds both folders.
    auto seed = LoadSeedDirectory("content");
    ASSERT_TRUE(seed.Ok()) << seed.ErrorMessage();
    ASSERT_EQ(seed.Value().stores.size(), 1u);
    EXPECT_EQ(seed.Value().stores[0].storeId, "Coins");
    std::vector<std::string> ids;
    for (const auto& item : seed.Value().stores[0].items) {
        ids.push_back(item["ItemId"]);
    }
    // Compares the order too, so moving an item in the shipped store breaks this test.
    EXPECT_EQ(ids, (std::vector<std::string>{"coins250", "coins500", "coins750", "coins1000"}));
    EXPECT_EQ(seed.Value().economy.initialBalances.at("SC"), 500);
    EXPECT_TRUE(seed.Value().titleData.contains("GooglePlay"));
    // The sandbox ads service signs with the private half of the seed's TEST key.
    auto sandboxKey =
        Platform::Ads::LoadRewardKey(std::string("assets/") + Platform::Ads::SANDBOX_REWARD_KEY_FILE);
    ASSERT_TRUE(sandboxKey.Ok()) << sandboxKey.ErrorMessage();
    // Compares the PEM text, so the seed must hold the key in exactly the form that PublicKeyPem
    // writes. If the two drift apart, rewards signed by the sandbox would no longer verify.
    EXPECT_EQ(seed.Value().economy.adRewards.verifyKeyPem, sandboxKey.Value().PublicKeyPem());
    ASSERT_TRUE(seed.Value().receiptKeys.contains("Sandbox")) << "the sandbox store's test key";
    EXPECT_TRUE(Platform::Crypto::Ed25519VerifyKey::FromPem(seed.Value().receiptKeys.at("Sandbox")).Ok());
}

TEST(backendSeed, BadSeedsAreRefusedWithTheFileAndTheProblem) {
    // One file under backend/ to replace, its new text, and a part of the message that must come
    // back. Several expectations stop after the field's name and leave the rest of the wording
    // free.
    struct Case {
        const char* file;
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"stores.json",
         R"({"Stores":[{"CatalogVersion":"Store","StoreId":"Coins","Items":[{"ItemId":"coins9000"}]}]})",
         "Seed file stores.json: item 'coins9000' has no entry in catalogue 'Store'"},
        {"stores.json",
         R"({"Stores":[{"CatalogVersion":"Store","StoreId":"Coins","Items":[{"ItemId":"coins250",
         "RealCurrencyPrices":{"RM":-1}}]}]})",
         "Seed file stores.json: 'RealCurrencyPrices' of item 'coins250' must map currency codes to prices "
         "from 0 "
         "to 4294967295"},
        {"catalogs.json", R"({"Catalogs":[{"CatalogVersion":"Store","Items":[{"ItemId":5}]}]})",
         "Seed file catalogs.json: 'Catalogs[0].Items[0].ItemId' must be a string of 1 to 64 bytes"},
        {"new_player.json", R"({"InitialBalances":{"SC":-5}})",
         "Seed file new_player.json: 'InitialBalances'"},
        {"title_data.json", R"({"Data":{"GooglePlay":3}})", "Seed file title_data.json: 'Data.GooglePlay'"},
        {"title_data.json", "{not json", "title_data.json is not valid JSON"},
        {"ad_rewards.json", R"({"VerifyKey":"not a key","TokenLifetimeSeconds":3600})",
         "Seed file ad_rewards.json: 'VerifyKey' must be an Ed25519 public key in PEM"},
        {"ad_rewards.json",
         nlohmann::json{{"VerifyKey", TestRewardKey().PublicKeyPem()}, {"TokenLifetimeSeconds", 0}}.dump(),
         "Seed file ad_rewards.json: 'TokenLifetimeSeconds'"},
        {"purchases.json",
         R"({"ReceiptKeys":{"Sandbox":"-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n"}})",
         "Seed file purchases.json: 'ReceiptKeys.Sandbox' must be an Ed25519 public key"},
        {"purchases.json", R"({"Keys":{}})", "Seed file purchases.json: 'ReceiptKeys'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        // Starts each case from a complete seed without levels and then spoils one file, so that
        // the error can come from that file only. A new directory per case keeps one bad file from
        // reaching the next.
        WriteSeed(dir.Path(), {});
        Write(dir.Path() / "backend" / c.file, c.text);
        auto seed = LoadSeedDirectory(dir.Path());
        ASSERT_FALSE(seed.Ok());
        EXPECT_NE(seed.ErrorMessage().find(c.expected), std::string::npos) << seed.ErrorMessage();
    }
    // A directory with nothing in it has a message of its own, apart from those about a single
    // file.
    TempDir empty;
    auto missing = LoadSeedDirectory(empty.Path());
    ASSERT_FALSE(missing.Ok());
    EXPECT_NE(missing.ErrorMessage().find("has no backend/ folder"), std::string::npos);
}

TEST(backendSeed, RefreshingReplacesTheSeedAndKeepsPlayers) {
    TestBackend backend;
    Api api(backend.BaseUrl());
    auto ticket = api.Login("device-seed");

    TempDir next;
    WriteSeed(next.Path(), {{"Level3.json", "three"}});
    Write(next.Path() / "backend" / "title_data.json", R"({"Data":{"GooglePlay":"2.0.0"}})");
    // Writes to the store of the running backend, without a restart; the same ticket is used
    // before and after.
    ASSERT_TRUE(RefreshSeed(backend.Store(), next.Path(), {}).Ok());

    EXPECT_EQ(api.Get("/api/v1/title-data", ticket).body["Data"]["GooglePlay"], "2.0.0");
    // Level1 belonged to the first seed and is absent from the second, so a refresh replaces the
    // content and does not merge it.
    EXPECT_EQ(api.Get("/api/v1/content/url?Key=B_Levels/Level1.json", ticket).status, 404);
    EXPECT_EQ(api.Get("/content/B_Levels/Level3.json").text, "three");
    EXPECT_EQ(api.Coins(ticket), 500);

    // An empty directory cannot be loaded, yet the refresh succeeds because the store already
    // holds a seed. The title data staying at 2.0.0 shows that nothing was overwritten.
    TempDir unreadable;
    EXPECT_TRUE(RefreshSeed(backend.Store(), unreadable.Path(), {}).Ok()) << "a stored seed is kept";
    EXPECT_EQ(api.Get("/api/v1/title-data", ticket).body["Data"]["GooglePlay"], "2.0.0");
}

} // namespace
} // namespace Oozeway::Backend::Testing
