/*
 * Builds what backend tests run against: a seed directory, a running game service on it and an
 * HTTP client for that service. `TestBackend` writes the seed, opens a store, loads the seed into
 * it and starts the server, in that order; a restart repeats just the last step. `Api` turns calls
 * into requests and reduces the outcome to an `HttpReply`, so a lost connection is a value to
 * compare. Signing keys, level files and certificates are function-local statics shared within a
 * process, which is how a receipt signed in a test matches the public key in its seed.
 */
#include "tests/backend/support/test_backend.h"

#include "backend/seed_refresh.h"
#include "backend/storage/open_store.h"
#include "platform/core/main_thread_dispatcher.h"
#include "tests/testing/source_tree.h"

#include <arpa/inet.h>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Oozeway::Backend::Testing {

using nlohmann::json;

namespace {

const std::filesystem::path LEVELS = Oozeway::Testing::SourcePath("content/levels");

// Searches a file that is parsed on the first call and then kept. The reference points into a
// static, so it stays valid after the return.
const json& Certificate(int level) {
    static const json certificates = [] {
        std::ifstream in(LEVELS / "certificates.json");
        return json::parse(in);
    }();
    for (const json& entry : certificates.at("levels")) {
        if (entry.at("level") == level) {
            return entry;
        }
    }
    ADD_FAILURE() << "no certificate for level " << level;
    // Carries the four fields that the two `Certified` functions read with `at`, so an unknown
    // level ends in a recorded failure and not also in a missing-key exception. It is static
    // because a reference to it is returned.
    static const json none = {
        {"solution", ""}, {"optimalSteps", 0}, {"threeStarSolution", ""}, {"threeStarSteps", 0}};
    return none;
}

// Creates the parent folders first, so callers can name `backend/` or `levels/` in a new seed
// directory without preparing it.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file << text;
}

} // namespace

// The pair is generated on the first call and kept, so the public half that `WriteSeed` stores
// belongs to the same key a test signs with later.
const Platform::Crypto::Ed25519SigningKey& ReceiptSigner() {
    static const auto key = Platform::Crypto::Ed25519SigningKey::Generate();
    return key;
}

std::map<std::string, std::string> DefaultLevels() {
    // Read once: every test's service is seeded with them.
    static const std::map<std::string, std::string> levels = [] {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(LEVELS)) {
            const std::string name = entry.path().filename().string();
            // `certificates.json` lies in the same folder with the same extension; the test on the
            // start of the name keeps it out of the seed.
            if (name.starts_with("Level") && entry.path().extension() == ".json") {
                std::ifstream in(entry.path(), std::ios::binary);
                files[name] = std::string(std::istreambuf_iterator<char>(in), {});
            }
        }
        return files;
    }();
    // Returned by value, so a test can add or change levels in its own map without touching those
    // of other tests.
    return levels;
}

CertifiedWin CertifiedOptimal(int level) {
    const json& entry = Certificate(level);
    return {level, entry.at("solution").get<std::string>(), entry.at("optimalSteps").get<int>()};
}

CertifiedWin CertifiedThreeStars(int level) {
    const json& entry = Certificate(level);
    return {level, entry.at("threeStarSolution").get<std::string>(), entry.at("threeStarSteps").get<int>()};
}

json WinParameter(int level, int stars, int steps, const std::string& moves, double seconds) {
    return {{"Level", level}, {"Stars", stars}, {"Steps", steps}, {"Time", seconds}, {"Moves", moves}};
}

// Leaves out the time, which falls back to the 30 seconds declared as the default.
json WinParameter(const CertifiedWin& win, int stars) {
    return WinParameter(win.level, stars, win.steps, win.moves);
}

const Platform::Crypto::Ed25519SigningKey& TestRewardKey() {
    static const Platform::Crypto::Ed25519SigningKey key = Platform::Crypto::Ed25519SigningKey::Generate();
    return key;
}

// Brace depth decides the JSON shape below: nlohmann reads a list made up of pairs that start with
// a string as an object, and other lists as arrays. Dropping or adding a level therefore changes
// the document without a compile error.
void WriteSeed(const std::filesystem::path& directory, const std::map<std::string, std::string>& levels) {
    json catalogs = {
        {"Catalogs",
         {{{"CatalogVersion", "Store"},
           {"Items",
            {{{"ItemId", "coins250"}, {"DisplayName", "250 Coins"}, {"Description", "A pouch"}},
             {{"ItemId", "coins500"}, {"DisplayName", "500 Coins"}, {"Description", "A bag"}},
             {{"ItemId", "coins750"}, {"DisplayName", "750 Coins"}, {"Description", "A sack"}},
             {{"ItemId", "coins1000"}, {"DisplayName", "1000 Coins"}, {"Description", "A chest"}},
             {{"ItemId", "welcomeBadge"}, {"DisplayName", "Badge"}, {"Description", "Hello"}}}}}}}};
    // `coins1000` is the pack with a price in "SC" as well as "RM": 5000, ten times the 500 a new
    // player starts with. The badge has no entry here; it reaches players through the initial
    // inventory.
    json stores = {{"Stores",
                    {{{"CatalogVersion", "Store"},
                      {"StoreId", "Coins"},
                      {"Items",
                       {{{"ItemId", "coins250"}, {"RealCurrencyPrices", {{"RM", 99}}}},
                        {{"ItemId", "coins500"}, {"RealCurrencyPrices", {{"RM", 199}}}},
                        {{"ItemId", "coins750"}, {"RealCurrencyPrices", {{"RM", 279}}}},
                        {{"ItemId", "coins1000"},
                         {"VirtualCurrencyPrices", {{"SC", 5000}}},
                         {"RealCurrencyPrices", {{"RM", 349}}}}}}}}}};
    json title = {{"Data", {{"GooglePlay", "1.2.3"}}}};
    json newPlayer = {{"InitialBalances", {{"SC", 500}}},
                      {"InitialInventory", {{{"CatalogVersion", "Store"}, {"ItemId", "welcomeBadge"}}}}};
    WriteFile(directory / "backend" / "catalogs.json", catalogs.dump(2));
    WriteFile(directory / "backend" / "stores.json", stores.dump(2));
    WriteFile(directory / "backend" / "title_data.json", title.dump(2));
    WriteFile(directory / "backend" / "new_player.json", newPlayer.dump(2));
    json adRewards = {{"VerifyKey", TestRewardKey().PublicKeyPem()}, {"TokenLifetimeSeconds", 3600}};
    WriteFile(directory / "backend" / "ad_rewards.json", adRewards.dump(2));
    WriteFile(directory / "backend" / "purchases.json",
              json{{"ReceiptKeys", {{"Sandbox", ReceiptSigner().PublicKeyPem()}}}}.dump(2));
    // The map's keys become the file names. With an empty map no `levels` folder is written.
    for (const auto& [name, text] : levels) {
        WriteFile(directory / "levels" / name, text);
    }
}

// Holds the HTTP client out of the header. Connecting may take 10 seconds, a read or write 30, so
// a stuck server ends as a reply with status 0. Keep-alive lets successive calls share a
// connection, and no-delay sends small requests without waiting to merge them.
struct Api::Impl {
    explicit Impl(const std::string& baseUrl) : client(baseUrl) {
        client.set_connection_timeout(10, 0);
        client.set_read_timeout(30, 0);
        client.set_write_timeout(30, 0);
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
    }
    httplib::Client client;
};

Api::Api(const std::string& baseUrl) : impl(std::make_unique<Impl>(baseUrl)) {}

// Defined here because `unique_ptr` needs the complete `Impl` to delete it.
Api::~Api() = default;

namespace {

// Without a response the status stays 0, the body null, and the text names the transport error.
HttpReply ToReply(const httplib::Result& result) {
    HttpReply reply;
    if (!result) {
        reply.text = "no reply: " + httplib::to_string(result.error());
        return reply;
    }
    reply.status = result->status;
    reply.text = result->body;
    // Parsing without exceptions: text that is not JSON gives a discarded value, which is no
    // object, so `Error()` answers -1 and the raw text is still there for the failure message.
    reply.body = json::parse(result->body, nullptr, false);
    reply.replayed = result->get_header_value("Idempotent-Replayed") == "true";
    return reply;
}

// An empty ticket or key means the header is left out, not sent empty; that is how calls without a
// login or without idempotency are made.
httplib::Headers Headers(const std::string& ticket, const std::string& key,
                         const std::map<std::string, std::string>& extra = {}) {
    httplib::Headers headers(extra.begin(), extra.end());
    if (!ticket.empty()) {
        headers.emplace("Authorization", "Bearer " + ticket);
    }
    if (!key.empty()) {
        headers.emplace("Idempotency-Key", key);
    }
    return headers;
}

} // namespace

HttpReply Api::Get(const std::string& path, const std::string& ticket) {
    return ToReply(impl->client.Get(path, Headers(ticket, "")));
}

HttpReply Api::Post(const std::string& path, const std::string& body, const std::string& ticket,
                    const std::string& key, const std::map<std::string, std::string>& headers) {
    return ToReply(impl->client.Post(path, Headers(ticket, key, headers), body, "application/json"));
}

HttpReply Api::Post(const std::string& path, const json& body, const std::string& ticket,
                    const std::string& key) {
    return Post(path, body.dump(), ticket, key);
}

// A failed login is recorded and gives an empty string. Passed on as a ticket, that sends later
// calls without an Authorization header.
std::string Api::Login(const std::string& deviceId) {
    auto reply =
        Post("/api/v1/login/device",
             json{{"DeviceId", deviceId}, {"OS", "test"}, {"DeviceModel", "test"}, {"CreateAccount", true}});
    EXPECT_EQ(reply.status, 200) << reply.text;
    return reply.body.is_object() ? reply.body.value("SessionTicket", "") : "";
}

// Dumps the body itself because the overload that takes JSON has no parameter for extra headers,
// and the admin key travels in one.
HttpReply Api::AdminAdd(const std::string& playerId, std::int64_t amount, const std::string& key) {
    return Post("/api/v1/currency/add",
                json{{"PlayerId", playerId}, {"VirtualCurrency", "SC"}, {"Amount", amount}}.dump(), "", key,
                {{"X-Admin-Key", TEST_ADMIN_KEY}});
}

// Answers -1 when the call failed, and also when the currency object has no "SC" entry, so neither
// case looks like an empty purse of 0.
std::int64_t Api::Coins(const std::string& ticket) {
    auto reply = Get("/api/v1/inventory", ticket);
    EXPECT_EQ(reply.status, 200) << reply.text;
    return reply.status == 200 ? reply.body["VirtualCurrency"].value("SC", std::int64_t{-1}) : -1;
}

// The clock begins at a fixed second and moves when `Advance` adds to it. `now` refers to the
// value that `clock` owns, so `clock` has to stay declared before it.
TestBackend::TestBackend(std::map<std::string, std::string> levels,
                         std::function<void(ServerOptions&)> configure, StoreKind kind)
    : clock(std::make_shared<std::atomic<std::int64_t>>(1'700'000'000)), now(*clock),
      configure(std::move(configure)) {
    auto seedDirectory = directory.Path() / "seed";
    WriteSeed(seedDirectory, levels);
    if (kind == StoreKind::Postgres) {
        cluster = std::make_unique<PgCluster>(directory / "postgres", PgCluster::Settings{});
        database = cluster->Uri();
    } else {
        database = DatabasePath().string();
    }
    auto opened = OpenStore(database, true);
    if (!opened) {
        ADD_FAILURE() << opened.ErrorMessage();
        return;
    }
    store = opened.Value();
    // The store must hold the seed before `Start`, since the server is given the store and not the
    // seed directory.
    auto seeded = RefreshSeed(*store, seedDirectory, {});
    EXPECT_TRUE(seeded.Ok()) << (seeded ? "" : seeded.ErrorMessage());
    Start();
}

// Members go in reverse order of declaration: the server first, then the store, then the cluster,
// and the directory last. Reordering them in the class would pull the database away from under a
// live server.
TestBackend::~TestBackend() = default;

void TestBackend::Start() {
    ServerOptions options;
    options.threads = 16;
    options.adminKey = TEST_ADMIN_KEY;
    // The lambda shares ownership of the counter and does not capture `this`, so it reads valid
    // memory for as long as the server keeps it.
    auto shared = clock;
    options.clock = [shared] { return shared->load(); };
    // Failures inside the service show up beside the failing test.
    options.log = [log = StderrServiceLog()](Platform::LogType type, const std::string& message) {
        if (type != Platform::LogType::Info) {
            log(type, message);
        }
    };
    // Runs after the defaults are set, so a test can override them, and runs again at each
    // restart; whatever it captures has to live as long as this object.
    if (configure) {
        configure(options);
    }
    auto started = Server::Start(store, options);
    if (!started) {
        ADD_FAILURE() << started.ErrorMessage();
        return;
    }
    server = std::move(started.Value());
}

// The old server is gone before the new one starts on the same store. The clock keeps its value,
// but an `Api` made earlier still points at the old address.
void TestBackend::Restart() {
    server.reset();
    Start();
}

// Gives 0 when the lookup fails or finds nobody, along with a recorded failure.
PlayerKey TestBackend::Key(const std::string& playerId) {
    auto player = store->FindPlayerById(playerId);
    EXPECT_TRUE(player.Ok() && player.Value().has_value()) << playerId;
    return player.Ok() && player.Value() ? player.Value()->key : 0;
}

int FreeLoopbackPort() {
    // Bound and closed again without listening: connecting to it is refused at once.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; `getsockname` then tells which one, in network
    // byte order.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    EXPECT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    EXPECT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    close(probe);
    return ntohs(address.sin_port);
}

std::string UnusedLoopbackUrl() {
    return "http://127.0.0.1:" + std::to_string(FreeLoopbackPort());
}

bool DrainUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    return Oozeway::Testing::StepUntil(
        done, [] { Platform::MainThreadDispatcher::Drain(); }, limit);
}

} // namespace Oozeway::Backend::Testing
