/*
 * Gives a test a database of the chosen kind: the constructor settles one string, a cluster's URI
 * or a file path, and `Open` hands it to `OpenStore`.
 */
#include "tests/backend/support/store_under_test.h"

#include "backend/storage/open_store.h"

namespace Oozeway::Backend::Testing {

StoreUnderTest::StoreUnderTest(StoreKind kind) : kind(kind) {
    if (kind == StoreKind::Postgres) {
        cluster = std::make_unique<PgCluster>(directory / "postgres", PgCluster::Settings{});
        database = cluster->Uri();
    } else {
        database = (directory / "store.sqlite3").string();
    }
}

std::shared_ptr<IStore> StoreUnderTest::Open() const {
    auto opened = OpenStore(database, true);
    if (!opened) {
        ADD_FAILURE() << "cannot open " << database << ": " << opened.ErrorMessage();
        return nullptr;
    }
    return opened.Value();
}

void BothStoresTest::SetUp() {
    if (GetParam() == StoreKind::Postgres) {
        // Comes before the subject is made, because its constructor starts the cluster.
        OOZEWAY_NEED_POSTGRES();
    }
    subject = std::make_unique<StoreUnderTest>(GetParam());
}

std::string StoreKindName(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::Postgres ? "Postgres" : "Sqlite";
}

} // namespace Oozeway::Backend::Testing
