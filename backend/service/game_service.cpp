/*
 * Answers the game's backend requests: each call checks its JSON input, reads or changes the store
 * and returns a Reply. Login turns a device id into a session ticket, Authenticate turns that
 * ticket back into a Session, and the calls made for a player take that Session. Changes run as
 * callbacks inside store->Write, most of the money and reward calls through Idempotent, which
 * locks the player and saves the reply beside the change. Inside a callback a refusal is a Reply
 * returned with success, while an Error means the storage failed and ends in StorageFailure. A
 * callback can run more than once, so it resets the outer variables it fills.
 */
#include "backend/service/game_service.h"

#include "backend/crypto/sha256.h"
#include "backend/service/economy_rules.h"
#include "backend/service/json_fields.h"
#include "platform/backend/secure_random.h"
#include "platform/core/base64.h"
#include "rules/played_level.h"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>
#include <limits>
#include <openssl/crypto.h>

namespace Oozeway::Backend {

using nlohmann::json;
using Platform::Error;
using Platform::LogType;
using Platform::Backend::SecureRandomHex;

namespace {

// Some of these limits serve several fields: MAX_NAME bounds function names, player ids, catalogue
// versions and product ids alike, and MAX_KEY bounds content keys and purchase tokens. The error
// texts of Catalog, Store and ContentUrl spell out 64 and 256 as plain text, so they have to be
// changed together with the constants.
constexpr std::size_t MAX_DEVICE_ID = 256;
constexpr std::size_t MAX_DEVICE_TEXT = 256;
constexpr std::size_t MAX_NAME = 64;
constexpr std::size_t MAX_KEY = 256;
constexpr std::size_t MAX_PUSH_TOKEN = 4096;
constexpr std::size_t MAX_TITLE = 200;
constexpr std::size_t MAX_MESSAGE = 2000;
constexpr std::size_t TICKET_BYTES = 32;
// Must stay at least as long as the hex text Login makes from TICKET_BYTES, or Authenticate would
// turn away freshly issued tickets by their length.
constexpr std::size_t MAX_TICKET = 256;
// Applies to the Base64 text of both the token and its signature, before they are decoded.
constexpr std::size_t MAX_REWARD_TOKEN = 4096;
constexpr std::size_t MAX_RECEIPT = 4096;
constexpr std::size_t MAX_SIGNATURE = 256;
constexpr std::size_t MAX_ORDER_ID = 128;
constexpr std::size_t MAX_ADMIN_KEY = 1024;
constexpr std::size_t MAX_EVENT_ID = 128;
constexpr std::size_t MAX_EVENT_NAME = 64;
constexpr std::size_t MAX_EVENT_PARAMETERS = 32;
constexpr std::size_t MAX_PARAMETER_NAME = 64;
constexpr std::size_t MAX_PARAMETER_VALUE = 256;
constexpr std::size_t MAX_SESSION = 64;
// Small enough for an int, which ReadEvent relies on when it casts the checked level.
constexpr std::int64_t MAX_EVENT_LEVEL = 1000000;
constexpr std::int64_t MAX_EVENT_TIME = std::int64_t{1} << 53; // exact in every JSON reader
constexpr std::size_t MAX_EVENT_PROBLEMS = 10;                 // named in a reply; the rest only counted

/// The body as a JSON object, or the reply that refuses it.
std::variant<json, Reply> ParseBody(const std::string& body) {
    // With the last argument false the parser reports bad text as a discarded value instead of
    // throwing, so a malformed body becomes an ordinary reply.
    auto parsed = json::parse(body, nullptr, false);
    if (parsed.is_discarded()) {
        return ErrorReply(ErrorCode::InvalidJson, "The request body is not valid JSON");
    }
    // Texts such as 5 or [] are valid JSON too, but the callers read named fields and need an
    // object.
    if (!parsed.is_object()) {
        return ErrorReply(ErrorCode::InvalidJson, "The request body must be a JSON object");
    }
    return parsed;
}

// Turns the problem that `fields` has noted into an InvalidParameter reply. The prefix names the
// server function, so a bad field of levelComplete reads "levelComplete: ..." although the route
// is shared with the other functions. Call it only after fields.Ok() was false.
Reply Invalid(const JsonFields& fields, std::string_view prefix = {}) {
    return ErrorReply(ErrorCode::InvalidParameter,
                      prefix.empty() ? fields.Problem() : fmt::format("{0}: {1}", prefix, fields.Problem()));
}

// Accepts keys such as "B_Levels/Level1.json" and refuses an empty key, a key over MAX_KEY and
// characters such as '?', '#', '%' or a space. ContentUrl puts an accepted key into an address
// without escaping, so a character added here must be one that needs no escaping in a URL path.
bool IsContentKey(std::string_view key) {
    if (key.empty() || key.size() > MAX_KEY) {
        return false;
    }
    return std::all_of(key.begin(), key.end(), [](char c) {
        // The plain ASCII ranges do not depend on the locale, and the bytes of a multi-byte UTF-8
        // character fall into none of them.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.' || c == '/';
    });
}

/// A login field under either of its names: the service's own, or the one of the mobile client's call
/// (`AndroidDeviceId`, `AndroidDevice`). Both may come only when they agree.
std::optional<std::string> EitherString(JsonFields& fields, std::string_view name, std::string_view alias,
                                        std::size_t minLength, std::size_t maxLength) {
    // Both names are read with the same length limits before either is chosen, so the one that is
    // not returned has been checked as well.
    auto value = fields.OptionalString(name, minLength, maxLength);
    auto other = fields.OptionalString(alias, minLength, maxLength);
    if (value && other && *value != *other) {
        fields.Fail(fmt::format("'{0}' and '{1}' are two names of one field and differ; send one of them",
                                name, alias));
    }
    // The service's own name goes first. The result is empty when neither field came, and the
    // caller decides whether that is an error: Login fails for the device id but takes an empty
    // text for the model.
    return value ? value : other;
}

// Wraps what a server function returns in the common envelope, for example {"FunctionName":
// "rewardedVideo", "FunctionResult": {"Energy": 5}}. The status stays the one a new Reply starts
// with.
Reply FunctionReply(const std::string& name, json result) {
    Reply reply;
    reply.body = {{"FunctionName", name}, {"FunctionResult", std::move(result)}};
    return reply;
}

// The comparison is exact, so "app" is refused. The same four names are written out in ReadEvent's
// error text and have to change together with this list.
bool IsEventService(const std::string& service) {
    return service == "BuiltIn" || service == "Progression" || service == "App" || service == "Social";
}

/// One event of a batch as stored, or why it cannot be.
std::variant<EventRecord, std::string> ReadEvent(const json& event) {
    // The checks go from single fields to the rules that need them, and each later step runs only
    // while fields.Ok() holds. `player` and `receivedAt` are left for RecordEvents to fill,
    // because they come from the session and the service's clock and not from the event.
    JsonFields fields(event);
    EventRecord record;
    record.eventId = fields.String("Id", 1, MAX_EVENT_ID);
    record.service = fields.String("Service", 1, MAX_EVENT_NAME);
    record.name = fields.String("Name", 1, MAX_EVENT_NAME);
    record.session = fields.OptionalString("Session", 0, MAX_SESSION).value_or("");
    record.level = static_cast<int>(fields.Integer("Level", 0, MAX_EVENT_LEVEL));
    record.time = fields.Integer("Time", 0, MAX_EVENT_TIME);
    // Uses of this pointer stand behind fields.Ok(), since a missing or mistyped object leaves
    // nothing to read. Keep that order when adding checks.
    const json* parameters = fields.Object("Parameters", true);
    if (fields.Ok() && !IsEventService(record.service)) {
        fields.Fail(
            fmt::format("'Service' must be BuiltIn, Progression, App or Social, not '{0}'", record.service));
    }
    if (fields.Ok() && parameters->size() > MAX_EVENT_PARAMETERS) {
        fields.Fail(fmt::format("'Parameters' may hold at most {0} entries", MAX_EVENT_PARAMETERS));
    }
    if (fields.Ok()) {
        for (const auto& [name, value] : parameters->items()) {
            // Sizes count UTF-8 bytes, not characters: a value of 100 characters of three bytes
            // each has 300 bytes and is over the limit of 256. An empty value is accepted, an
            // empty name is not.
            if (name.empty() || name.size() > MAX_PARAMETER_NAME || !value.is_string() ||
                value.get_ref<const std::string&>().size() > MAX_PARAMETER_VALUE) {
                fields.Fail(
                    fmt::format("every parameter needs a name of 1 to {0} bytes and a text value of at "
                                "most {1} bytes",
                                MAX_PARAMETER_NAME, MAX_PARAMETER_VALUE));
                // One bad parameter is enough to refuse the event, so the rest need not be looked
                // at.
                break;
            }
        }
    }
    if (!fields.Ok()) {
        return fields.Problem();
    }
    // The parameters are kept as JSON text. Their strings came through the parser, which accepts
    // only valid UTF-8, so dump() does not throw on them.
    record.parameters = parameters->dump();
    return record;
}

} // namespace

// Builds the price list that ValidatePurchase credits from: product id to coins. An item counts
// when its id yields a number through PackCoins and it has a "RealCurrencyPrices" field, whose
// content is not looked at. "coins500" with that field gives 500; without it the item is left out,
// as is an item with no "ItemId". An id listed twice gives one entry, with the same number. The
// items must be JSON objects, because json::value throws on other types.
std::map<std::string, std::int64_t> PaidPacks(const std::vector<json>& listing) {
    std::map<std::string, std::int64_t> packs;
    for (const auto& item : listing) {
        auto id = item.value("ItemId", "");
        if (auto coins = PackCoins(id); coins && item.contains("RealCurrencyPrices")) {
            packs[id] = *coins;
        }
    }
    return packs;
}

// Takes shared ownership of the store and the level rules. Both are used without a null check, so
// neither may be null. The parameters have the names of the members; the moves in the initialisers
// take from the parameters.
GameService::GameService(std::shared_ptr<IStore> store, ServiceSettings settings,
                         std::shared_ptr<ILevelRules> levels)
    : store(std::move(store)), settings(std::move(settings)), levels(std::move(levels)) {}

// Unix time in seconds from the configured clock. Callers read it once per request, before the
// transaction, so that all rows of a request carry one time, also when the callback is run again.
std::int64_t GameService::Now() const {
    return UnixNow(settings.clock);
}

// A service set up without a log function drops the message.
void GameService::Log(LogType type, const std::string& message) const {
    if (settings.log) {
        settings.log(type, message);
    }
}

// The cause goes only to the log; the client gets a fixed text that shows nothing of the database.
// That text says nothing was changed, so return this reply only where no write of the request has
// been committed. `what` names the call in the log.
Reply GameService::StorageFailure(const std::string& what, const std::string& problem) const {
    Log(LogType::Error, fmt::format("Backend storage failure in {0}: {1}", what, problem));
    return ErrorReply(ErrorCode::StorageUnavailable,
                      "The service's database is unavailable; nothing was changed. Try again later.");
}

// Asks the database for a sign of life on each call, so a running process whose database is gone
// reports itself as unavailable.
Reply GameService::Health() {
    if (auto ping = store->Ping(); !ping) {
        Log(LogType::Warning, fmt::format("Backend health check failed: {0}", ping.ErrorMessage()));
        return ErrorReply(ErrorCode::StorageUnavailable, "The service's database is unavailable");
    }
    Reply reply;
    reply.body = {{"Status", "ok"}};
    return reply;
}

// Finds the player of a device, or creates one when asked to, and opens a new session. The device
// is looked up by the hash of "device:" plus its id, so changing that prefix would cut existing
// players off from their accounts. The ticket itself is only in the reply; the store receives its
// hash.
Reply GameService::Login(const std::string& body) {
    auto parsed = ParseBody(body);
    if (auto* refused = std::get_if<Reply>(&parsed)) {
        return *refused;
    }
    JsonFields fields(std::get<json>(parsed));
    auto deviceId = EitherString(fields, "DeviceId", "AndroidDeviceId", 1, MAX_DEVICE_ID);
    // EitherString treats both names as optional, so the rule that one of them must come is added
    // here.
    if (!deviceId) {
        fields.Fail("'DeviceId' (or 'AndroidDeviceId') is missing");
    }
    auto os = fields.OptionalString("OS", 0, MAX_DEVICE_TEXT).value_or("");
    auto model = EitherString(fields, "DeviceModel", "AndroidDevice", 0, MAX_DEVICE_TEXT).value_or("");
    // When the field is missing no account is made: an unknown device gets AccountNotFound.
    bool createAccount = fields.OptionalBoolean("CreateAccount").value_or(false);
    if (!fields.Ok()) {
        return Invalid(fields);
    }

    // Whoever knows a device identifier can log in as its player, so it is kept like a password.
    auto deviceHash = Sha256Hex("device:" + *deviceId);
    // Drawn once, outside the callback, so that a repeated run saves the session for the same
    // ticket that the reply carries.
    auto ticket = SecureRandomHex(TICKET_BYTES);
    auto now = Now();
    EconomySettings economy;
    // The starting balances and items matter only when an account may be created, so an ordinary
    // login skips this read and leaves `economy` empty.
    if (createAccount) {
        auto read = store->ReadEconomy();
        if (!read) {
            return StorageFailure("login", read.ErrorMessage());
        }
        economy = std::move(read.Value());
    }
    std::optional<Reply> refused;
    PlayerRecord player;
    bool newlyCreated = false;
    auto status = store->Write([&](IWriteTransaction& tx) -> Status {
        // A repeated run must not keep the outcome of the one before: an earlier run may have
        // found no player where this one finds the player just made by another request.
        refused.reset();
        newlyCreated = false;
        auto found = tx.FindPlayerByDevice(deviceHash);
        if (!found) {
            return Error{found.ErrorMessage()};
        }
        // A known player is taken as found. The starting balances and items are not granted again,
        // and the device's `os` and `model` from this request are not stored.
        if (found.Value()) {
            player = *found.Value();
        } else if (!createAccount) {
            refused =
                ErrorReply(ErrorCode::AccountNotFound,
                           "No account exists for this device; log in with CreateAccount true to create one");
            // The refusal counts as success for the store, since nothing went wrong there. An
            // Error here would reach the client as an unavailable database.
            return Platform::Success();
        } else {
            auto created = tx.CreatePlayer({deviceHash, SecureRandomHex(8), os, model, now});
            if (!created) {
                return Error{created.ErrorMessage()};
            }
            player = created.Value();
            newlyCreated = true;
            // These run in the same transaction as CreatePlayer, so no account is left with half
            // of its starting values. The codes listed here are also the only currencies that
            // ChangeCurrency accepts.
            for (const auto& [code, amount] : economy.initialBalances) {
                auto applied =
                    tx.ApplyBalanceChange({player.key, code, amount, "initial balance", "login", now});
                if (!applied) {
                    return Error{applied.ErrorMessage()};
                }
            }
            // Each grant gets its own random instance id, so two grants of the same item remain
            // two items.
            for (const auto& grant : economy.initialInventory) {
                auto added = tx.AddInventoryItem(
                    player.key, {grant.itemId, SecureRandomHex(8), grant.catalogVersion}, now);
                if (!added) {
                    return added;
                }
            }
        }
        // Old sessions are cleared at login, for this player only. Sessions that have not run out
        // are left alone, so a second login does not end the first.
        if (auto purged = tx.DeleteExpiredSessions(player.key, now); !purged) {
            return purged;
        }
        // The end is fixed here and Authenticate does not move it, so a session in use still runs
        // out. The hash has to be formed as in Authenticate, from the ticket alone.
        return tx.SaveSession(Sha256Hex(ticket), player.key, now + settings.sessionLifetimeSeconds);
    });
    if (!status) {
        return StorageFailure("login", status.ErrorMessage());
    }
    if (refused) {
        return *refused;
    }
    // Logged only after the write has succeeded, so the log does not name a player whose creation
    // failed.
    if (newlyCreated) {
        Log(LogType::Info, fmt::format("Backend: new player {0} (number {1})", player.playerId, player.key));
    }
    Reply reply;
    reply.body = {{"SessionTicket", ticket}, {"PlayerId", player.playerId}, {"NewlyCreated", newlyCreated}};
    return reply;
}

// Turns the Authorization header into the player it stands for. The ticket is hashed, looked up in
// the in-memory `sessions` first and in the store second, and its end is checked last. A null
// pointer means the header was not sent. The scheme must be written exactly "Bearer " with one
// space, and something must follow it.
std::variant<Session, Reply> GameService::Authenticate(const std::string* authorization) {
    constexpr std::string_view scheme = "Bearer ";
    if (authorization == nullptr || authorization->size() <= scheme.size() ||
        authorization->compare(0, scheme.size(), scheme) != 0) {
        return ErrorReply(
            ErrorCode::NotAuthenticated,
            "This call needs a session ticket: send 'Authorization: Bearer TICKET' from the login");
    }
    auto ticket = authorization->substr(scheme.size());
    // Checked before hashing, so the work for an overlong header stays small.
    if (ticket.size() > MAX_TICKET) {
        return ErrorReply(ErrorCode::NotAuthenticated, "The session ticket is not valid; log in again");
    }
    auto ticketHash = Sha256Hex(ticket);
    auto session = sessions.Find(ticketHash);
    if (!session) {
        // Only tickets that the store knows are kept in memory; an unknown one asks the store
        // again each time.
        auto stored = store->FindSession(ticketHash);
        if (!stored) {
            return StorageFailure("session lookup", stored.ErrorMessage());
        }
        if (!stored.Value()) {
            return ErrorReply(ErrorCode::NotAuthenticated, "The session ticket is not valid; log in again");
        }
        session = stored.Value();
        sessions.Keep(ticketHash, *session);
    }
    // Comes after both ways of finding the session, so one kept in memory runs out like one read
    // from the store. The end itself is already too late: a session made at 1,000 with a lifetime
    // of 3,600 is good at 4,599 and refused at 4,600.
    if (session->expiresAt <= Now()) {
        return ErrorReply(ErrorCode::SessionExpired, "The session ticket has expired; log in again");
    }
    return Session{session->player, session->playerId};
}

// Runs `work` in one transaction under the player's lock and saves its reply under the client's
// key, so a repeated request gets the first reply instead of a second change. A refusal that
// `work` returns is saved too: after "not enough funds" the same key repeats that answer, and a
// new attempt needs a new key. An Error saves nothing, so the key can be used again. `work` may
// run more than once and must not change anything outside `tx` that a second run would not
// overwrite.
Reply GameService::Idempotent(const Session& session, const std::string* idempotencyKey,
                              const std::string& route, const json& request, const Work& work) {
    if (idempotencyKey != nullptr && !IsIdentifier(*idempotencyKey, 128)) {
        return ErrorReply(ErrorCode::InvalidParameter,
                          "The Idempotency-Key header must be 1 to 128 letters, digits or '_-.:'");
    }
    // The hash ties a key to one route and one body. The body is hashed as parsed, with its object
    // keys sorted, so spacing and field order do not matter: {"a":1,"b":2} and {"b":2,"a":1} are
    // the same request. The numbers 5 and 5.0 are not, because they are written differently.
    auto requestHash = Sha256Hex(route + "\n" + request.dump());
    // Ledger rows name the request that made them: the client's key, or one of our own.
    auto requestId = idempotencyKey != nullptr ? *idempotencyKey : "srv-" + SecureRandomHex(8);
    auto now = Now();
    Reply reply;
    auto status = store->Write([&](IWriteTransaction& tx) -> Status {
        reply = Reply{};
        // The lock comes before the search for a saved reply. Of two equal requests sent at once
        // the second waits here and then finds the first one's reply; with the order reversed both
        // could find none and do the work twice.
        if (auto locked = tx.LockPlayer(session.player); !locked) {
            return locked;
        }
        if (idempotencyKey != nullptr) {
            auto found = tx.FindReply(session.player, *idempotencyKey);
            if (!found) {
                return Error{found.ErrorMessage()};
            }
            if (found.Value()) {
                // The same key with another request is refused instead of answered, since the
                // saved reply would tell the client that its new request had been carried out.
                if (found.Value()->requestHash != requestHash) {
                    reply = ErrorReply(ErrorCode::IdempotencyKeyReused,
                                       "This Idempotency-Key was already used for a different request");
                    return Platform::Success();
                }
                // The stored status and body are returned as they were and `work` is not called.
                // Figures in the reply, such as a balance, are those of the first run.
                reply.status = found.Value()->status;
                reply.body = json::parse(found.Value()->body);
                reply.replayed = true;
                return Platform::Success();
            }
        }
        auto outcome = work(tx, requestId);
        if (!outcome) {
            return Error{outcome.ErrorMessage()};
        }
        reply = std::move(outcome.Value());
        // Saved in the same transaction as the change, so either both last or neither does.
        // Without a key nothing is saved and a repeated request is carried out again.
        if (idempotencyKey != nullptr) {
            return tx.SaveReply(session.player, *idempotencyKey,
                                {requestHash, reply.status, reply.body.dump()}, now);
        }
        return Platform::Success();
    });
    if (!status) {
        return StorageFailure(route, status.ErrorMessage());
    }
    return reply;
}

// Picks a server function by "FunctionName". Each one receives both its parameter and the whole
// request: the parameter is what it reads, while the request is what Idempotent hashes, so a key
// used for one function does not match another although they share a route.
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
    // A missing parameter becomes an empty object, so a function reports its own missing fields by
    // name.
    json parameter = given != nullptr ? *given : json::object();
    // Creates nothing; the account was made by Login. It only returns the player's number, and
    // goes through Idempotent so that keys are treated as in the other functions.
    if (name == "newUserCreate") {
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
    if (name == "rewardedVideo") {
        return RewardedVideo(session, parameter, key, request);
    }
    // Unknown names are refused before Idempotent, so they do not use up the client's key.
    return ErrorReply(ErrorCode::UnknownFunction, fmt::format("There is no server function '{0}'", name));
}

// Pays for a won level after replaying its moves. The field checks, the reach check and the replay
// come first and outside the transaction, so their refusals are not saved under the key and the
// player is not locked while the moves are replayed. Only then do the continues, the award and the
// level record change together.
Reply GameService::LevelComplete(const Session& session, const json& parameter, const std::string* key,
                                 const json& request) {
    JsonFields fields(parameter, "FunctionParameter");
    int level = static_cast<int>(fields.Integer("Level", MIN_LEVEL, MAX_LEVEL));
    // The claimed stars are only checked for range; the replay's stars replace them below. A claim
    // of 3 with moves that earn 2 is paid and recorded as 2. The claimed steps, in contrast, must
    // match the replay exactly.
    int stars = static_cast<int>(fields.Integer("Stars", 0, MAX_STARS));
    auto steps = fields.Integer("Steps", 1, MAX_STEPS);
    // The time goes only into the text of the balance change and has no effect on the award.
    double seconds = fields.Number("Time", 0, MAX_LEVEL_SECONDS);
    auto moves = fields.String("Moves", 1, MAX_MOVES_BYTES);
    if (!fields.Ok()) {
        return Invalid(fields, "levelComplete");
    }
    // Keeps the service from deriving levels far beyond the player's progress. When the rules have
    // no derived levels, or the level lies before the first of them, this check and its read are
    // skipped.
    if (auto first = levels->FirstDerivedLevel(); first && level >= *first) {
        auto highest = store->ReadHighestLevel(session.player);
        if (!highest) {
            return StorageFailure("levelComplete", highest.ErrorMessage());
        }
        // Were level 101 the first derived one, a player with no record would reach max(0, 100) +
        // 10 = 110. With 150 as the highest level the reach is 160, so 160 is replayed and 161 is
        // refused.
        int reach = std::max(highest.Value().value_or(0), *first - 1) + DERIVED_LEVEL_LEAD;
        if (level > reach) {
            return ErrorReply(ErrorCode::ReplayRefused,
                              fmt::format("levelComplete: level {0} is beyond this player's reach (level {1} "
                                          "at most, {2} past the highest level won); nothing was paid",
                                          level, reach, DERIVED_LEVEL_LEAD));
        }
    }
    // The coins go by what the moves earn on the level's own rules, never by the claim alone.
    auto rules = levels->Find(level, session.playerId);
    // Two different failures: an error means the level's rules could not be read and is logged for
    // the operator, while an empty result below means that there is no such level.
    if (!rules) {
        Log(LogType::Error,
            fmt::format("levelComplete: the rules of level {0}: {1}", level, rules.ErrorMessage()));
        return ErrorReply(
            ErrorCode::InternalError,
            fmt::format("levelComplete: the rules of level {0} cannot be read; nothing was paid", level));
    }
    if (!rules.Value()) {
        return ErrorReply(
            ErrorCode::ContentNotFound,
            fmt::format("levelComplete: this service has no level {0} to replay the moves on", level));
    }
    auto played = Rules::ReplayPlayed(*rules.Value(), moves);
    if (!played) {
        return ErrorReply(ErrorCode::ReplayRefused,
                          fmt::format("levelComplete: the moves do not win level {0}: {1}; nothing was paid",
                                      level, played.ErrorMessage()));
    }
    // A winning move list is still refused when its step count differs from the claim.
    if (played.Value().steps != steps) {
        return ErrorReply(
            ErrorCode::ReplayRefused,
            fmt::format("levelComplete: the moves win level {0} in {1} steps, not the {2} claimed; "
                        "nothing was paid",
                        level, played.Value().steps, steps));
    }
    // A field may hold more stars than the three a level is rated by.
    stars = std::min(played.Value().stars, MAX_STARS);
    auto now = Now();
    return Idempotent(
        session, key, "functions/execute", request,
        [&](IWriteTransaction& tx, const std::string& requestId) -> Result<Reply> {
            // Every continue the moves went on with must be one the player paid for and no other win
            // counted; all are checked before any is claimed, so a refusal claims none.
            for (const std::string& continueKey : played.Value().continueKeys) {
                // ContinueRefusal gives an empty text when the continue may count, and otherwise
                // the end of the sentence that is built here.
                auto refusal = ContinueRefusal(tx, session.player, continueKey);
                if (!refusal) {
                    return Error{refusal.ErrorMessage()};
                }
                if (!refusal.Value().empty()) {
                    return ErrorReply(
                        ErrorCode::ReplayRefused,
                        fmt::format("levelComplete: the moves of level {0} go on with a continue "
                                    "under the key '{1}' that {2}; nothing was paid",
                                    level, continueKey, refusal.Value()));
                }
            }
            // The claims share the transaction with the award, so a later storage error takes them
            // back and the player can send the win again.
            for (const std::string& continueKey : played.Value().continueKeys) {
                if (auto claimed = tx.ClaimContinue(session.player, continueKey, level, now); !claimed) {
                    return Error{claimed.ErrorMessage()};
                }
            }
            // Read under the lock taken by Idempotent, so two wins of one level sent together
            // cannot both be paid as the first. With 1 star as the best so far, a win with 3 pays
            // 40 - 20 = 20.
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
            // With a balance of 1,999,999,990 a first win with 3 stars pays 10 instead of 40. At
            // the limit itself the award is 0 and no balance change is written, but the level
            // record below is still saved.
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
            // A later win never lowers the best stars: a record of 1 star and 4 completions
            // becomes 3 and 5 after a win with 3 stars, and 1 and 5 after a win with none.
            LevelRecord record{stars, 1};
            if (previous.Value()) {
                record = {std::max(stars, previous.Value()->bestStars), previous.Value()->completions + 1};
            }
            if (auto saved = tx.SaveLevelRecord(session.player, level, record); !saved) {
                return Error{saved.ErrorMessage()};
            }
            // "Currency" is the amount paid for this win, not the new balance, and "Stars" is what
            // the replay earned.
            return FunctionReply("levelComplete", json{{"Currency", award}, {"Stars", stars}});
        });
}

// Tells why a continue cannot count for this win, or returns an empty text when it can. The text
// completes LevelComplete's sentence "a continue under the key ... that", so a new reason has to
// fit after those words. An Error means only that the store could not be read.
Result<std::string> GameService::ContinueRefusal(IWriteTransaction& tx, PlayerKey player,
                                                 const std::string& continueKey) {
    // The continue's key is the Idempotency-Key of the currency/subtract call that paid for it:
    // Idempotent hands that key on as the request id, and ChangeCurrency writes it with the
    // balance change. Subtractions are written as negative amounts, hence the minus sign. A
    // subtraction sent without a key gets an id that the client is not told, so it cannot be named
    // here.
    auto paid = tx.HasSubtract(player, REWARD_CURRENCY, -Rules::CONTINUE_PRICE, continueKey);
    if (!paid) {
        return Error{paid.ErrorMessage()};
    }
    if (!paid.Value()) {
        return std::string(
            fmt::format("is no confirmed purchase of {0} {1}", Rules::CONTINUE_PRICE, REWARD_CURRENCY));
    }
    // A payment proves one continue once. After a win has claimed the key, a later win with the
    // same key is refused.
    auto claimed = tx.ContinueClaimed(player, continueKey);
    if (!claimed) {
        return Error{claimed.ErrorMessage()};
    }
    return std::string(claimed.Value() ? "another win's reward has already counted" : "");
}

// Puts a message into another player's inbox, where Inbox finds it. The sending player comes from
// the session, while "SenderName" is simply the text the caller gave. Title and body may be empty
// but must be present.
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
                          auto receiver = tx.FindPlayerById(friendId);
                          if (!receiver) {
                              return Error{receiver.ErrorMessage()};
                          }
                          // The missing receiver is found inside the transaction, so this refusal
                          // is saved under the client's key like a sent message.
                          if (!receiver.Value()) {
                              return ErrorReply(ErrorCode::PlayerNotFound,
                                                fmt::format("There is no player '{0}'", friendId));
                          }
                          // The id in the reply is the one AddNotification returns, not the 0
                          // passed in. The receiver's client can later give such an id to Inbox as
                          // `after`.
                          auto id = tx.AddNotification(
                              {0, receiver.Value()->key, session.player, senderName, title, text, now});
                          if (!id) {
                              return Error{id.ErrorMessage()};
                          }
                          return FunctionReply("sendNotification", json{{"NotificationId", id.Value()}});
                      });
}

// Credits a watched video on the word of the ad network's signed token. The signature is checked
// before the token is parsed, then its player, time and purpose, and the transaction claims it
// last. Refusals before Idempotent are not saved under the key and leave the token unclaimed.
Reply GameService::RewardedVideo(const Session& session, const json& parameter, const std::string* key,
                                 const json& request) {
    JsonFields fields(parameter, "FunctionParameter");
    auto tokenText = fields.String("Token", 1, MAX_REWARD_TOKEN);
    auto signatureText = fields.String("Signature", 1, MAX_REWARD_TOKEN);
    if (!fields.Ok()) {
        return Invalid(fields, "rewardedVideo");
    }
    auto refuse = [](const std::string& why) {
        return ErrorReply(ErrorCode::RewardTokenRefused, "rewardedVideo: " + why + "; nothing was credited");
    };
    auto economy = store->ReadEconomy();
    if (!economy) {
        return StorageFailure("rewardedVideo", economy.ErrorMessage());
    }
    const auto& adRewards = economy.Value().adRewards;
    // The ad settings are optional in the seed. Without a key no token can be checked, so each one
    // is refused.
    if (adRewards.verifyKeyPem.empty()) {
        return refuse("this service has no ad network key to check reward tokens with");
    }
    // The settings are read anew for each call, so a replaced key holds from the next token on.
    auto rewardKey = verifyKeys.Get(adRewards.verifyKeyPem);
    if (!rewardKey) {
        Log(LogType::Error, "Backend: the seed's ad reward key is not usable: " + rewardKey.ErrorMessage());
        return refuse("this service has no usable ad network key to check reward tokens with");
    }
    auto token = Platform::Base64Decode(tokenText);
    auto signature = Platform::Base64Decode(signatureText);
    // The signature covers the exact bytes that are parsed next, so nothing unsigned is read.
    if (!token || !signature || !rewardKey.Value().Verify(*token, *signature)) {
        return refuse("the reward token's signature is not the ad network's");
    }
    auto record = json::parse(*token, nullptr, false);
    // Covers both cases at once: text that is not JSON gives a discarded value, which is not an
    // object either.
    if (!record.is_object()) {
        return refuse("the signed reward token is not a JSON object");
    }
    JsonFields claimFields(record, "Token");
    AdRewardClaim claim;
    claim.adUnit = claimFields.String("AdUnit", 1, MAX_NAME);
    claim.transactionId = claimFields.String("TransactionId", 1, MAX_NAME);
    // May be empty as a field, but an empty id then fails the comparison with the session's player
    // below.
    auto playerId = claimFields.String("PlayerId", 0, MAX_NAME);
    claim.customData = claimFields.String("CustomData", 0, MAX_NAME);
    // Not negative, so the subtraction for the token's age below cannot overflow.
    auto issued = claimFields.Integer("Time", 0, std::numeric_limits<std::int64_t>::max());
    if (!claimFields.Ok()) {
        return refuse(claimFields.Problem());
    }
    auto now = Now();
    if (playerId != session.playerId) {
        return refuse("the reward token was issued to another player");
    }
    // At a time of 10,000 a token issued at 10,300 is still taken and one issued at 10,301 is
    // refused.
    if (issued > now + REWARD_CLOCK_SKEW_SECONDS) {
        return refuse("the reward token's time lies in the future");
    }
    // With a lifetime of 3,600 and a time of 10,000, a token issued at 6,400 is still accepted and
    // one issued at 6,399 has expired. A token slightly ahead of the clock gives a negative age
    // and passes.
    if (now - issued > adRewards.tokenLifetimeSeconds) {
        return refuse("the reward token has expired");
    }
    bool coins = claim.customData == "Coins";
    if (!coins && claim.customData != "Energy") {
        return refuse(fmt::format("the reward token pays for '{0}', which is neither 'Coins' nor 'Energy'",
                                  claim.customData));
    }
    claim.player = session.player;
    claim.createdAt = now;
    return Idempotent(session, key, "functions/execute", request,
                      [&](IWriteTransaction& tx, const std::string& requestId) -> Result<Reply> {
                          // The claim and the credit are one transaction: a token is not used up
                          // without its coins, and its coins are not paid without the claim. A
                          // false result means the video was claimed before, for instance by a
                          // request with another key.
                          auto claimed = tx.ClaimAdReward(claim);
                          if (!claimed) {
                              return Error{claimed.ErrorMessage()};
                          }
                          if (!claimed.Value()) {
                              return ErrorReply(
                                  ErrorCode::RewardAlreadyClaimed,
                                  fmt::format("rewardedVideo: the video of transaction '{0}' was credited "
                                              "already; nothing was credited",
                                              claim.transactionId));
                          }
                          // Energy changes no balance here; the reply tells the device how much to
                          // add. The claim above still counts, so the same video does not pay a
                          // second time.
                          if (!coins) {
                              return FunctionReply("rewardedVideo", json{{"Energy", VIDEO_ENERGY}});
                          }
                          auto balance = tx.ReadBalance(session.player, REWARD_CURRENCY);
                          if (!balance) {
                              return Error{balance.ErrorMessage()};
                          }
                          // The award is cut to what fits, as for a won level: at a balance of
                          // 1,999,999,900 the video pays 100 of its 300 coins. At the limit it
                          // pays 0 and the token is used up all the same.
                          std::int64_t award =
                              std::min<std::int64_t>(VIDEO_COINS, MAX_BALANCE - balance.Value().value_or(0));
                          if (award > 0) {
                              auto applied = tx.ApplyBalanceChange(
                                  {session.player, REWARD_CURRENCY, award,
                                   fmt::format("rewardedVideo {0} {1}", claim.adUnit, claim.transactionId),
                                   requestId, now});
                              if (!applied) {
                                  return Error{applied.ErrorMessage()};
                              }
                          }
                          return FunctionReply("rewardedVideo", json{{"Currency", award}});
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
    // Set before the loop so that a player without items gets an empty list instead of no field.
    // The currencies below are handled the same way with an empty object.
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

// A null pointer means the query parameter was not sent. An unknown catalogue is a refusal of its
// own, apart from a store that cannot be read.
Reply GameService::Catalog(const std::string* catalogVersion) {
    if (catalogVersion == nullptr || !IsIdentifier(*catalogVersion, MAX_NAME)) {
        return ErrorReply(
            ErrorCode::InvalidParameter,
            "The query parameter 'CatalogVersion' is required (1 to 64 letters, digits or '_-.:')");
    }
    auto items = store->ReadCatalog(*catalogVersion);
    if (!items) {
        return StorageFailure("catalog", items.ErrorMessage());
    }
    if (!items.Value()) {
        return ErrorReply(ErrorCode::CatalogNotFound,
                          fmt::format("There is no catalogue '{0}'", *catalogVersion));
    }
    Reply reply;
    reply.body["Catalog"] = json(*items.Value());
    return reply;
}

// Both names are needed, because a store is looked up within its catalogue. The reply repeats
// them, so the client can tell which store the list belongs to.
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
    // The round brackets matter: json{...} with braces would put the list inside a further array.
    reply.body["Store"] = json(*items.Value());
    reply.body["CatalogVersion"] = *catalogVersion;
    reply.body["StoreId"] = *storeId;
    return reply;
}

// Gives the address of a content file without its text; Content returns the text.
// "B_Levels/Level1.json" becomes the public address followed by "/content/B_Levels/Level1.json",
// so settings.publicUrl should not end in a slash.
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

// Adds to or subtracts from one balance of the session's player. "Amount" is always positive and
// `add` alone sets the sign, so a client cannot turn a subtraction into a credit by sending a
// negative number.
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
    auto economy = store->ReadEconomy();
    if (!economy) {
        return StorageFailure("currency change", economy.ErrorMessage());
    }
    // The seed's starting balances double as the list of known currencies. A currency that players
    // start without must be listed there too, with an amount of 0.
    if (!economy.Value().initialBalances.contains(currency)) {
        return ErrorReply(ErrorCode::UnknownCurrency,
                          fmt::format("There is no virtual currency '{0}'", currency));
    }
    auto now = Now();
    // The route is part of the request hash, so a key used for a subtraction is refused for an
    // addition with the same body.
    const char* route = add ? "currency/add" : "currency/subtract";
    return Idempotent(
        session, key, route, request,
        [&](IWriteTransaction& tx, const std::string& requestId) -> Result<Reply> {
            // The store checks the limits and makes the change in one step, under the player's
            // lock. From a balance of 50, subtracting 80 would leave -30, so it is not applied and
            // the reply names the 50; subtracting 50 leaves 0 and is applied.
            auto changed = tx.ApplyBalanceChangeWithin(
                {session.player, currency, add ? amount : -amount, add ? "add" : "subtract", requestId, now},
                0, MAX_BALANCE);
            if (!changed) {
                return Error{changed.ErrorMessage()};
            }
            if (!changed.Value().applied && !add) {
                return ErrorReply(
                    ErrorCode::InsufficientFunds,
                    fmt::format("Not enough {0}: the balance is {1}, {2} were asked; nothing was changed",
                                currency, changed.Value().balance, amount));
            }
            // Since failed subtractions have returned above, only an addition that passes
            // MAX_BALANCE gets here.
            if (!changed.Value().applied) {
                return ErrorReply(
                    ErrorCode::BalanceLimit,
                    fmt::format("Adding {0} {1} would exceed the balance limit of {2}; nothing was changed",
                                amount, currency, MAX_BALANCE));
            }
            Reply reply;
            // "BalanceChange" carries the sign, so subtracting 80 is reported as -80.
            reply.body = {{"VirtualCurrency", currency},
                          {"Balance", changed.Value().balance},
                          {"BalanceChange", add ? amount : -amount}};
            return reply;
        });
}

// Lets an operator credit a player named in the body. The admin key is checked before the body is
// read, so a caller without it learns nothing about players. The same body then goes to
// ChangeCurrency, which reads the currency and amount from it, and a saved reply belongs to the
// player who is credited.
Reply GameService::AdminAddCurrency(const std::string* adminKey, const std::string& body,
                                    const std::string* key) {
    // Both sides are hashed first, so the comparison takes the same time whatever the lengths.
    bool permitted = !settings.adminKey.empty() && adminKey != nullptr && adminKey->size() <= MAX_ADMIN_KEY &&
                     CRYPTO_memcmp(Sha256Hex(*adminKey).data(), Sha256Hex(settings.adminKey).data(),
                                   Sha256Hex(settings.adminKey).size()) == 0;
    // A service with no admin key configured refuses this call altogether. A header over
    // MAX_ADMIN_KEY is refused without hashing, so a longer configured key could not be matched.
    if (!permitted) {
        return ErrorReply(ErrorCode::NotPermitted,
                          "add-currency is an operator's call: it needs the service's admin key in "
                          "'X-Admin-Key'; players receive coins through server functions and purchases");
    }
    auto parsed = ParseBody(body);
    if (auto* refused = std::get_if<Reply>(&parsed)) {
        return *refused;
    }
    JsonFields fields(std::get<json>(parsed));
    auto playerId = fields.String("PlayerId", 1, MAX_NAME);
    if (!fields.Ok()) {
        return Invalid(fields);
    }
    auto player = store->FindPlayerById(playerId);
    if (!player) {
        return StorageFailure("currency/add", player.ErrorMessage());
    }
    if (!player.Value()) {
        return ErrorReply(ErrorCode::PlayerNotFound, fmt::format("There is no player '{0}'", playerId));
    }
    // Written before the change is tried, so the entry records the operator's call and not that it
    // succeeded.
    Log(LogType::Info, fmt::format("Backend: an operator adds currency to player {0}", playerId));
    return ChangeCurrency({player.Value()->key, playerId}, body, key, true);
}

// Credits a pack paid for in an app store. The order id takes the place of an Idempotency-Key: the
// same receipt sent again gets the first reply back. The signature is checked first, then the
// receipt's fields, then whether the product is on sale, and the transaction comes last.
Reply GameService::ValidatePurchase(const Session& session, const std::string& body) {
    auto parsed = ParseBody(body);
    if (auto* refused = std::get_if<Reply>(&parsed)) {
        return *refused;
    }
    JsonFields fields(std::get<json>(parsed));
    auto storeName = fields.String("Store", 1, MAX_NAME);
    auto receiptText = fields.String("Receipt", 1, MAX_RECEIPT);
    auto signatureText = fields.String("Signature", 1, MAX_SIGNATURE);
    if (!fields.Ok()) {
        return Invalid(fields);
    }
    // The receipt keys and the packs on sale are read for each receipt, not once at start: a seed replaced
    // through another node (a key withdrawn, a pack re-priced or taken off sale) holds here from its
    // next receipt on.
    auto keys = store->ReadReceiptKeys();
    if (!keys) {
        return StorageFailure("purchases/validate", keys.ErrorMessage());
    }
    auto pem = keys.Value().find(storeName);
    if (pem == keys.Value().end()) {
        return ErrorReply(ErrorCode::ReceiptInvalid,
                          fmt::format("This service takes no receipts of the store '{0}'", storeName));
    }
    auto verifier = verifyKeys.Get(pem->second);
    // A key that cannot be used is the service's problem and not the receipt's, so the client is
    // told to try again later instead of that its receipt is invalid.
    if (!verifier) {
        return StorageFailure("purchases/validate", fmt::format("the receipt key of store '{0}': {1}",
                                                                storeName, verifier.ErrorMessage()));
    }
    // Only the signature is Base64 here. The receipt is verified as the text that came, unlike the
    // reward token, which is decoded first.
    auto signature = Platform::Base64Decode(signatureText);
    // The signature covers the receipt's exact text, so what is parsed below is what the store signed.
    if (!signature || !verifier.Value().Verify(receiptText, *signature)) {
        Log(LogType::Warning,
            fmt::format("Backend: a receipt of store {0} with a bad signature from player {1}", storeName,
                        session.playerId));
        return ErrorReply(ErrorCode::ReceiptInvalid,
                          "The receipt's signature is not valid for its store; nothing was credited");
    }
    auto receiptJson = json::parse(receiptText, nullptr, false);
    if (!receiptJson.is_object()) {
        return ErrorReply(ErrorCode::ReceiptInvalid, "The signed receipt is not a JSON object");
    }
    JsonFields receipt(receiptJson, "Receipt");
    auto orderId = receipt.String("OrderId", 1, MAX_ORDER_ID);
    auto productId = receipt.String("ProductId", 1, MAX_NAME);
    // This field and the next are read only to make sure that they are present and well formed;
    // their values are not used.
    receipt.Integer("PurchaseTime", 0, std::numeric_limits<std::int64_t>::max());
    receipt.String("PurchaseToken", 1, MAX_KEY);
    // The order id becomes part of the balance change's request id below, so it is held to the
    // characters allowed for such ids.
    if (receipt.Ok() && !IsIdentifier(orderId, MAX_ORDER_ID)) {
        receipt.Fail("'Receipt.OrderId' must be letters, digits or '_-.:'");
    }
    if (!receipt.Ok()) {
        return ErrorReply(ErrorCode::ReceiptInvalid, receipt.Problem());
    }
    auto listing = store->ReadStore(PAID_CATALOG, PAID_STORE);
    if (!listing) {
        return StorageFailure("purchases/validate", listing.ErrorMessage());
    }
    // When the paid store does not exist the map is empty, and each product is answered as not on
    // sale.
    const auto packs = listing.Value() ? PaidPacks(*listing.Value()) : std::map<std::string, std::int64_t>{};
    auto pack = packs.find(productId);
    if (pack == packs.end()) {
        return ErrorReply(
            ErrorCode::ProductNotOnSale,
            fmt::format("The product '{0}' is not on sale here; nothing was credited", productId));
    }
    // The amount comes from the service's own listing, not from the receipt or the client.
    const std::int64_t coins = pack->second;
    auto receiptHash = Sha256Hex(receiptText);
    auto now = Now();
    Reply reply;
    auto status = store->Write([&](IWriteTransaction& tx) -> Status {
        // Locked first: the same receipt sent again at once, to any node, waits here and then finds
        // this order credited. Another player's copy of the order collides on the order's key instead,
        // and its unit runs again and finds the order.
        reply = Reply{};
        if (auto locked = tx.LockPlayer(session.player); !locked) {
            return locked;
        }
        auto known = tx.FindPurchase(storeName, orderId);
        if (!known) {
            return Error{known.ErrorMessage()};
        }
        // Three cases for a known order: another player's is refused, the same player's with a
        // different receipt text is refused, and the identical receipt gets the stored reply. The
        // "Balance" in that reply is the one right after the first credit, not today's.
        if (const auto& first = known.Value()) {
            if (first->player != session.player) {
                reply = ErrorReply(
                    ErrorCode::OrderOfAnotherPlayer,
                    fmt::format("The order '{0}' belongs to another player; nothing was credited", orderId));
            } else if (first->receiptHash != receiptHash) {
                reply = ErrorReply(ErrorCode::ReceiptInvalid,
                                   fmt::format("The order '{0}' was credited with another receipt", orderId));
            } else {
                reply.body = json::parse(first->reply);
                reply.replayed = true;
            }
            return Platform::Success();
        }
        auto balance = tx.ReadBalance(session.player, REWARD_CURRENCY);
        if (!balance) {
            return Error{balance.ErrorMessage()};
        }
        // A paid pack is credited whole or not at all, unlike the awards for levels and videos.
        // With 500 coins a balance of 1,999,999,500 just fits and 1,999,999,501 is refused. The
        // order is not saved then, so the receipt can be sent again once coins have been spent.
        if (balance.Value().value_or(0) + coins > MAX_BALANCE) {
            reply = ErrorReply(ErrorCode::BalanceLimit,
                               fmt::format("Crediting {0} {1} would exceed the balance limit of {2}; nothing "
                                           "was credited",
                                           coins, REWARD_CURRENCY, MAX_BALANCE));
            return Platform::Success();
        }
        auto after = tx.ApplyBalanceChange({session.player, REWARD_CURRENCY, coins,
                                            fmt::format("purchase {0} order {1}", productId, orderId),
                                            fmt::format("{0}:{1}", storeName, orderId), now});
        if (!after) {
            return Error{after.ErrorMessage()};
        }
        reply.body = {{"OrderId", orderId},
                      {"ProductId", productId},
                      {"VirtualCurrency", REWARD_CURRENCY},
                      {"BalanceChange", coins},
                      {"Balance", after.Value()}};
        // Saved together with the credit, so an order that was paid out is also known. The stored
        // reply text is what a repeated receipt gets.
        return tx.SavePurchase(
            {storeName, orderId, session.player, productId, coins, receiptHash, reply.body.dump(), now});
    });
    if (!status) {
        return StorageFailure("purchases/validate", status.ErrorMessage());
    }
    return reply;
}

// Takes no session: the data is the same for each caller.
Reply GameService::TitleData() {
    auto data = store->ReadTitleData();
    if (!data) {
        return StorageFailure("title data", data.ErrorMessage());
    }
    Reply reply;
    reply.body["Data"] = json(data.Value());
    return reply;
}

// Stores the device's push token together with its wish for a confirmation, which counts as no
// when the field is missing. Nothing is sent from here.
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

// Stores a batch of analytics events and reports what became of each part. A wrong envelope, such
// as a missing list or too many events, refuses the whole batch; a fault within one event refuses
// only that event.
Reply GameService::RecordEvents(const Session& session, const std::string& body) {
    auto parsed = ParseBody(body);
    if (auto* refused = std::get_if<Reply>(&parsed)) {
        return *refused;
    }
    JsonFields fields(std::get<json>(parsed));
    const json* events = fields.Array("Events", true);
    if (fields.Ok() && events->size() > MAX_EVENTS_PER_BATCH) {
        fields.Fail(fmt::format("'Events' may hold at most {0} events", MAX_EVENTS_PER_BATCH));
    }
    if (!fields.Ok()) {
        return Invalid(fields);
    }
    // A malformed event is refused on its own: the rest of the batch is stored, and the sender, told
    // how many were refused, never sends that batch again.
    std::vector<EventRecord> records;
    json problems = json::array();
    int rejected = 0;
    auto now = Now();
    for (const json& event : *events) {
        auto read = ReadEvent(event);
        if (auto* problem = std::get_if<std::string>(&read)) {
            ++rejected;
            // Only the list is capped, not the count: 25 malformed events give "Rejected" 25 and
            // 10 entries in "Problems".
            if (problems.size() < MAX_EVENT_PROBLEMS) {
                // The id is repeated only when it is a text, and is null otherwise. The checks
                // have to come in this order, because operator[] on a const object must not be
                // used for a key that is absent.
                auto id = event.is_object() && event.contains("Id") && event["Id"].is_string() ? event["Id"]
                                                                                               : json();
                problems.push_back({{"Id", id}, {"Problem", *problem}});
            }
            continue;
        }
        auto& record = std::get<EventRecord>(read);
        // The player comes from the session, so a client cannot file events under someone else.
        // `receivedAt` is the service's time, while the record's own `time` is what the client
        // sent.
        record.player = session.player;
        record.receivedAt = now;
        records.push_back(std::move(record));
    }
    int accepted = 0;
    auto status = store->Write([&](IWriteTransaction& tx) -> Status {
        // Counted anew in each run; otherwise a repeated run would add to the count of one that
        // was undone.
        accepted = 0;
        // One batch of a player at a time: two batches that share events would otherwise wait on each
        // other's rows, and deadlock when they list them in different orders.
        if (auto locked = tx.LockPlayer(session.player); !locked) {
            return locked;
        }
        for (const EventRecord& record : records) {
            auto saved = tx.SaveEvent(record);
            if (!saved) {
                return Error{saved.ErrorMessage()};
            }
            // SaveEvent yields false for an event that is already stored, which is no failure: a
            // client that missed the reply may send its batch again.
            accepted += saved.Value() ? 1 : 0;
        }
        return Platform::Success();
    });
    if (!status) {
        return StorageFailure("events", status.ErrorMessage());
    }
    Reply reply;
    // The three counts add up to the events sent. Of 12 events with 2 malformed, 10 go to the
    // store; if 7 of them are new the reply says 7 accepted, 3 duplicates and 2 rejected.
    reply.body = {{"Accepted", accepted},
                  {"Duplicates", static_cast<int>(records.size()) - accepted},
                  {"Rejected", rejected},
                  {"Problems", std::move(problems)}};
    return reply;
}

// Returns up to INBOX_PAGE messages that follow the id `after`, or starts from 0 when none is
// given. Reading does not remove or mark anything, so the client pages on by sending the last id
// it received.
Reply GameService::Inbox(const Session& session, const std::string* after) {
    std::int64_t afterId = 0;
    if (after) {
        auto [end, error] = std::from_chars(after->data(), after->data() + after->size(), afterId);
        // The whole text must be the number. "12x" stops at the x and is refused, an empty text or
        // one too large for 64 bits sets the error, and "-5" is read but is below 0.
        if (error != std::errc{} || end != after->data() + after->size() || afterId < 0) {
            return ErrorReply(ErrorCode::InvalidParameter, "'After' must be a notification id, 0 or more");
        }
    }
    auto messages = store->ReadInbox(session.player, afterId, INBOX_PAGE);
    if (!messages) {
        return StorageFailure("inbox", messages.ErrorMessage());
    }
    json list = json::array();
    for (const NotificationRecord& n : messages.Value()) {
        list.push_back({{"Id", n.id},
                        {"SenderName", n.senderName},
                        {"Title", n.title},
                        {"Body", n.body},
                        {"Created", n.createdAt}});
    }
    Reply reply;
    reply.body = {{"Notifications", std::move(list)}};
    return reply;
}

// An age of 0 means that none has been set; SetAnalyticsProfile accepts ages from 1 on, so the two
// cannot be confused.
Reply GameService::AnalyticsProfile(const Session& session) {
    auto age = store->ReadAnalyticsAge(session.player);
    if (!age) {
        return StorageFailure("analytics profile", age.ErrorMessage());
    }
    Reply reply;
    reply.body = {{"Age", age.Value().value_or(0)}};
    return reply;
}

Reply GameService::SetAnalyticsProfile(const Session& session, const std::string& body) {
    auto parsed = ParseBody(body);
    if (auto* refused = std::get_if<Reply>(&parsed)) {
        return *refused;
    }
    JsonFields fields(std::get<json>(parsed));
    auto age = static_cast<int>(fields.Integer("Age", 1, MAX_ANALYTICS_AGE));
    if (!fields.Ok()) {
        return Invalid(fields);
    }
    auto now = Now();
    // Saving the same age again leads to the same state, so this call works without an
    // Idempotency-Key.
    auto status =
        store->Write([&](IWriteTransaction& tx) { return tx.SaveAnalyticsAge(session.player, age, now); });
    if (!status) {
        return StorageFailure("analytics profile", status.ErrorMessage());
    }
    return Reply{};
}

// Returns the content's raw text, not a JSON reply, so the caller has to handle both kinds of
// result. The key is used only to look the text up in the store, and an unknown key is simply not
// found.
std::variant<std::string, Reply> GameService::Content(const std::string& key) {
    auto text = store->ReadContent(key);
    if (!text) {
        return StorageFailure("content", text.ErrorMessage());
    }
    if (!text.Value()) {
        return ErrorReply(ErrorCode::ContentNotFound,
                          fmt::format("There is no content under the key '{0}'", key));
    }
    // Moves the text out of the local result, which spares a copy of a possibly large file.
    return std::move(*text.Value());
}

} // namespace Oozeway::Backend
