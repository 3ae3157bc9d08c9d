/*
 * Builds, configures, runs and stops private PostgreSQL servers for tests. The private constructor
 * picks the port and makes the folder, then initdb or pg_basebackup fills the data folder,
 * Configure appends settings, and Start launches the server and polls until it accepts a
 * connection. The port and data folder stay fixed for the object's life, so a server restarted
 * after Kill is found at the same URI.
 */
#include "tests/backend/support/pg_cluster.h"

#include "tests/backend/support/test_backend.h"

#include <chrono>
#include <csignal>
#include <fmt/format.h>
#include <fstream>
#include <pqxx/pqxx>
#include <pwd.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace Oozeway::Backend::Testing {

namespace {

const std::filesystem::path kBin = "/usr/lib/postgresql/15/bin";
const std::string kUser = "postgres";

std::filesystem::path Program(const char* name) {
    return kBin / name;
}

/// Makes the folder. When the test runs as root the server runs as `postgres`, which must own it and
/// pass through the (private) test folder above it.
void MakeServerFolder(const std::filesystem::path& path) {
    std::filesystem::create_directories(path);
    if (geteuid() != 0) {
        return;
    }
    // Adds just the search bit for others: the server account can reach its own folder by path,
    // but this grants no listing of the parent.
    std::filesystem::permissions(path.parent_path(), std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    passwd* account = getpwnam(kUser.c_str());
    if (account == nullptr || chown(path.c_str(), account->pw_uid, account->pw_gid) != 0) {
        throw std::runtime_error("Cannot hand " + path.string() + " to the postgres user");
    }
}

// Runs a setup tool to its end and turns a nonzero exit code into an exception carrying the whole
// log, so the test failure shows what the tool said.
void Run(const std::vector<std::string>& arguments, const std::filesystem::path& log) {
    if (int code = RunProgram(arguments, log, kUser); code != 0) {
        std::ifstream said(log);
        std::string text((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>());
        throw std::runtime_error(fmt::format("{0} failed ({1}): {2}", arguments[0], code, text));
    }
}

} // namespace

std::optional<std::string> PgCluster::Missing() {
    for (const char* name : {"initdb", "postgres", "pg_basebackup"}) {
        if (access(Program(name).c_str(), X_OK) != 0) {
            return fmt::format("PostgreSQL 15 is not installed ({0} is missing)", Program(name).string());
        }
    }
    // The account matters only for root, as other users run the server as themselves.
    if (geteuid() == 0 && getpwnam(kUser.c_str()) == nullptr) {
        return std::string("There is no postgres user to run PostgreSQL as");
    }
    return std::nullopt;
}

// The part both kinds of cluster share. It leaves the data folder uncreated, because initdb and
// pg_basebackup make it themselves.
PgCluster::PgCluster(const std::filesystem::path& directory, Standby)
    : directory(directory), data(directory / "data"), port(FreeLoopbackPort()) {
    MakeServerFolder(directory);
}

// Since the delegated constructor has finished, the object counts as built: if a later step
// throws, the destructor still runs and stops a server that was started but never became ready.
PgCluster::PgCluster(const std::filesystem::path& directory, Settings settings)
    : PgCluster(directory, Standby{}) {
    // The superuser name matches the one in Uri, and trust authentication is why that URI needs no
    // password.
    Run({Program("initdb").string(), "-D", data.string(), "-U", kUser, "--auth=trust", "-E", "UTF8",
         "--no-sync", "--no-instructions"},
        directory / "initdb.log");
    Configure(settings);
    Start();
}

std::unique_ptr<PgCluster> PgCluster::StandbyOf(const PgCluster& primary,
                                                const std::filesystem::path& directory) {
    std::unique_ptr<PgCluster> standby(new PgCluster(directory, Standby{}));
    // -R writes primary_conninfo and standby.signal; the standby's port follows in Configure.
    Run({Program("pg_basebackup").string(), "-D", standby->data.string(), "-h", "127.0.0.1", "-p",
         std::to_string(primary.port), "-U", kUser, "-X", "stream", "-R", "--no-sync"},
        directory / "basebackup.log");
    standby->Configure({true, false});
    standby->Start();
    return standby;
}

void PgCluster::Configure(Settings settings) {
    // Appended, not rewritten, to keep the primary_conninfo that pg_basebackup put here.
    // PostgreSQL takes the last value of a repeated setting: a standby whose copied file says port
    // = 5501 and then gets port = 5502 listens on 5502.
    std::ofstream conf(data / "postgresql.auto.conf", std::ios::app);
    conf << fmt::format("port = {0}\nlisten_addresses = '127.0.0.1'\nunix_socket_directories = '{1}'\n", port,
                        directory.string())
         << "max_connections = 300\nshared_buffers = 64MB\nfsync = " << (settings.fsync ? "on" : "off")
         << "\nwal_level = replica\nmax_wal_senders = 4\nhot_standby = on\n";
    // A standby copies the primary's files, this line among them; only the primary waits for one.
    conf << "synchronous_standby_names = '" << (settings.synchronousStandby ? "*" : "") << "'\n";
}

void PgCluster::Start() {
    server = std::make_unique<ChildProcess>(
        std::vector<std::string>{Program("postgres").string(), "-D", data.string()}, directory / "server.log",
        kUser);
    WaitReady();
}

void PgCluster::WaitReady() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        try {
            pqxx::connection probe(Uri());
            return;
        } catch (const std::exception& e) {
            // Checked only after a failed attempt, so a server that answers late but on this try
            // still counts as ready. Refused connections are normal while it starts.
            if (std::chrono::steady_clock::now() > deadline) {
                throw std::runtime_error(
                    fmt::format("PostgreSQL on port {0} did not start: {1}", port, e.what()));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

PgCluster::~PgCluster() {
    if (server) {
        // SIGINT asks PostgreSQL for a fast shutdown, which disconnects clients instead of waiting
        // for them. Wait must follow, or the ChildProcess destructor would send SIGKILL in the
        // middle of it.
        server->Signal(SIGINT);
        server->Wait();
    }
}

std::string PgCluster::Uri(const std::string& database) const {
    return fmt::format("postgresql://{0}@127.0.0.1:{1}/{2}", kUser, port, database);
}

std::string PgCluster::NewDatabase(const std::string& name) const {
    pqxx::connection admin(Uri());
    // CREATE DATABASE cannot run inside a transaction block, hence no pqxx::work.
    pqxx::nontransaction tx(admin);
    tx.exec("CREATE DATABASE " + tx.quote_name(name));
    return Uri(name);
}

// Needs a running server. The reset leaves server null, so the destructor has nothing to stop
// unless Start is called again, which then recovers from the data as the crash left it.
void PgCluster::Kill() {
    server->Signal(SIGKILL);
    server->Wait();
    server.reset();
}

void PgCluster::Promote() {
    pqxx::connection admin(Uri());
    pqxx::nontransaction tx(admin);
    // The first argument makes the call wait for the promotion, the second limits that wait to 60
    // seconds.
    tx.exec("SELECT pg_promote(true, 60)");
}

} // namespace Oozeway::Backend::Testing
