/*
 * Checks what PgStore::Open does to a database's schema and what the tables themselves refuse.
 * Each test has a PostgreSQL cluster of its own in a temporary directory and opens it through
 * PgStore, which migrates it. It then goes round the store with a plain pqxx connection to read or
 * alter the tables, so that raw SQL has to come after an open.
 */
#include "backend/storage/pg_migrations.h"
#include "backend/storage/pg_store.h"
#include "tests/backend/support/pg_cluster.h"
#include "tests/testing/temp_dir.h"

#include <gtest/gtest.h>
#include <pqxx/pqxx>
#include <thread>

namespace Oozeway::Backend::Testing {
namespace {

using Oozeway::Testing::TempDir;

class backendPgSchema : public ::testing::Test {
protected:
    void SetUp() override {
        OOZEWAY_NEED_POSTGRES();
        cluster = std::make_unique<PgCluster>(directory / "postgres", PgCluster::Settings{});
    }

    // Declared before the cluster, whose files lie in it: members are destroyed in reverse order,
    // so the cluster goes first.
    TempDir directory;
    std::unique_ptr<PgCluster> cluster;
};

TEST_F(backendPgSchema, NodesStartingTogetherMigrateOnce) {
    constexpr int NODES = 6;
    std::vector<std::string> problems(NODES);
    std::vector<std::thread> nodes;
    for (int n = 0; n < NODES; ++n) {
        // Each thread writes only its own element of a vector sized beforehand, so no lock is
        // needed; n is copied because the loop goes on changing it.
        nodes.emplace_back([&, n] {
            auto opened = PgStore::Open({cluster->Uri()});
            if (!opened) {
                problems[n] = opened.ErrorMessage();
            }
        });
    }
    for (auto& node : nodes) {
        node.join();
    }
    for (const auto& problem : problems) {
        EXPECT_EQ(problem, "");
    }
    pqxx::connection c(cluster->Uri());
    pqxx::nontransaction tx(c);
    EXPECT_EQ(tx.exec("SELECT version FROM schema_version")[0][0].as<int>(), PgMigrations().back().version);
    // A second row would mean that more than one node had recorded the schema, which the version
    // check above, reading the first row only, would miss.
    EXPECT_EQ(tx.exec("SELECT count(*) FROM schema_version")[0][0].as<int>(), 1);
}

TEST_F(backendPgSchema, TheLedgerRefusesEveryChangeButAnInsert) {
    ASSERT_TRUE(PgStore::Open({cluster->Uri()}).Ok());
    pqxx::connection c(cluster->Uri());
    {
        pqxx::work tx(c);
        tx.exec("INSERT INTO players (player_id, device_hash, os, device_model, created_at) "
                "VALUES ('P', 'd', '', '', 0)");
        tx.exec("INSERT INTO ledger (player, currency, delta, balance_after, reason, request_id, created_at) "
                "SELECT id, 'SC', 5, 5, 'add', 'r', 0 FROM players");
        tx.commit();
    }
    for (const char* change :
         {"UPDATE ledger SET delta = 6", "DELETE FROM ledger", "TRUNCATE ledger CASCADE"}) {
        // A new transaction for each change, because PostgreSQL accepts no further statement in
        // one that has failed. CASCADE above makes sure that TRUNCATE is not refused merely for a
        // foreign key to the table.
        pqxx::work tx(c);
        EXPECT_THROW(tx.exec(change), pqxx::sql_error) << change;
    }
    pqxx::nontransaction tx(c);
    EXPECT_EQ(tx.exec("SELECT delta FROM ledger")[0][0].as<int>(), 5);
}

TEST_F(backendPgSchema, ADatabaseOfANewerBuildIsRefusedAndLeftUnchanged) {
    ASSERT_TRUE(PgStore::Open({cluster->Uri()}).Ok());
    pqxx::connection c(cluster->Uri());
    {
        pqxx::work tx(c);
        tx.exec("UPDATE schema_version SET version = 99");
        // Committed so that the connections of the next Open see the version.
        tx.commit();
    }
    auto opened = PgStore::Open({cluster->Uri()});
    ASSERT_FALSE(opened.Ok());
    EXPECT_NE(opened.ErrorMessage().find("newer"), std::string::npos) << opened.ErrorMessage();
    pqxx::nontransaction tx(c);
    EXPECT_EQ(tx.exec("SELECT version FROM schema_version")[0][0].as<int>(), 99);
}

} // namespace
} // namespace Oozeway::Backend::Testing
