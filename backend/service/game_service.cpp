/*
 * Carries out the game's calls against the store and turns each outcome into a Reply. Login issues
 * a random ticket and stores its hash; Authenticate turns a ticket back into the Session that the
 * player calls need. Handlers validate their input before they touch the store. Function calls and
 * currency changes then run through Idempotent, which puts the work and its remembered reply in
 * one transaction. Refusals by the game's rules are ordinary replies, while store errors go
 * through StorageFailure.
 */
#include "backend/service/game_service.h"

#include "backend/crypto/sha256.h"
#include "backend/service/economy_rules.h"
#include "backend/service/json_fields.h"
#include "platform/backend/secure_random.h"

#include <algorithm>
#include <fmt/format.h>

namespace Oozeway::Backend {

using nlohmann::json;
using Platform::Error;
using Platform::LogType;
using Platform::Backend::SecureRandomHex;

namespace {

constexpr std::size_t MAX_DEVICE_ID = 256;
constexpr std::size_t MAX_DEVICE_TEXT = 256;
constexpr std::size_t MAX_NAME = 64;
constexpr std::size_t MAX_KEY = 256;
constexpr std::size_t MAX_PUSH_TOKEN = 4096;
constexpr std::size_t MAX_TITLE = 200;
constexpr std::size_t MAX_MESSAGE = 2000;
constexpr std::size_t TICKET_BYTES = 32;
// Longer tickets are refused before they are hashed or looked up.
constexpr std::size_t MAX_TICKET = 256;

/// The body as a JSON object, or the reply that refuses it.
std::variant<json, Reply> ParseBody(const std::string& body) {
    // With exceptions turned off, malformed text gives a discarded value. An empty body is
    // malformed too, so a call without parameters still has to send {}.
    auto parsed = json::parse(body, nullptr, false);
    if (parsed.is_discarded()) {
        return ErrorReply(ErrorCode::InvalidJson, "The request body is not valid JSON");
    }
    // Valid JSON such as [] or 5 is refused here, because the handlers look fields up by name.
    if (!parsed.is_object()) {
        return ErrorReply(ErrorCode::InvalidJson, "The request body must be a JSON object");
    }
    return parsed;
}

// The prefix names the server function whose parameters were wrong, giving "levelComplete: "
// followed by the problem. Without a prefix the problem stands alone.
Reply Invalid(const JsonFields& fields, std::string_view prefix = {}) {
    return ErrorReply(ErrorCode::InvalidParameter,
                      prefix.empty() ? fields.Problem() : fmt::format("{0}: {1}", prefix, fields.Problem()));
}

// The slash is allowed because level keys contain one, as in "B_Levels/Level1.json". ContentUrl
// relies on this set of characters, so one that needs escaping in a URL cannot be added without
// changing that method.
bool IsContentKey(std::string_view key) {
    if (key.empty() || key.size() > MAX_KEY) {
        return false;
    }
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.' || c == '/';
    });
}

/// A login field under either of its names: the service's own, or the one of the mobile client's call
/// (`AndroidDeviceId`, `AndroidDevice`). Both may come only when they agree.
std::optional<std::string> EitherString(JsonFields& fields, std::string_view name, std::string_view alias,
                                        std::size_t minLength, std::size_t maxLength) {
    // Two equal values count as one; "a" and "b" fail. When neither is present the result is empty
    // and no failure is recorded here, so the caller decides whether the field is required.
    auto value = fields.OptionalString(name, minLength, maxLength);
    auto other = fields.OptionalString(alias, minLength, maxLength);
    if (value && other && *value != *other) {
        fields.Fail(fmt::format("'{0}' and '{1}' are two names of one field and differ; send one of them",
                                name, alias));
    }
    // After a mismatch a value is still returned, so callers must test `fields.Ok()` before they
    // use it.
    return value ? value : other;
}

Reply FunctionReply(const std::string& name, json result) {
    Reply reply;
    reply.body = {{"FunctionName", name}, {"FunctionResult", std::move(result)}};
    return reply;
}

} // namespace

// In each initialiser the inner name is the parameter and the outer one the member, so the
// arguments are moved into the members.
GameService::GameService(std::shared_ptr<IStore> store, ServiceSettings settings, EconomySettings economy)
    : store(std::move(store)), settings(std::move(settings)), economy(std::move(economy)) {}

// Handlers that stamp records call this once, before their transaction, so that the rows of one
// request carry the same time.
std::int64_t GameService::Now() const {
    return UnixNow(settings.clock);
}

void GameService::Log(LogType type, const std::string& message) const {
    if (settings.log) {
        settings.log(type, message);
    }
}

// The store's own message goes to the log, and the client gets a general text. Its promise that
// nothing was changed depends on the store dropping a transaction whose callback returned an
// error, so callbacks must pass errors on.
Reply GameService::StorageFailure(const std::string& what, const std::string& problem) const {
    Log(LogType::Error, fmt::format("Backend storage failure in {0}: {1}", what, problem));
    return ErrorReply(ErrorCode::StorageUnavailable,
                      "The service's database is unavailable; nothing was changed. Try again later.");
}

// Finds the player by a hash of the device identifier, or creates one if the request allows it,
// and opens a session. An existing player keeps the stored device details: OS and model are used
// only when an account is created.
Reply GameService::Login(const std::string& body) {
    auto parsed = ParseBody(body);
    if (auto* refused = std::get_if<Reply>(&parsed)) {
        return *refused;
    }
    JsonFields fields(std::get<json>(parsed));
    auto deviceId = EitherString(fields, "DeviceId", "AndroidDeviceId", 1, MAX_DEVICE_ID);
    if (!deviceId) {
        fields.Fail("'DeviceId' (or 'AndroidDeviceId') is missing");
    }
    auto os = fields.OptionalString("OS", 0, MAX_DEVICE_TEXT).value_or("");
    auto model = EitherString(fields, "DeviceModel", "AndroidDevice", 0, MAX_DEVICE_TEXT).value_or("");
    bool createAccount = fields.OptionalBoolean("CreateAccount").value_or(false);
    if (!fields.Ok()) {
        return Invalid(fields);
    }

    // Whoever knows a device identifier can log in as its player, so it is kept like a password.
    auto deviceHash = Sha256Hex("device:" + *deviceId);
    auto ticket = SecureRandomHex(TICKET_BYTES);
    auto now = Now();
    // The callback can return only a Status, so a refusal leaves through this variable while the
    // callback reports success. Returned as an error, it would reach the client as a database
    // failure.
    std::optional<Reply> refused;
    PlayerRecord player;
    bool newlyCreated = false;
    // Player, starting balances, starting items and session are written in one transaction. An
    // account must not exist without its starting balances, because they are granted only in the
    // branch that creates it.
    auto status = store->Write([&](IWriteTransaction& tx) -> Status {
        // The lookup depends on the hash being built the same way each time. Changing the
        // "device:" prefix would make existing accounts impossible to find.
        auto found = tx.FindPlayerByDevice(deviceHash);
        if (!found) {
            return Error{found.ErrorMessage()};
        }
        if (found.Value()) {
            player = *found.Value();
        } else if (!createAccount) {
            refused =
                ErrorReply(ErrorCode::AccountNotFound,
                           "No account exists for this device; log in with CreateAccount true to create one");
            return Platform::Success();
        } else {
            auto created = tx.CreatePlayer({deviceHash, SecureRandomHex(8), os, model, now});
            if (!created) {
                return Error{created.ErrorMessage()};
            }
            player = created.Value();
            newlyCreated = true;
            // Starting balances use the same call as later changes, with "login" in the place
            // where other changes carry a request id.
            for (const auto& [code, amount] : economy.initialBalances) {
                auto applied =
                    tx.ApplyBalanceChange({player.key, code, amount, "initial balance", "login", now});
                if (!applied) {
                    return Error{applied.ErrorMessage()};
                }
            }
            // Each grant gets its own random instance id, so an item listed twice in the settings
            // is added as two separate instances.
            for (const auto& grant : economy.initialInventory) {
                auto added = tx.AddInventoryItem(
                    player.key, {grant.itemId, SecureRandomHex(8), grant.catalogVersion}, now);
                if (!added) {
                    return added;
                }
            }
        }
        if (auto purged = tx.DeleteExpiredSessions(player.key, now); !purged) {
            return purged;
        }
        // The store receives only the hash of the ticket; the ticket itself is in the reply and
        // cannot be fetched again. A login at second 1000 with a lifetime of 86400 expires at
        // 87400, and Authenticate refuses the ticket from that second on.
        return tx.SaveSession(Sha256Hex(ticket), player.key, now + settings.sessionLifetimeSeconds);
    });
    // Storage failure is tested before `refused`, and the new player is logged only after both
    // tests, so the log names no account whose transaction failed.
    if (!status) {
        return StorageFailure("login", status.ErrorMessage());
    }
    if (refused) {
        return *refused;
    }
    if (newlyCreated) {
        Log(LogType::Info, fmt::format("Backend: new player {0} (number {1})", player.playerId, player.key));
    }
    Reply reply;
    reply.body = {{"SessionTicket", ticket}, {"PlayerId", player.playerId}, {"NewlyCreated", newlyCreated}};
    return reply;
}

// Yields the Session for a valid ticket or the reply that refuses the call; callers must check
// which of the two they hold.
std::variant<Session, Reply> GameService::Authenticate(const std::string* authorization) {
    constexpr std::string_view scheme = "Bearer ";
    // A header of exactly "Bearer " is as long as the scheme and is refused, so the ticket below
    // has at least one character. The comparison is case-sensitive: "bearer x" is refused.
    if (authorization == nullptr || authorization->size() <= scheme.size() ||
        authorization->compare(0, scheme.size(), scheme) != 0) {
        return ErrorReply(
            ErrorCode::NotAuthenticated,
            "This call needs a session ticket: send 'Authorization: Bearer TICKET' from the login");
    }
    auto ticket = authorization->substr(scheme.size());
    if (ticket.size() > MAX_TICKET) {
        return ErrorReply(ErrorCode::NotAuthenticated, "The session ticket is not valid; log in again");
    }
    // Tickets are stored as hashes, so the one received must be hashed in the same way as in
    // Login.
    auto session = store->FindSession(Sha256Hex(ticket));
    if (!session) {
        return StorageFailure("session lookup", session.ErrorMessage());
    }
    if (!session.Value()) {
        return ErrorReply(ErrorCode::NotAuthenticated, "The session ticket is not valid; log in again");
    }
    // An expired session gets its own code as long as its row exists. Once the row has been
    // removed, for example by the purge in Login, the same ticket is answered as not valid.
    if (session.Value()->expiresAt <= Now()) {
        return ErrorReply(ErrorCode::SessionExpired, "The session ticket has expired; log in again");
    }
    return Session{session.Value()->player, session.Value()->playerId};
}

// Runs `work` at most once for each player and key that has a stored reply. Without a key the work
// runs on every call and no reply is kept. Callers validate first, so invalid requests do not use
// up a key.
Reply GameService::Idempotent(const Session& session, const std::string* idempotencyKey,
                              const std::string& route, const json& request, const Work& work) {
    if (idempotencyKey != nullptr && !IsIdentifier(*idempotencyKey, 128)) {
        return ErrorReply(ErrorCode::InvalidParameter,
                          "The Idempotency-Key header must be 1 to 128 letters, digits or '_-.:'");
    }
    // Hashing the parsed JSON and not the raw body makes spacing and key order irrelevant:
    // {"a":1,"b":2} and { "b":2, "a":1 } give the same hash. The route is included so that equal
    // bodies sent to different calls differ.
    auto requestHash = Sha256Hex(route + "\n" + request.dump());
    // Ledger rows name the request that made them: the client's key, or one of our own.
    auto requestId = idempotencyKey != nullptr ? *idempotencyKey : "srv-" + SecureRandomHex(8);
    auto now = Now();
    Reply reply;
    auto status = store->Write([&](IWriteTransaction& tx) -> Status {
        if (idempotencyKey != nullptr) {
            // The lookup is part of the transaction that does the work and saves the reply, so the
            // reply and the changes it describes are stored together.
            auto found = tx.FindReply(session.player, *idempotencyKey);
            if (!found) {
                return Error{found.ErrorMessage()};
            }
            if (found.Value()) {
                // A different request under a used key is refused and not run. The stored reply
                // stays as it was.
                if (found.Value()->requestHash != requestHash) {
                    reply = ErrorReply(ErrorCode::IdempotencyKeyReused,
                                       "This Idempotency-Key was already used for a different request");
                    return Platform::Success();
                }
                // A repeat gets the stored status and body without running `work`, so a retried
                // purchase or reward is not booked twice. The flag marks the reply as a replay.
                reply.status = found.Value()->status;
                reply.body = json::parse(found.Value()->body);
                reply.replayed = true;
                return Platform::Success();
            }
        }
        // An Error from `work` ends the transaction and leaves no reply behind, so the client may
        // retry with the same key. A refusal such as InsufficientFunds is a normal Reply and is
        // saved: the same key keeps returning it even after the balance has grown.
        auto outcome = work(tx, requestId);
        if (!outcome) {
            return Error{outcome.ErrorMessage()};
        }
        reply = std::move(outcome.Value());
        if (idempotencyKey != nullptr) {
            return tx.SaveReply(session.player, *idempotencyKey,
                                {requestHash, reply.status, reply.body.dump()}, now);
        }
        return Platform::Success();
    });
    // `reply` may already hold a success when saving it fails, so the status must be tested before
    // it is returned.
    if (!status) {
        return StorageFailure(route, status.ErrorMessage());
    }
    return reply;
}

// Picks the server function by name. The whole request, not just the parameter, is passed on for
// hashing, so one key cannot serve two different functions.
Reply GameService::ExecuteFunction(const Session& session, const std::string& body, const std::string* key) {
    auto parsed = ParseBody(body);
    if (auto* refused = std::get_if<Reply>(&parsed)) {
        return *refused;
    }
    const auto& request = std::get<json>(parsed);
    JsonFields fields(request);
    auto name = fields.String("FunctionName", 1, MAX_NAME);
    const auto* given = fields.Object("FunctionParameter", false);
    if (!fields.Ok()) {
        return Invalid(fields);
    }
    // A missing parameter becomes an empty object, so the chosen function reports its own missing
    // fields.
    json parameter = given != nullptr ? *given : json::object();
    if (name == "newUserCreate") {
        // This function writes nothing itself and returns the player's number, but it still goes
        // through Idempotent and so follows the same rules for keys.
        return Idempotent(session, key, "functions/execute", request,
                          [&](IWriteTransaction&, const std::string&) -> Result<Reply> {
                              return FunctionReply(name, session.player);
                          });
    }
    if (name == "levelComplete") {
        return LevelComplete(session, parameter, key, request);
    }
    if (name == "sendNotification") {
        return SendNotification(session, parameter, key, request);
    }
    // Answered outside Idempotent, so an unknown name is not remembered under the key.
    return ErrorReply(ErrorCode::UnknownFunction, fmt::format("There is no server function '{0}'", name));
}

// Records a win and pays for it. The old record is read before it is overwritten, because the
// award depends on the best stars so far.
Reply GameService::LevelComplete(const Session& session, const json& parameter, const std::string* key,
                                 const json& request) {
    JsonFields fields(parameter, "FunctionParameter");
    // The casts lose nothing for accepted values, which are at most 99 and 3. Values from failed
    // reads are dropped by the check below.
    int level = static_cast<int>(fields.Integer("Level", MIN_LEVEL, MAX_LEVEL));
    int stars = static_cast<int>(fields.Integer("Stars", 0, MAX_STARS));
    auto steps = fields.Integer("Steps", 1, MAX_STEPS);
    double seconds = fields.Number("Time", 0, MAX_LEVEL_SECONDS);
    if (!fields.Ok()) {
        return Invalid(fields, "levelComplete");
    }
    auto now = Now();
    return Idempotent(
        session, key, "functions/execute", request,
        [&](IWriteTransaction& tx, const std::string& requestId) -> Result<Reply> {
            auto previous = tx.ReadLevelRecord(session.player, level);
            if (!previous) {
                return Error{previous.ErrorMessage()};
            }
            auto balance = tx.ReadBalance(session.player, REWARD_CURRENCY);
            if (!balance) {
                return Error{balance.ErrorMessage()};
            }
            // At the balance limit the win still counts, it just pays what fits.
            std::int64_t award = std::min<std::int64_t>(LevelAward(previous.Value(), stars),
                                                        MAX_BALANCE - balance.Value().value_or(0));
            // Going from 1 to 3 stars pays 40 - 20 = 20 coins. With a balance of 1,999,999,990
            // only 10 of them fit under the limit, and at the limit the award is 0 and no balance
            // change is booked.
            if (award > 0) {
                auto applied = tx.ApplyBalanceChange(
                    {session.player, REWARD_CURRENCY, award,
                     fmt::format("levelComplete level {0} stars {1} steps {2} time {3:.1f}", level, stars,
                                 steps, seconds),
                     requestId, now});
                if (!applied) {
                    return Error{applied.ErrorMessage()};
                }
            }
            LevelRecord record{stars, 1};
            if (previous.Value()) {
                // Keeping the higher star count stops a weak replay from lowering the record and
                // earning the improvement again. With a best of 3, a replay with 1 star stores 3
                // stars and one more completion.
                record = {std::max(stars, previous.Value()->bestStars), previous.Value()->completions + 1};
            }
            if (auto saved = tx.SaveLevelRecord(session.player, level, record); !saved) {
                return Error{saved.ErrorMessage()};
            }
            // Reports the coins actually paid, after the limit was applied, and not the nominal
            // award.
            return FunctionReply("levelComplete", json{{"Currency", award}});
        });
}

// Stores a message for another player. The sender's number comes from the session, while the
// sender's name is text supplied by the client.
Reply GameService::SendNotification(const Session& session, const json& parameter, const std::string* key,
                                    const json& request) {
    JsonFields fields(parameter, "FunctionParameter");
    auto friendId = fields.String("FriendId", 1, MAX_NAME);
    auto senderName = fields.String("SenderName", 1, MAX_NAME);
    auto title = fields.String("Title", 0, MAX_TITLE);
    auto text = fields.String("Body", 0, MAX_MESSAGE);
    if (!fields.Ok()) {
        return Invalid(fields, "sendNotification");
    }
    auto now = Now();
    return Idempotent(session, key, "functions/execute", request,
                      [&](IWriteTransaction& tx, const std::string&) -> Result<Reply> {
                          // Clients know players by their text id; the notification is stored
                          // under the numeric key found here.
                          auto receiver = tx.FindPlayerById(friendId);
                          if (!receiver) {
                              return Error{receiver.ErrorMessage()};
                          }
                          if (!receiver.Value()) {
                              return ErrorReply(ErrorCode::PlayerNotFound,
                                                fmt::format("There is no player '{0}'", friendId));
                          }
                          // The first value is passed as 0, and the id reported to the client is
                          // the one that AddNotification returns.
                          auto id = tx.AddNotification(
                              {0, receiver.Value()->key, session.player, senderName, title, text, now});
                          if (!id) {
                              return Error{id.ErrorMessage()};
                          }
                          return FunctionReply("sendNotification", json{{"NotificationId", id.Value()}});
                      });
}

Reply GameService::Inventory(const Session& session) {
    auto balances = store->ReadBalances(session.player);
    if (!balances) {
        return StorageFailure("inventory", balances.ErrorMessage());
    }
    auto items = store->ReadInventory(session.player);
    if (!items) {
        return StorageFailure("inventory", items.ErrorMessage());
    }
    Reply reply;
    // Set before the loop so that a player without items gets an empty array and not a missing
    // field. The currency object below is prepared for the same reason.
    reply.body["Inventory"] = json::array();
    for (const auto& item : items.Value()) {
        reply.body["Inventory"].push_back({{"ItemId", item.itemId},
                                           {"ItemInstanceId", item.instanceId},
                                           {"CatalogVersion", item.catalogVersion}});
    }
    reply.body["VirtualCurrency"] = json::object();
    for (const auto& [code, amount] : balances.Value()) {
        reply.body["VirtualCurrency"][code] = amount;
    }
    return reply;
}

Reply GameService::Catalog(const std::string* catalogVersion) {
    // A null pointer means that the query parameter was not sent; it is tested first because the
    // next test dereferences it.
    if (catalogVersion == nullptr || !IsIdentifier(*catalogVersion, MAX_NAME)) {
        return ErrorReply(
            ErrorCode::InvalidParameter,
            "The query parameter 'CatalogVersion' is required (1 to 64 letters, digits or '_-.:')");
    }
    auto items = store->ReadCatalog(*catalogVersion);
    if (!items) {
        return StorageFailure("catalog", items.ErrorMessage());
    }
    // An empty optional means that the catalogue does not exist. One that exists without items
    // passes and is returned as an empty list.
    if (!items.Value()) {
        return ErrorReply(ErrorCode::CatalogNotFound,
                          fmt::format("There is no catalogue '{0}'", *catalogVersion));
    }
    Reply reply;
    // The parentheses matter: with braces the library may read the value as an initialiser list
    // and wrap it in another array.
    reply.body["Catalog"] = json(*items.Value());
    return reply;
}

// Works like Catalog but needs both names, since a store is looked up within a catalogue. The
// reply repeats the two names beside the items.
Reply GameService::Store(const std::string* catalogVersion, const std::string* storeId) {
    if (catalogVersion == nullptr || !IsIdentifier(*catalogVersion, MAX_NAME) || storeId == nullptr ||
        !IsIdentifier(*storeId, MAX_NAME)) {
        return ErrorReply(ErrorCode::InvalidParameter,
                          "The query parameters 'CatalogVersion' and 'StoreId' are "
                          "required (1 to 64 letters, digits or '_-.:')");
    }
    auto items = store->ReadStore(*catalogVersion, *storeId);
    if (!items) {
        return StorageFailure("store", items.ErrorMessage());
    }
    if (!items.Value()) {
        return ErrorReply(ErrorCode::StoreNotFound, fmt::format("There is no store '{0}' in catalogue '{1}'",
                                                                *storeId, *catalogVersion));
    }
    Reply reply;
    reply.body["Store"] = json(*items.Value());
    reply.body["CatalogVersion"] = *catalogVersion;
    reply.body["StoreId"] = *storeId;
    return reply;
}

// Returns an address and not the content itself, after checking that the key exists. With a base
// of BASE, "B_Levels/Level1.json" gives BASE/content/B_Levels/Level1.json, so the configured base
// should not end in a slash.
Reply GameService::ContentUrl(const std::string* key) {
    if (key == nullptr || !IsContentKey(*key)) {
        return ErrorReply(ErrorCode::InvalidParameter,
                          "The query parameter 'Key' is required (1 to 256 letters, digits or '_-./')");
    }
    auto exists = store->ContentExists(*key);
    if (!exists) {
        return StorageFailure("content address", exists.ErrorMessage());
    }
    if (!exists.Value()) {
        return ErrorReply(ErrorCode::ContentNotFound,
                          fmt::format("There is no content under the key '{0}'", *key));
    }
    Reply reply;
    // Keys hold only URL-safe characters (checked above), so they go into the path as they are.
    reply.body["URL"] = settings.publicUrl + "/content/" + *key;
    return reply;
}

// Serves both adding and subtracting. The amount in the request is always positive, and `add`
// alone decides the sign.
Reply GameService::ChangeCurrency(const Session& session, const std::string& body, const std::string* key,
                                  bool add) {
    auto parsed = ParseBody(body);
    if (auto* refused = std::get_if<Reply>(&parsed)) {
        return *refused;
    }
    const auto& request = std::get<json>(parsed);
    JsonFields fields(request);
    auto currency = fields.String("VirtualCurrency", 1, 8);
    auto amount = fields.Integer("Amount", 1, MAX_CHANGE_AMOUNT);
    if (!fields.Ok()) {
        return Invalid(fields);
    }
    // The starting balances double as the list of known currencies, so a currency that players
    // start without must still be listed there with 0.
    if (!economy.initialBalances.contains(currency)) {
        return ErrorReply(ErrorCode::UnknownCurrency,
                          fmt::format("There is no virtual currency '{0}'", currency));
    }
    auto now = Now();
    // The route becomes part of the request hash. The same key and body sent first to add and then
    // to subtract are therefore refused as a reused key, not answered with the first reply.
    const char* route = add ? "currency/add" : "currency/subtract";
    return Idempotent(
        session, key, route, request,
        [&](IWriteTransaction& tx, const std::string& requestId) -> Result<Reply> {
            auto balance = tx.ReadBalance(session.player, currency);
            if (!balance) {
                return Error{balance.ErrorMessage()};
            }
            // A player with no stored balance in this currency counts as having 0.
            std::int64_t current = balance.Value().value_or(0);
            // Spending the exact balance is allowed: 100 from 100 leaves 0, while 101 is refused.
            // The check and the change share one transaction.
            if (!add && current < amount) {
                return ErrorReply(
                    ErrorCode::InsufficientFunds,
                    fmt::format("Not enough {0}: the balance is {1}, {2} were asked; nothing was changed",
                                currency, current, amount));
            }
            // Unlike a level award, an addition that does not fit is refused whole. At
            // 1,999,999,500 adding 500 is accepted and 501 is not. The 64-bit sum cannot overflow,
            // as an amount is at most 1,000,000.
            if (add && current + amount > MAX_BALANCE) {
                return ErrorReply(
                    ErrorCode::BalanceLimit,
                    fmt::format("Adding {0} {1} would exceed the balance limit of {2}; nothing was changed",
                                amount, currency, MAX_BALANCE));
            }
            auto after = tx.ApplyBalanceChange(
                {session.player, currency, add ? amount : -amount, add ? "add" : "subtract", requestId, now});
            if (!after) {
                return Error{after.ErrorMessage()};
            }
            Reply reply;
            // The new balance is the store's own result, not a sum made here; the change carries
            // its sign, so spending 30 reports -30.
            reply.body = {{"VirtualCurrency", currency},
                          {"Balance", after.Value()},
                          {"BalanceChange", add ? amount : -amount}};
            return reply;
        });
}

Reply GameService::TitleData() {
    auto data = store->ReadTitleData();
    if (!data) {
        return StorageFailure("title data", data.ErrorMessage());
    }
    Reply reply;
    reply.body["Data"] = json(data.Value());
    return reply;
}

// Writes directly, without Idempotent, so it takes no key and a repeated call saves the device
// again.
Reply GameService::RegisterPush(const Session& session, const std::string& body) {
    auto parsed = ParseBody(body);
    if (auto* refused = std::get_if<Reply>(&parsed)) {
        return *refused;
    }
    JsonFields fields(std::get<json>(parsed));
    auto token = fields.String("DeviceToken", 1, MAX_PUSH_TOKEN);
    bool confirmation = fields.OptionalBoolean("SendPushNotificationConfirmation").value_or(false);
    if (!fields.Ok()) {
        return Invalid(fields);
    }
    auto now = Now();
    auto status = store->Write(
        [&](IWriteTransaction& tx) { return tx.SavePushDevice(session.player, token, confirmation, now); });
    if (!status) {
        return StorageFailure("push registration", status.ErrorMessage());
    }
    return Reply{};
}

// Returns the stored text as it is, not wrapped in JSON. The key is used just for a lookup in the
// store, and one with no entry there gives ContentNotFound.
std::variant<std::string, Reply> GameService::Content(const std::string& key) {
    auto text = store->ReadContent(key);
    if (!text) {
        return StorageFailure("content", text.ErrorMessage());
    }
    if (!text.Value()) {
        return ErrorReply(ErrorCode::ContentNotFound,
                          fmt::format("There is no content under the key '{0}'", key));
    }
    // The text is moved out of the local result, which spares a copy of what may be a large level
    // file.
    return std::move(*text.Value());
}

} // namespace Oozeway::Backend
