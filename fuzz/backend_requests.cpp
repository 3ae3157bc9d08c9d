// The game service's request parsing, without sockets: every route that reads a request body gets the same
// input, as a client may send anything to any of them. Whatever the body, a route must answer with a
// reply the server can send (its JSON dumps) and a status below 500: a malformed request is the sender's
// fault, and an exception or a 5xx here is a fault of the service.
#include "backend/levels/stored_level_rules.h"
#include "backend/seed/seed_loader.h"
#include "backend/service/game_service.h"
#include "backend/storage/sqlite_store.h"
#include "fuzz/fuzz_check.h"
#include "platform/backend/secure_random.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fmt/format.h>
#include <memory>
#include <string>

namespace {

using namespace Oozeway::Backend;
using Oozeway::Fuzz::Fail;

/// One service over a database of its own in the temporary directory, made for the first input and kept
/// for the whole run: the routes under test are the parsing in front of the store, not opening it.
class FuzzedService {
public:
    FuzzedService() {
        directory = std::filesystem::temp_directory_path() /
                    ("oozeway-fuzz-backend-" + Platform::Backend::SecureRandomHex(6));
        std::filesystem::create_directories(directory);
        // Every commit stays atomic without waiting for the disk, which a run of millions of requests needs.
        SqliteOptions options;
        options.path = (directory / "backend.sqlite3").string();
        options.fullSync = false;
        auto opened = SqliteStore::Open(options);
        if (!opened) {
            Fail("cannot open the database", opened.ErrorMessage());
        }
        store = opened.Value();
        auto seed = LoadSeedDirectory(OOZEWAY_SOURCE_CONTENT);
        if (!seed) {
            Fail("cannot read the shipped seed", seed.ErrorMessage());
        }
        if (auto replaced = store->ReplaceSeed(seed.Value()); !replaced) {
            Fail("cannot store the seed", replaced.ErrorMessage());
        }
        ServiceSettings settings;
        settings.publicUrl = "http://127.0.0.1:1";
        service = std::make_unique<GameService>(store, settings, std::make_shared<StoredLevelRules>(store));
        auto login = service->Login(R"({"DeviceId":"fuzz-device","CreateAccount":true})");
        if (login.status != 200) {
            Fail("cannot log in", login.body.dump());
        }
        const std::string authorization = "Bearer " + login.body["SessionTicket"].get<std::string>();
        auto authenticated = service->Authenticate(&authorization);
        if (const auto* refused = std::get_if<Reply>(&authenticated)) {
            Fail("cannot authenticate", refused->body.dump());
        }
        session = std::get<Session>(authenticated);
    }

    ~FuzzedService() {
        service.reset();
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    GameService& Service() { return *service; }
    const Session& Player() const { return session; }

private:
    std::filesystem::path directory;
    std::shared_ptr<SqliteStore> store;
    std::unique_ptr<GameService> service;
    Session session;
};

void Check(const char* route, const Reply& reply, const std::string& body) {
    // What the server does with every reply; a body it cannot dump would become a 500.
    const std::string sent = reply.body.dump();
    if (reply.status < 200 || reply.status >= 500) {
        Fail(fmt::format("{0} answered {1}", route, reply.status), sent + "\n-- to the body --\n" + body);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzedService fuzzed;
    GameService& service = fuzzed.Service();
    const std::string body(reinterpret_cast<const char*>(data), size);
    Check("login/device", service.Login(body), body);
    Check("functions/execute", service.ExecuteFunction(fuzzed.Player(), body, nullptr), body);
    Check("currency/add", service.ChangeCurrency(fuzzed.Player(), body, nullptr, true), body);
    Check("currency/subtract", service.ChangeCurrency(fuzzed.Player(), body, nullptr, false), body);
    Check("push/register", service.RegisterPush(fuzzed.Player(), body), body);
    Check("purchases/validate", service.ValidatePurchase(fuzzed.Player(), body), body);
    return 0;
}
