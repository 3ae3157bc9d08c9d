#pragma once

#include "tests/backend/support/child_process.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Oozeway::Backend::Testing {

/// A PostgreSQL server of the test's own: a cluster made by initdb in a folder of the test, on a free
/// loopback port, run as a child of the test (as the `postgres` user when the test runs as root), so
/// it stops with the object and dies with a crashed test.
class PgCluster {
public:
    struct Settings {
        /// Durable commits (what the failover tests need); the store tests run faster without.
        bool fsync = false;
        /// A primary that waits for its standby's confirmation before a commit returns.
        bool synchronousStandby = false;
    };

    /// Why no cluster can run on this machine (the server binaries are missing), or nothing.
    static std::optional<std::string> Missing();

    /// Makes and starts a new cluster in `directory`; throws std::runtime_error when it cannot.
    PgCluster(const std::filesystem::path& directory, Settings settings);
    /// A streaming standby of `primary` (its base backup taken now), started.
    static std::unique_ptr<PgCluster> StandbyOf(const PgCluster& primary,
                                                const std::filesystem::path& directory);
    /// Stops the server (fast shutdown).
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    int Port() const { return port; }
    /// "postgresql://postgres@127.0.0.1:PORT/DATABASE".
    std::string Uri(const std::string& database = "postgres") const;
    /// A new empty database on this server; its URI.
    std::string NewDatabase(const std::string& name) const;

    /// SIGKILL of the server's main process: what a crash of its machine looks like to the nodes.
    void Kill();
    /// Starts the server again on the same folder and port.
    void Start();
    /// Makes a standby the primary and waits until it takes writes.
    void Promote();

private:
    struct Standby {};
    PgCluster(const std::filesystem::path& directory, Standby);
    void Configure(Settings settings);
    void WaitReady();

    std::filesystem::path directory;
    std::filesystem::path data;
    int port = 0;
    std::unique_ptr<ChildProcess> server;
};

} // namespace Oozeway::Backend::Testing

/// Skips the test when the machine has no PostgreSQL server, unless OOZEWAY_REQUIRE_POSTGRES is set
/// (scripts/test sets it, so CI fails instead of skipping).
#define OOZEWAY_NEED_POSTGRES()                                                                              \
    do {                                                                                                     \
        if (auto missing = ::Oozeway::Backend::Testing::PgCluster::Missing()) {                              \
            if (std::getenv("OOZEWAY_REQUIRE_POSTGRES") != nullptr) {                                        \
                FAIL() << *missing << " (OOZEWAY_REQUIRE_POSTGRES is set)";                                  \
            }                                                                                                \
            GTEST_SKIP() << *missing << "; scripts/install-deps installs it";                                \
        }                                                                                                    \
    } while (false)
