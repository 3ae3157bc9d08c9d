/*
 * Tests purchase validation through the HTTP API, on both kinds of store. A test logs a device in,
 * builds a receipt text, signs it and posts it, then checks the answer, the coin balance and the
 * number of purchase rows in the ledger. A new player starts with 500 coins, so each expected
 * balance is 500 plus the packs credited. The last tests cover the operators' call that adds
 * currency without a receipt.
 */
#include "backend/seed_refresh.h"
#include "platform/backend/backend_error_code.h"
#include "platform/core/base64.h"
#include "tests/backend/support/test_backend.h"

#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace Oozeway::Backend::Testing {
namespace {

using nlohmann::json;
using Platform::Backend::ErrorCode;

// The replies carry the error as a plain number, and a scoped enum does not convert to one by
// itself.
int Code(ErrorCode code) {
    return static_cast<int>(code);
}

// The token is derived from the order id and the time is fixed, so the same order and product give
// the same text each time, and tests can rebuild a receipt exactly.
std::string ReceiptText(const std::string& orderId, const std::string& productId) {
    return json{{"OrderId", orderId},
                {"ProductId", productId},
                {"PurchaseTime", 1'700'000'000},
                {"PurchaseToken", "token-" + orderId}}
        .dump();
}

// The signature covers the receipt's exact text, which travels as a string inside the body; one
// changed character makes it invalid. Passing another key or store gives a request that is well
// formed but should be refused.
json Validation(const std::string& receipt, const Platform::Crypto::Ed25519SigningKey& key = ReceiptSigner(),
                const std::string& store = "Sandbox") {
    return {{"Store", store}, {"Receipt", receipt}, {"Signature", Platform::Base64Encode(key.Sign(receipt))}};
}

class backendPurchases : public ServiceOnBothStoresTest {
protected:
    HttpReply Validate(const json& body, const std::string& ticket) {
        return api->Post("/api/v1/purchases/validate", body, ticket);
    }

    // Counts the purchase rows of the player who logged in last, which is not always the one whose
    // ticket a test is using.
    std::int64_t PurchaseRows() {
        auto ledger = backend->Store().ReadLedger(backend->Key(playerId));
        EXPECT_TRUE(ledger.Ok());
        std::int64_t rows = 0;
        for (const auto& row : ledger.Value()) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test; the result adds 1 or 0.
            rows += row.reason.rfind("purchase ", 0) == 0;
        }
        return rows;
    }

    // Creates the account when the device is new and returns its ticket. It also replaces
    // playerId, which PurchaseRows and the operator calls go by.
    std::string Login(const std::string& device) {
        auto reply = api->Post("/api/v1/login/device", json{{"DeviceId", device}, {"CreateAccount", true}});
        playerId = reply.body["PlayerId"].get<std::string>();
        return reply.body["SessionTicket"].get<std::string>();
    }

    std::string playerId; ///< of the last Login
};

TEST_P(backendPurchases, AReceiptCreditsItsPackOnceAndARepeatGetsTheFirstAnswer) {
    auto ticket = Login("device-buyer");
    auto body = Validation(ReceiptText("SBX-1", "coins500"));
    auto first = Validate(body, ticket);
    ASSERT_EQ(first.status, 200) << first.text;
    // 500 to start with and 500 from the pack make 1000.
    EXPECT_EQ(first.body, (json{{"OrderId", "SBX-1"},
                                {"ProductId", "coins500"},
                                {"VirtualCurrency", "SC"},
                                {"BalanceChange", 500},
                                {"Balance", 1000}}));
    for (int i = 0; i < 3; ++i) {
        auto again = Validate(body, ticket);
        ASSERT_EQ(again.status, 200) << again.text;
        EXPECT_EQ(again.body, first.body) << "a repeat is answered as the first time";
        // The same body alone marks the request as a repeat: no idempotency key is sent.
        EXPECT_TRUE(again.replayed);
    }
    auto other = Validate(Validation(ReceiptText("SBX-2", "coins1000")), ticket);
    // 1000 after the first order and 1000 from this pack. A new order id counts as a new purchase,
    // so the ledger ends with two rows.
    EXPECT_EQ(other.body["Balance"], 2000) << other.text;
    EXPECT_EQ(api->Coins(ticket), 2000);
    EXPECT_EQ(PurchaseRows(), 2);
}

TEST_P(backendPurchases, OneReceiptSentTenTimesAtOnceCreditsOnce) {
    auto ticket = Login("device-crowd-buyer");
    // Serialized once, so all ten senders post the same bytes.
    const std::string body = Validation(ReceiptText("SBX-crowd", "coins750")).dump();
    std::vector<HttpReply> replies(10);
    std::vector<std::thread> senders;
    for (auto& reply : replies) {
        // Each thread has its own client and fills its own element of the vector, so nothing needs
        // a lock. The captured reply is itself a reference to that element and stays valid when
        // the loop moves on.
        senders.emplace_back([&, base = backend->BaseUrl()] {
            Api own(base);
            reply = own.Post("/api/v1/purchases/validate", body, ticket);
        });
    }
    for (auto& sender : senders) {
        sender.join();
    }
    for (const auto& reply : replies) {
        EXPECT_EQ(reply.status, 200) << reply.text;
        // 500 + 750, also for the nine that credited nothing.
        EXPECT_EQ(reply.body["Balance"], 1250) << "every answer names the one credit";
    }
    EXPECT_EQ(api->Coins(ticket), 1250);
    EXPECT_EQ(PurchaseRows(), 1);
}

TEST_P(backendPurchases, ForgedAlteredAndUnsellableReceiptsChangeNothing) {
    auto ticket = Login("device-forger");
    auto stranger = Platform::Crypto::Ed25519SigningKey::Generate();
    auto genuine = Validation(ReceiptText("SBX-9", "coins250"));
    auto altered = genuine;
    // Keeps the signature made for the coins250 text, so it no longer fits the receipt.
    altered["Receipt"] = ReceiptText("SBX-9", "coins1000");
    auto unsigned_ = genuine;
    unsigned_["Signature"] = "not base64!";
    struct Case {
        const char* what;
        json body;
        int status;
        ErrorCode code;
    };
    // Each case spoils one thing and leaves the rest in order, so the expected code can be put
    // down to that one thing. Every receipt here that names an order uses SBX-9, the order of the
    // genuine receipt sent at the end.
    const std::vector<Case> cases = {
        {"signed with another key", Validation(ReceiptText("SBX-9", "coins250"), stranger), 400,
         ErrorCode::ReceiptInvalid},
        {"pack changed after signing", altered, 400, ErrorCode::ReceiptInvalid},
        {"signature not Base64", unsigned_, 400, ErrorCode::ReceiptInvalid},
        {"store without a key", Validation(ReceiptText("SBX-9", "coins250"), ReceiptSigner(), "GooglePlay"),
         400, ErrorCode::ReceiptInvalid},
        {"signed text that is no receipt", Validation("[\"coins250\"]"), 400, ErrorCode::ReceiptInvalid},
        {"receipt without a token",
         Validation(R"({"OrderId":"SBX-9","ProductId":"coins250","PurchaseTime":1})"), 400,
         ErrorCode::ReceiptInvalid},
        {"product not in the store", Validation(ReceiptText("SBX-9", "coins9000")), 400,
         ErrorCode::ProductNotOnSale},
        {"catalogue item that is not a paid pack", Validation(ReceiptText("SBX-9", "welcomeBadge")), 400,
         ErrorCode::ProductNotOnSale},
        {"missing signature", json{{"Store", "Sandbox"}, {"Receipt", ReceiptText("SBX-9", "coins250")}}, 400,
         ErrorCode::InvalidParameter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto reply = Validate(c.body, ticket);
        EXPECT_EQ(reply.status, c.status) << reply.text;
        EXPECT_EQ(reply.Error(), Code(c.code)) << reply.text;
    }
    EXPECT_EQ(api->Coins(ticket), 500);
    EXPECT_EQ(PurchaseRows(), 0);
    // 500 + 250. Had a refused request claimed SBX-9, this would not be credited.
    auto honest = Validate(genuine, ticket);
    EXPECT_EQ(honest.body["Balance"], 750) << "refusals did not use up the order: " << honest.text;
}

// A seed replaced through another node (the same database) holds from the next receipt on, without a
// restart: a withdrawn receipt key and a pack taken off sale credit nothing.
TEST_P(backendPurchases, AReseedElsewhereJudgesTheNextReceipt) {
    auto ticket = Login("device-reseed-buyer");
    // Shows that the first key and this pack were accepted before the reseed, so the refusals
    // below come from the new seed.
    ASSERT_EQ(Validate(Validation(ReceiptText("SBX-before", "coins750")), ticket).status, 200);
    const Oozeway::Testing::TempDir folder;
    WriteSeed(folder.Path(), DefaultLevels());
    const auto rotated = Platform::Crypto::Ed25519SigningKey::Generate();
    // Overwrites one file of the default seed. The stream is a temporary, closed at the end of the
    // statement, so the text is on disk before RefreshSeed reads it.
    std::ofstream(folder.Path() / "backend" / "purchases.json")
        << json{{"ReceiptKeys", {{"Sandbox", rotated.PublicKeyPem()}}}}.dump();
    std::ofstream(folder.Path() / "backend" / "stores.json")
        << json{{"Stores",
                 {{{"CatalogVersion", "Store"},
                   {"StoreId", "Coins"},
                   {"Items", {{{"ItemId", "coins250"}, {"RealCurrencyPrices", {{"RM", 99}}}}}}}}}}
               .dump();
    ASSERT_TRUE(RefreshSeed(backend->Store(), folder.Path(), {}).Ok());

    // coins250 is still on sale, so only the key can be at fault; the next receipt has the new
    // key, so only its pack can be.
    auto oldKey = Validate(Validation(ReceiptText("SBX-old-key", "coins250")), ticket);
    EXPECT_EQ(oldKey.Error(), Code(ErrorCode::ReceiptInvalid)) << oldKey.text;
    auto offSale = Validate(Validation(ReceiptText("SBX-off-sale", "coins750"), rotated), ticket);
    EXPECT_EQ(offSale.Error(), Code(ErrorCode::ProductNotOnSale)) << offSale.text;
    auto newKey = Validate(Validation(ReceiptText("SBX-new-key", "coins250"), rotated), ticket);
    EXPECT_EQ(newKey.status, 200) << newKey.text;
    // The start, the purchase before the reseed and the one with the new key; the two refused
    // receipts add nothing.
    EXPECT_EQ(api->Coins(ticket), 500 + 750 + 250);
}

TEST_P(backendPurchases, AnOrderBelongsToThePlayerWhoFirstValidatedIt) {
    auto alice = Login("device-alice-buys");
    auto body = Validation(ReceiptText("SBX-shared", "coins500"));
    ASSERT_EQ(Validate(body, alice).status, 200);
    auto bob = Login("device-bob-copies");
    // The receipt is genuine and correctly signed; only the ticket is another player's. Bob keeps
    // his 500 and Alice her 500 + 500.
    auto copied = Validate(body, bob);
    EXPECT_EQ(copied.status, 409) << copied.text;
    EXPECT_EQ(copied.Error(), Code(ErrorCode::OrderOfAnotherPlayer));
    EXPECT_EQ(api->Coins(bob), 500);
    EXPECT_EQ(api->Coins(alice), 1000);
}

TEST_P(backendPurchases, AddCurrencyIsForOperatorsOnly) {
    auto ticket = Login("device-minter");
    auto body = json{{"PlayerId", playerId}, {"VirtualCurrency", "SC"}, {"Amount", 1000}}.dump();
    // A player's ticket is valid for the player's own calls but gives no right to add currency,
    // not even to that player.
    auto withTicket = api->Post("/api/v1/currency/add", body, ticket);
    EXPECT_EQ(withTicket.status, 403) << withTicket.text;
    EXPECT_EQ(withTicket.Error(), Code(ErrorCode::NotPermitted));
    auto wrongKey =
        api->Post("/api/v1/currency/add", body, ticket, "", {{"X-Admin-Key", "test-admin-key-0123456788"}});
    EXPECT_EQ(wrongKey.Error(), Code(ErrorCode::NotPermitted));
    EXPECT_EQ(api->Coins(ticket), 500);
    auto byOperator = api->AdminAdd(playerId, 1000);
    // 500 + 1000: the two refused calls left no trace.
    EXPECT_EQ(byOperator.body["Balance"], 1500) << byOperator.text;
    auto nobody = api->AdminAdd("no-such-player", 1);
    EXPECT_EQ(nobody.Error(), Code(ErrorCode::PlayerNotFound));
}

// Runs every TEST_P above once for each store kind. The test below uses plain TEST because it
// starts a backend with options of its own.
INSTANTIATE_TEST_SUITE_P(Stores, backendPurchases, BothStores(), StoreKindName);

TEST(backendPurchasesWithoutAdminKey, AddCurrencyRefusesEveryCall) {
    // With the configured key cleared, the empty header sent below would equal it in a plain
    // comparison, and the call must still be refused.
    TestBackend backend(DefaultLevels(), [](ServerOptions& options) { options.adminKey.clear(); });
    Api api(backend.BaseUrl());
    auto ticket = api.Login("device-no-operator");
    auto reply = api.Post("/api/v1/currency/add",
                          json{{"PlayerId", "x"}, {"VirtualCurrency", "SC"}, {"Amount", 1}}.dump(), "", "",
                          {{"X-Admin-Key", ""}});
    EXPECT_EQ(reply.Error(), Code(ErrorCode::NotPermitted)) << "an empty key never matches";
    EXPECT_EQ(api.Coins(ticket), 500);
}

} // namespace
} // namespace Oozeway::Backend::Testing
