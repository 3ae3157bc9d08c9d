#pragma once

#include "backend/storage/store.h"
#include "tests/backend/support/pg_cluster.h"
#include "tests/testing/temp_dir.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace Oozeway::Backend::Testing {

enum class StoreKind { Sqlite, Postgres };

/// A database of its own for one test, of either kind, and as many stores on it as the test opens
/// (each `Open` is what another node, or another process, would have).
class StoreUnderTest {
public:
    /// For PostgreSQL this starts a cluster (see `PgCluster`); call OOZEWAY_NEED_POSTGRES() first.
    explicit StoreUnderTest(StoreKind kind);

    StoreKind Kind() const { return kind; }
    /// A new store on the test's database; fails the test when it cannot be opened.
    std::shared_ptr<IStore> Open() const;
    /// What `oozeway-backend --db` takes for this database.
    const std::string& Database() const { return database; }
    const std::filesystem::path& Directory() const { return directory.Path(); }

private:
    StoreKind kind;
    Oozeway::Testing::TempDir directory;
    std::unique_ptr<PgCluster> cluster;
    std::string database;
};

/// Tests that run on both stores: `TEST_P(Fixture, …)` with `INSTANTIATE_TEST_SUITE_P(…, Fixture,
/// BothStores(), StoreKindName)`; `subject` is made before each test (or the test skipped).
class BothStoresTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override;
    std::unique_ptr<StoreUnderTest> subject;
};

inline auto BothStores() {
    return ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres);
}

std::string StoreKindName(const ::testing::TestParamInfo<StoreKind>& info);

} // namespace Oozeway::Backend::Testing
