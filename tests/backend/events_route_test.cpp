/*
 * Checks the route that takes batches of game events: what it stores, what it counts as a
 * duplicate, and what it refuses. The tests post over HTTP and compare the counts in the reply
 * with the rows read straight from the store, so a wrong count and a wrong row both show. An event
 * is known by its player and its id together. The suite is run against both kinds of store.
 */
#include "backend/service/game_service.h"
#include "tests/backend/support/test_backend.h"

#include <gtest/gtest.h>
#include <thread>

namespace Oozeway::Backend::Testing {
namespace {

using nlohmann::json;

// A valid event; the tests for refusals start from it and spoil one field. The doubled braces in
// Parameters matter: with single ones nlohmann would build the array ["Level","2"] instead of an
// object.
json Event(const std::string& id, const std::string& name = "Map_lvl_button") {
    return {{"Id", id},         {"Service", "App"}, {"Name", name},         {"Parameters", {{"Level", "2"}}},
            {"Session", "s-1"}, {"Level", 2},       {"Time", 1798761600000}};
}

// Reads the events of all players, in the order the store hands them out.
std::vector<EventRecord> StoredEvents(IStore& store) {
    std::vector<EventRecord> events;
    EXPECT_TRUE(store.ReadEvents([&](const EventRecord& e) { events.push_back(e); }));
    return events;
}

class backendEvents : public ServiceOnBothStoresTest {};

TEST_P(backendEvents, ABatchSentAgainIsStoredOnceAndEachPlayerKeepsItsOwnIds) {
    auto ticket = api->Login("device-events");
    json batch = {{"Events", {Event("e1"), Event("e2", "Lvl2_start")}}};
    auto first = api->Post("/api/v1/events", batch, ticket);
    ASSERT_EQ(first.status, 200) << first.text;
    EXPECT_EQ(first.body["Accepted"], 2);
    EXPECT_EQ(first.body["Duplicates"], 0);
    // e2 is sent again and e3 is new, so one is accepted and one is a duplicate.
    auto again =
        api->Post("/api/v1/events", json{{"Events", {Event("e2", "Lvl2_start"), Event("e3")}}}, ticket);
    ASSERT_EQ(again.status, 200) << again.text;
    EXPECT_EQ(again.body["Accepted"], 1);
    EXPECT_EQ(again.body["Duplicates"], 1);
    // Another player's event with the same id is that player's own, not a duplicate.
    auto other = api->Login("device-other");
    EXPECT_EQ(api->Post("/api/v1/events", json{{"Events", {Event("e1")}}}, other).body["Accepted"], 1);

    auto stored = StoredEvents(backend->Store());
    // The first player's e1, e2 and e3, and the other player's e1.
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0].name, "Map_lvl_button");
    // Parameters are stored as text; parsing them first keeps spacing out of the comparison.
    EXPECT_EQ(json::parse(stored[0].parameters), (json{{"Level", "2"}}));
    EXPECT_EQ(stored[0].level, 2);
    EXPECT_EQ(stored[0].time, 1798761600000);
    EXPECT_NE(stored[0].player, stored[3].player);
}

TEST_P(backendEvents, MalformedEventsAreRefusedOneByOneAndMalformedBatchesWhole) {
    auto ticket = api->Login("device-bad-events");
    // Three events with one fault apiece: a service that is not accepted, a parameter that is a
    // number and not a string, and a missing time. The good one sits among them to show that its
    // neighbours do not sink it.
    json badService = Event("b1");
    badService["Service"] = "Elsewhere";
    json numberValue = Event("b2");
    numberValue["Parameters"]["Level"] = 2;
    json noTime = Event("b3");
    noTime.erase("Time");
    auto reply =
        api->Post("/api/v1/events", json{{"Events", {badService, Event("ok"), numberValue, noTime}}}, ticket);
    ASSERT_EQ(reply.status, 200) << reply.text;
    EXPECT_EQ(reply.body["Accepted"], 1);
    EXPECT_EQ(reply.body["Rejected"], 3);
    EXPECT_EQ(reply.body["Problems"][0]["Id"], "b1");
    EXPECT_EQ(StoredEvents(backend->Store()).size(), 1u);

    json tooMany = json::array();
    // The <= is meant: it makes one event more than a batch may hold.
    for (std::size_t i = 0; i <= GameService::MAX_EVENTS_PER_BATCH; ++i) {
        tooMany.push_back(Event("m" + std::to_string(i)));
    }
    std::string body = json{{"Events", tooMany}}.dump();
    // body is raw text, so that a case can hold a wrong shape such as an object where the list
    // belongs.
    struct Case {
        const char* what;
        std::string body;
        std::string ticket;
        int status;
    };
    for (const Case& c :
         {Case{"no ticket", R"({"Events":[]})", "", 401}, Case{"no events", R"({"Event":[]})", ticket, 400},
          Case{"events not a list", R"({"Events":{}})", ticket, 400}, Case{"too many", body, ticket, 400}}) {
        EXPECT_EQ(api->Post("/api/v1/events", c.body, c.ticket).status, c.status) << c.what;
    }
}

TEST_P(backendEvents, OverlappingBatchesSentAtOnceStoreEachEventOnce) {
    auto ticket = api->Login("device-crowd-events");
    json forward = json::array();
    json backward = json::array();
    for (int i = 0; i < 20; ++i) {
        forward.push_back(Event("c" + std::to_string(i)));
        backward.push_back(Event("c" + std::to_string(19 - i)));
    }
    // Sized before the threads start, so each one writes its own element and the vector does not
    // move under them.
    std::vector<HttpReply> replies(8);
    std::vector<std::thread> senders;
    for (std::size_t i = 0; i < replies.size(); ++i) {
        // Half list the events the other way round: without one batch of a player at a time, two such
        // batches wait on each other's rows.
        senders.emplace_back([&, i, base = backend->BaseUrl()] {
            Api own(base);
            replies[i] = own.Post("/api/v1/events", json{{"Events", i % 2 ? backward : forward}}, ticket);
        });
    }
    // All senders are joined before the first ASSERT: returning with a thread still joinable would
    // end the whole program.
    for (auto& sender : senders) {
        sender.join();
    }
    int accepted = 0;
    for (const auto& reply : replies) {
        ASSERT_EQ(reply.status, 200) << reply.text;
        accepted += reply.body["Accepted"].get<int>();
    }
    // Eight batches of 20 make 160 events sent but just 20 different ids, so the other 140 have to
    // be counted as duplicates.
    EXPECT_EQ(accepted, 20) << "each event is new in exactly one batch";
    EXPECT_EQ(StoredEvents(backend->Store()).size(), 20u);
}

INSTANTIATE_TEST_SUITE_P(Stores, backendEvents, BothStores(), StoreKindName);

} // namespace
} // namespace Oozeway::Backend::Testing
