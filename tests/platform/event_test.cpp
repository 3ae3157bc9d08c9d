/*
 * Checks how events keep, order and drop their handlers. Handlers append to a log, so comparing
 * the log after a raise shows which of them ran and in what order. Subscriptions are made and
 * removed by hand with delegates, or held by a scoped connection that removes its own one when it
 * ends.
 */
#include "platform/core/event.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Platform;

namespace {

// Writes its name followed by the raised value, so raising 1 on "a" logs "a1". The log is borrowed
// and must outlive the listener's subscriptions.
struct Listener {
    std::vector<std::string>* log;
    std::string name;
    void On(int v) { log->push_back(name + std::to_string(v)); }
};

void FreeHandler(int) {}

} // namespace

TEST(Event, HandlersRunInSubscriptionOrderAndMemberDelegatesCompareByObjectAndMethod) {
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"};
    Event<int> event;
    event += Delegate<void(int)>(&a, &Listener::On);
    event += Delegate<void(int)>(&b, &Listener::On);
    event += Delegate<void(int)>(&a, &Listener::On);
    event(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a1"}));

    log.clear();
    event -= Delegate<void(int)>(&a, &Listener::On); // the last subscription of a goes
    event(2);
    // The order shows which subscription went: dropping the first one of a would have given b2
    // before a2.
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "b2"}));

    event += FreeHandler;
    // Free functions compare by address, so this removes what the line above added.
    event -= FreeHandler;
    auto lambda = Delegate<void(int)>([&](int) { log.push_back("lambda"); });
    event += lambda;
    event -= Delegate<void(int)>([&](int) { log.push_back("lambda"); }); // another lambda: not removed
    // The handlers of a and b and the first lambda. Two lambdas with the same body are still
    // different handlers.
    EXPECT_EQ(event.Count(), 3u);
    event -= lambda;
    EXPECT_EQ(event.Count(), 2u);
}

TEST(Event, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
    std::vector<std::string> log;
    Event<> event;
    Delegate<void()> second([&] { log.push_back("second"); });
    Delegate<void()> added([&] { log.push_back("added"); });
    event += Delegate<void()>([&] {
        log.push_back("first");
        // The raise in progress still calls this handler, and the one added next waits for the
        // following raise.
        event -= second;
        event += added;
    });
    event += second;
    event();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    log.clear();
    // The first handler runs again here and subscribes "added" a second time, which a third raise
    // would show as two entries.
    event();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
}

TEST(Event, RaisingWithoutHandlersDoesNothing) {
    Event<int, float> event;
    EXPECT_FALSE(event.HasHandlers());
    event(1, 2.0f);
}

TEST(Event, ScopedConnectionEndsItsOwnSubscriptionWhenItGoesOutOfScope) {
    std::vector<std::string> log;
    Listener a{&log, "a"};
    Event<int> event;
    event += Delegate<void(int)>(&a, &Listener::On); // a hand-made subscription of the same handler
    {
        ScopedConnection first = event.Connect(Delegate<void(int)>(&a, &Listener::On));
        ScopedConnection moved = std::move(first);
        // The move handed the subscription over, so the end of the emptied connection does not
        // remove it.
        EXPECT_FALSE(first.Connected());
        EXPECT_TRUE(moved.Connected());
        event(1);
    }
    // The scope ended one of two equal subscriptions; the hand-made one is left and logs a2 once.
    event(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a1", "a2"}));

    ScopedConnection replaced = event.Connect([&log](int v) { log.push_back("lambda" + std::to_string(v)); });
    // Assigning over a live connection ends the subscription it held, so the next raise logs
    // other3 but no lambda3.
    replaced = event.Connect([&log](int v) { log.push_back("other" + std::to_string(v)); });
    event(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a1", "a2", "a3", "other3"}));
}

TEST(Event, ScopedConnectionOutlivingItsEventDoesNothing) {
    ScopedConnection connection;
    {
        Event<int> event;
        connection = event.Connect([](int) {});
        EXPECT_TRUE(connection.Connected());
        Event<int> copy = event; // copies take handlers, not connections
        EXPECT_EQ(copy.Count(), 1u);
    }
    EXPECT_FALSE(connection.Connected());
    // Must be harmless when the event no longer exists.
    connection.Disconnect();
}
