/*
 * Drives the backend's HTTP API as a client would and checks login, reads, downloads, refusals,
 * sessions and separation between players. The parameterised tests run once per kind of store,
 * each with the fixture's backend and client; the restart test stands apart, since it stops and
 * starts a backend of its own. A login gives the ticket that the later calls carry, and the
 * balance, 500 for a new account, serves as the witness that refused calls changed nothing. Where
 * the answer alone is not enough, a test looks into the store or moves the backend's clock.
 */
#include "platform/backend/backend_error_code.h"
#include "tests/backend/support/test_backend.h"

#include <gtest/gtest.h>

namespace Oozeway::Backend::Testing {
namespace {

using nlohmann::json;
using Platform::Backend::ErrorCode;

// Replies carry the error as a number, while a scoped enum does not convert by itself.
int Code(ErrorCode code) {
    return static_cast<int>(code);
}

// Builds the body of a device login. With create false an unknown device must be refused instead
// of getting an account.
json Login(const std::string& device, bool create = true) {
    return {{"DeviceId", device}, {"OS", "Android 14"}, {"DeviceModel", "Pixel"}, {"CreateAccount", create}};
}

class backendServerApi : public ServiceOnBothStoresTest {};

TEST_P(backendServerApi, FirstLoginCreatesTheAccountAndLaterLoginsFindIt) {
    auto first = api->Post("/api/v1/login/device", Login("device-A"));
    ASSERT_EQ(first.status, 200) << first.text;
    EXPECT_TRUE(first.body["NewlyCreated"].get<bool>());
    auto ticket = first.body["SessionTicket"].get<std::string>();
    EXPECT_GE(ticket.size(), 32u) << "at least 128 bits of randomness in hex";

    auto second = api->Post("/api/v1/login/device", Login("device-A"));
    ASSERT_EQ(second.status, 200) << second.text;
    EXPECT_FALSE(second.body["NewlyCreated"].get<bool>());
    // The same device leads to the same player, but each login hands out a ticket of its own.
    EXPECT_EQ(second.body["PlayerId"], first.body["PlayerId"]);
    EXPECT_NE(second.body["SessionTicket"], first.body["SessionTicket"]);
    // Both sessions stay valid.
    EXPECT_EQ(api->Coins(ticket), 500);
    // The second login does not end the first session: both tickets read the same balance.
    EXPECT_EQ(api->Coins(second.body["SessionTicket"].get<std::string>()), 500);
}

TEST_P(backendServerApi, LoginWithoutCreateAccountDoesNotCreateOne) {
    auto refused = api->Post("/api/v1/login/device", Login("device-new", false));
    EXPECT_EQ(refused.status, 404);
    EXPECT_EQ(refused.Error(), Code(ErrorCode::AccountNotFound));
    // NewlyCreated being true here is the proof that the refused login above left no account
    // behind.
    auto created = api->Post("/api/v1/login/device", Login("device-new", true));
    EXPECT_TRUE(created.body["NewlyCreated"].get<bool>()) << created.text;
}

TEST_P(backendServerApi, LoginAcceptsTheAndroidFieldNames) {
    // Uses AndroidDeviceId and AndroidDevice in place of DeviceId and DeviceModel.
    auto first = api->Post("/api/v1/login/device", json{{"AndroidDeviceId", "device-droid"},
                                                        {"OS", "Android 14"},
                                                        {"AndroidDevice", "Pixel 8"},
                                                        {"CreateAccount", true}});
    ASSERT_EQ(first.status, 200) << first.text;
    EXPECT_TRUE(first.body["NewlyCreated"].get<bool>());
    // Logs in with the other field name and the same value, which must find the account made
    // above.
    auto again = api->Post("/api/v1/login/device", Login("device-droid"));
    EXPECT_EQ(again.body["PlayerId"], first.body["PlayerId"]) << "both names mean the same device";

    // Two names with two different values leave it unclear which device is meant, so the request
    // is refused and neither is preferred.
    auto both = api->Post("/api/v1/login/device",
                          json{{"DeviceId", "device-droid"}, {"AndroidDeviceId", "device-other"}});
    EXPECT_EQ(both.status, 400);
    EXPECT_EQ(both.Error(), Code(ErrorCode::InvalidParameter)) << both.text;
}

TEST_P(backendServerApi, TicketsAreNotKeptInTheClear) {
    auto ticket = api->Login("device-secret");
    // Asks the store directly, past the API. The lookup itself succeeds and finds nothing,
    // although the login has just made a session: the store's key is something other than the text
    // the client holds.
    auto session = backend->Store().FindSession(ticket);
    ASSERT_TRUE(session.Ok());
    EXPECT_FALSE(session.Value().has_value()) << "the raw ticket must not be a stored key";
}

TEST_P(backendServerApi, ReadCallsReturnTheSeedAndThePlayersData) {
    auto ticket = api->Login("device-reader");

    auto inventory = api->Get("/api/v1/inventory", ticket);
    ASSERT_EQ(inventory.status, 200) << inventory.text;
    // Balances and starting items come with the account: the seed's 500 SC and one badge, with no
    // call made to grant them.
    EXPECT_EQ(inventory.body["VirtualCurrency"], (json{{"SC", 500}}));
    ASSERT_EQ(inventory.body["Inventory"].size(), 1u);
    EXPECT_EQ(inventory.body["Inventory"][0]["ItemId"], "welcomeBadge");

    auto catalog = api->Get("/api/v1/catalog?CatalogVersion=Store", ticket);
    ASSERT_EQ(catalog.status, 200) << catalog.text;
    ASSERT_EQ(catalog.body["Catalog"].size(), 5u);
    EXPECT_EQ(catalog.body["Catalog"][0]["ItemId"], "coins250");
    EXPECT_EQ(catalog.body["Catalog"][0]["DisplayName"], "250 Coins");
    EXPECT_EQ(catalog.body["Catalog"][0]["Description"], "A pouch");

    auto store = api->Get("/api/v1/store?CatalogVersion=Store&StoreId=Coins", ticket);
    ASSERT_EQ(store.status, 200) << store.text;
    // One fewer than the catalogue's five: a store offers a selection, in its own order.
    ASSERT_EQ(store.body["Store"].size(), 4u);
    EXPECT_EQ(store.body["Store"][1]["ItemId"], "coins500");
    EXPECT_EQ(store.body["Store"][1]["RealCurrencyPrices"], (json{{"RM", 199}}));
    // A price kind that an item does not have is left out of the reply, not sent as an empty
    // object. Item 1 has only a real price, while item 3 has one in SC.
    EXPECT_FALSE(store.body["Store"][1].contains("VirtualCurrencyPrices"));
    EXPECT_EQ(store.body["Store"][3]["VirtualCurrencyPrices"], (json{{"SC", 5000}}));

    auto title = api->Get("/api/v1/title-data", ticket);
    ASSERT_EQ(title.status, 200) << title.text;
    EXPECT_EQ(title.body["Data"], (json{{"GooglePlay", "1.2.3"}}));

    auto push =
        api->Post("/api/v1/push/register",
                  json{{"DeviceToken", "token-1"}, {"SendPushNotificationConfirmation", false}}, ticket);
    EXPECT_EQ(push.status, 200) << push.text;
    // Success is an empty JSON object and not an empty body, so a client can parse it like the
    // other replies.
    EXPECT_EQ(push.body, json::object());
}

TEST_P(backendServerApi, ContentAddressesArePlainDownloads) {
    auto ticket = api->Login("device-content");
    auto address = api->Get("/api/v1/content/url?Key=B_Levels/Level2.json", ticket);
    ASSERT_EQ(address.status, 200) << address.text;
    auto url = address.body["URL"].get<std::string>();
    // The address is the public base, then /content/, then the key unchanged.
    EXPECT_EQ(url, backend->BaseUrl() + "/content/B_Levels/Level2.json");

    // Cuts the base off, since the client adds it itself, and passes no ticket: asking for an
    // address needs a session, but the download does not.
    auto file = api->Get(url.substr(backend->BaseUrl().size()));
    EXPECT_EQ(file.status, 200);
    EXPECT_EQ(file.text, DefaultLevels()["Level2.json"]);

    auto missing = api->Get("/content/B_Levels/Level100.json");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.Error(), Code(ErrorCode::ContentNotFound));
    // A path that climbs out of the content folder gets a plain 404, like a missing key.
    auto escape = api->Get("/content/../backend.sqlite3");
    EXPECT_EQ(escape.status, 404);
}

TEST_P(backendServerApi, PublicUrlOptionSetsTheDownloadBase) {
    // Needs a backend of its own, because the option has to be set before the server starts. The
    // configured address ends in a slash, and the expected URL below has just one there, so the
    // two parts must be joined without doubling it.
    TestBackend behindProxy(DefaultLevels(),
                            [](ServerOptions& o) { o.publicUrl = "https://cdn.example/game/"; });
    Api other(behindProxy.BaseUrl());
    // The client still talks to the backend's real address; only the URLs it is given point to the
    // public one.
    auto ticket = other.Login("device-cdn");
    auto address = other.Get("/api/v1/content/url?Key=B_Levels/Level1.json", ticket);
    EXPECT_EQ(address.body["URL"], "https://cdn.example/game/content/B_Levels/Level1.json");
}

// One row of the table of bad requests. The body is raw text and not a json value, so that
// malformed JSON can be sent as well; rows for GET leave it empty.
struct Refusal {
    const char* what;
    const char* method;
    std::string path;
    std::string body;
    int status;
    ErrorCode error;
};

TEST_P(backendServerApi, BadRequestsAreRefusedWithTheErrorRecord) {
    auto ticket = api->Login("device-bad");
    // Wraps a parameter in a levelComplete call and turns it into the text that the table holds.
    auto fn = [](json parameter) {
        return json{{"FunctionName", "levelComplete"}, {"FunctionParameter", parameter}}.dump();
    };
    // Takes the parameter of a certified win and overwrites only the named fields, so a refusal
    // can be traced to them. With {"Level", 100} the rest stays that of level 1. Inner braces make
    // a JSON array, which is how {"2,4:R"} becomes moves as a list.
    auto level = [&](json changes) {
        json parameter = WinParameter(CertifiedOptimal(1), 2);
        parameter.update(changes);
        return fn(parameter);
    };
    // The rows fix where each check draws its line. A level of 0 or 1000001 is out of range and
    // gives 400, while 100 is in range but absent from the seed and gives 404. The huge amount is
    // 2^64 - 1, which does not fit a signed 64-bit number and would turn into -1 if simply
    // converted. An amount of 1000001 must be refused as a parameter, before the balance of 500
    // comes into it.
    const std::vector<Refusal> cases = {
        {"malformed JSON", "POST", "/api/v1/currency/subtract", "{\"VirtualCurrency\": \"SC\",", 400,
         ErrorCode::InvalidJson},
        {"body not an object", "POST", "/api/v1/currency/subtract", "[1,2]", 400, ErrorCode::InvalidJson},
        {"amount as text", "POST", "/api/v1/currency/subtract", R"({"VirtualCurrency":"SC","Amount":"5"})",
         400, ErrorCode::InvalidParameter},
        {"fractional amount", "POST", "/api/v1/currency/subtract", R"({"VirtualCurrency":"SC","Amount":1.5})",
         400, ErrorCode::InvalidParameter},
        {"zero amount", "POST", "/api/v1/currency/subtract", R"({"VirtualCurrency":"SC","Amount":0})", 400,
         ErrorCode::InvalidParameter},
        {"negative amount", "POST", "/api/v1/currency/subtract", R"({"VirtualCurrency":"SC","Amount":-3})",
         400, ErrorCode::InvalidParameter},
        {"amount above the limit", "POST", "/api/v1/currency/subtract",
         R"({"VirtualCurrency":"SC","Amount":1000001})", 400, ErrorCode::InvalidParameter},
        {"huge amount", "POST", "/api/v1/currency/subtract",
         R"({"VirtualCurrency":"SC","Amount":18446744073709551615})", 400, ErrorCode::InvalidParameter},
        {"missing currency", "POST", "/api/v1/currency/subtract", R"({"Amount":5})", 400,
         ErrorCode::InvalidParameter},
        {"unknown currency", "POST", "/api/v1/currency/subtract", R"({"VirtualCurrency":"HC","Amount":5})",
         400, ErrorCode::UnknownCurrency},
        {"unknown function", "POST", "/api/v1/functions/execute", R"({"FunctionName":"grantEverything"})",
         400, ErrorCode::UnknownFunction},
        {"parameter not an object", "POST", "/api/v1/functions/execute",
         R"({"FunctionName":"levelComplete","FunctionParameter":"1,3"})", 400, ErrorCode::InvalidParameter},
        {"level 0", "POST", "/api/v1/functions/execute", level({{"Level", 0}}), 400,
         ErrorCode::InvalidParameter},
        {"level past the range", "POST", "/api/v1/functions/execute", level({{"Level", 1'000'001}}), 400,
         ErrorCode::InvalidParameter},
        {"level the seed lacks", "POST", "/api/v1/functions/execute", level({{"Level", 100}}), 404,
         ErrorCode::ContentNotFound},
        {"4 stars", "POST", "/api/v1/functions/execute", level({{"Stars", 4}}), 400,
         ErrorCode::InvalidParameter},
        {"no steps", "POST", "/api/v1/functions/execute", level({{"Steps", 0}}), 400,
         ErrorCode::InvalidParameter},
        {"negative time", "POST", "/api/v1/functions/execute", level({{"Time", -0.5}}), 400,
         ErrorCode::InvalidParameter},
        {"time as text", "POST", "/api/v1/functions/execute", level({{"Time", "fast"}}), 400,
         ErrorCode::InvalidParameter},
        {"missing stars", "POST", "/api/v1/functions/execute", fn({{"Level", 1}, {"Steps", 3}, {"Time", 1}}),
         400, ErrorCode::InvalidParameter},
        {"moves as a list", "POST", "/api/v1/functions/execute", level({{"Moves", {"2,4:R"}}}), 400,
         ErrorCode::InvalidParameter},
        {"no moves", "POST", "/api/v1/functions/execute", level({{"Moves", ""}}), 400,
         ErrorCode::InvalidParameter},
        {"notification without receiver", "POST", "/api/v1/functions/execute",
         R"({"FunctionName":"sendNotification","FunctionParameter":{"SenderName":"Guest","Title":"t","Body":"b"}})",
         400, ErrorCode::InvalidParameter},
        {"catalogue without version", "GET", "/api/v1/catalog", "", 400, ErrorCode::InvalidParameter},
        {"unknown catalogue", "GET", "/api/v1/catalog?CatalogVersion=Winter", "", 404,
         ErrorCode::CatalogNotFound},
        {"unknown store", "GET", "/api/v1/store?CatalogVersion=Store&StoreId=Gems", "", 404,
         ErrorCode::StoreNotFound},
        {"store without id", "GET", "/api/v1/store?CatalogVersion=Store", "", 400,
         ErrorCode::InvalidParameter},
        {"content address without key", "GET", "/api/v1/content/url", "", 400, ErrorCode::InvalidParameter},
        {"content key with odd characters", "GET", "/api/v1/content/url?Key=B_Levels/%27;--", "", 400,
         ErrorCode::InvalidParameter},
        {"unknown content key", "GET", "/api/v1/content/url?Key=B_Levels/Level100.json", "", 404,
         ErrorCode::ContentNotFound},
        {"push without token", "POST", "/api/v1/push/register",
         R"({"SendPushNotificationConfirmation":false})", 400, ErrorCode::InvalidParameter},
        {"push confirmation as text", "POST", "/api/v1/push/register",
         R"({"DeviceToken":"t","SendPushNotificationConfirmation":"no"})", 400, ErrorCode::InvalidParameter},
        {"unknown route", "GET", "/api/v1/everything", "", 404, ErrorCode::RouteNotFound},
        {"login without device", "POST", "/api/v1/login/device", R"({"CreateAccount":true})", 400,
         ErrorCode::InvalidParameter},
        {"login with numeric device", "POST", "/api/v1/login/device",
         R"({"DeviceId":42,"CreateAccount":true})", 400, ErrorCode::InvalidParameter},
        {"login with create as text", "POST", "/api/v1/login/device",
         R"({"DeviceId":"x","CreateAccount":"yes"})", 400, ErrorCode::InvalidParameter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only GET and POST occur; whatever is not "GET" is posted. The ticket goes along in each
        // case, so none of these can fail for want of a session.
        auto reply =
            std::string(c.method) == "GET" ? api->Get(c.path, ticket) : api->Post(c.path, c.body, ticket);
        EXPECT_EQ(reply.status, c.status) << reply.text;
        // Fatal, because reading a field with value() from something other than an object would
        // throw. It ends the whole test, and later rows are then not run.
        ASSERT_TRUE(reply.body.is_object()) << reply.text;
        EXPECT_EQ(reply.Error(), Code(c.error)) << reply.text;
        // The record repeats the HTTP status in its body; the default of 0 makes a missing field
        // fail.
        EXPECT_EQ(reply.body.value("HttpCode", 0), c.status);
        EXPECT_FALSE(reply.body.value("ErrorMessage", "").empty());
    }
    EXPECT_EQ(api->Coins(ticket), 500) << "no refused request changed the balance";
}

TEST_P(backendServerApi, OversizedBodiesAreRefused) {
    auto ticket = api->Login("device-big");
    // 70 * 1024 = 71680 letters, plus 18 characters of JSON around them. The text is valid JSON
    // with a known field, so its size is the only thing to refuse.
    std::string huge = R"({"DeviceToken":")" + std::string(70 * 1024, 'x') + R"("})";
    auto reply = api->Post("/api/v1/push/register", huge, ticket);
    EXPECT_EQ(reply.status, 413);
    EXPECT_EQ(reply.Error(), Code(ErrorCode::BodyTooLarge)) << reply.text;
    // The limit is on the body, so a large but allowed one still goes through to validation.
    std::string large = R"({"DeviceToken":")" + std::string(5000, 'x') + R"("})";
    // At 5018 bytes the body passes the size limit, and the refusal now comes from the field's own
    // check: another error code for the same kind of excess.
    EXPECT_EQ(api->Post("/api/v1/push/register", large, ticket).Error(), Code(ErrorCode::InvalidParameter));
}

TEST_P(backendServerApi, CallsWithoutAValidTicketAreRefused) {
    auto ticket = api->Login("device-expiring");
    // The calls that need a session. A new route that needs one should be added here, as nothing
    // collects them by itself.
    const std::vector<std::pair<std::string, std::string>> routes = {
        {"GET", "/api/v1/inventory"},
        {"GET", "/api/v1/catalog?CatalogVersion=Store"},
        {"GET", "/api/v1/store?CatalogVersion=Store&StoreId=Coins"},
        {"GET", "/api/v1/content/url?Key=B_Levels/Level1.json"},
        {"GET", "/api/v1/title-data"},
        {"POST", "/api/v1/functions/execute"},
        {"POST", "/api/v1/purchases/validate"},
        {"POST", "/api/v1/currency/subtract"},
        {"POST", "/api/v1/push/register"},
    };
    // Fits only the currency call, yet it is posted to each POST route. The answer must still be
    // 401, so the ticket is checked before the body is looked at.
    std::string body = R"({"VirtualCurrency":"SC","Amount":5})";
    // An empty ticket stands for a call without one.
    auto call = [&](const auto& route, const std::string& withTicket) {
        return route.first == "GET" ? api->Get(route.second, withTicket)
                                    : api->Post(route.second, body, withTicket);
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.second);
        auto missing = call(route, "");
        EXPECT_EQ(missing.status, 401);
        EXPECT_EQ(missing.Error(), Code(ErrorCode::NotAuthenticated));
        // Made of hex digits and longer than the minimum a ticket must have, but never issued, so
        // it can only fail by not being found.
        auto forged = call(route, std::string(64, 'a'));
        EXPECT_EQ(forged.status, 401);
        EXPECT_EQ(forged.Error(), Code(ErrorCode::NotAuthenticated));
    }
    // Carries a ticket that is valid at this point, under the Basic scheme. The ticket argument
    // stays empty so that the header given here is the one that counts.
    auto wrongScheme =
        api->Post("/api/v1/currency/subtract", body, "", "", {{"Authorization", "Basic " + ticket}});
    EXPECT_EQ(wrongScheme.status, 401);

    // Used once while valid (so the service knows it), then past its expiry: refused all the same.
    ASSERT_EQ(api->Coins(ticket), 500);
    // One second past the 24 hours of a session. The backend's clock is moved, so the test does
    // not wait.
    backend->Advance(std::chrono::hours(24) + std::chrono::seconds(1));
    for (const auto& route : routes) {
        SCOPED_TRACE(route.second);
        auto expired = call(route, ticket);
        EXPECT_EQ(expired.status, 401);
        // An expired ticket has its own code, which lets a client tell a session that ran out from
        // a ticket that was never valid.
        EXPECT_EQ(expired.Error(), Code(ErrorCode::SessionExpired));
    }
    // The old ticket can no longer read the balance, so the same device logs in again. One
    // accepted subtraction of 5 would show here as 495.
    auto fresh = api->Login("device-expiring");
    EXPECT_EQ(api->Coins(fresh), 500) << "nothing was added with the expired ticket";
}

TEST_P(backendServerApi, OnePlayersCallsNeverTouchAnothersData) {
    auto alice = api->Login("device-alice");
    auto bob = api->Login("device-bob");
    // Alice uses this key first and Bob later, with an identical body, so that only the player
    // tells the two requests apart.
    const std::string key = "shared-key-1";
    ASSERT_EQ(
        api->Post("/api/v1/currency/subtract", json{{"VirtualCurrency", "SC"}, {"Amount", 100}}, alice, key)
            .status,
        200);
    ASSERT_EQ(
        api->Post("/api/v1/currency/subtract", json{{"VirtualCurrency", "SC"}, {"Amount", 30}}, bob).status,
        200);
    // Idempotency keys belong to their player: Bob's use of Alice's key is a new request of his.
    auto bobs =
        api->Post("/api/v1/currency/subtract", json{{"VirtualCurrency", "SC"}, {"Amount", 100}}, bob, key);
    EXPECT_EQ(bobs.status, 200);
    // Had the key been shared between players, Bob would get Alice's stored answer and his balance
    // would not move.
    EXPECT_FALSE(bobs.replayed);
    // Both players send exactly this body, without an idempotency key.
    json win = {{"FunctionName", "levelComplete"},
                {"FunctionParameter", WinParameter(CertifiedThreeStars(5), 3)}};
    ASSERT_EQ(api->Post("/api/v1/functions/execute", win, alice).status, 200);
    // Bob's first win of the same level is still a first win.
    auto bobWin = api->Post("/api/v1/functions/execute", win, bob);
    // The full 40 for a first win; Alice's earlier win of level 5 must not make this one count as
    // a repeat.
    EXPECT_EQ(bobWin.body["FunctionResult"]["Currency"], 40) << bobWin.text;

    // 440 for Alice and 410 for Bob. The amounts 100 and 30 differ so that a change booked to the
    // wrong player shows in both sums.
    EXPECT_EQ(api->Coins(alice), 500 - 100 + 40);
    EXPECT_EQ(api->Coins(bob), 500 - 30 - 100 + 40);
}

TEST_P(backendServerApi, RequestsForAnotherTitleAreRefused) {
    auto reply =
        api->Post("/api/v1/login/device", Login("device-title").dump(), "", "", {{"X-Title-Id", "other"}});
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.Error(), Code(ErrorCode::TitleMismatch));
    // The same login with the matching title goes through, so the refusal above was due to the
    // header and nothing else in the request.
    auto ours =
        api->Post("/api/v1/login/device", Login("device-title").dump(), "", "", {{"X-Title-Id", "oozeway"}});
    EXPECT_EQ(ours.status, 200);
}

INSTANTIATE_TEST_SUITE_P(Stores, backendServerApi, BothStores(), StoreKindName);

// Not part of the parameterised suite: it runs once, on the backend that TestBackend sets up by
// default.
TEST(backendServerRestart, DataSurvivesARestart) {
    TestBackend backend;
    std::string ticket;
    {
        // Closed before the restart: the server waits for open keep-alive connections when it stops.
        Api api(backend.BaseUrl());
        // The ticket is kept outside the block, as it has to outlive the client that obtained it.
        ticket = api.Login("device-restart");
        ASSERT_EQ(
            api.Post("/api/v1/currency/subtract", json{{"VirtualCurrency", "SC"}, {"Amount", 77}}, ticket)
                .status,
            200);
    }
    backend.Restart();
    // A new client with the address read again, so nothing depends on the restarted server keeping
    // its old one.
    Api again(backend.BaseUrl());
    // 500 - 77 = 423, read with the ticket from before the restart: session and balance both came
    // back.
    EXPECT_EQ(again.Coins(ticket), 423) << "sessions and balances live in the database";
    auto login = again.Post("/api/v1/login/device", Login("device-restart"));
    // The account was found again too; a lost one would have been created anew, since this login
    // allows it.
    EXPECT_FALSE(login.body["NewlyCreated"].get<bool>());
}

} // namespace
} // namespace Oozeway::Backend::Testing
