/*
 * Turns the JSON replies of the game service into the client's typed results, or into one error
 * text. Each result parser creates a `Reader`, reads its fields through it and ends with `Finish`,
 * which hands back the value or the first problem noted on the way. A failed read yields a
 * harmless default and parsing goes on, so a half-filled value exists for a while but leaves only
 * through `Finish`, which drops it. `ParseErrorReply` works without the reader: it takes the raw
 * body of a failed call and always produces an error, however unreadable that body is.
 */
#include "platform/backend/backend_record_parsing.h"

#include "platform/core/json_whole_number.h"

#include <fmt/format.h>
#include <limits>

namespace Platform::Backend {

using nlohmann::json;

namespace {

/// Collects the first problem of a reply, like a form checker.
class Reader {
public:
    explicit Reader(std::string what) : what(std::move(what)) {}

    // Null stands for absent, missing or JSON null alike; only a required member makes that a
    // problem. An `object` that is no JSON object is a problem even for an optional member. The
    // pointer refers into `object`, so it must not outlive the reply.
    const json* Member(const json& object, const char* name, bool required) {
        if (!object.is_object()) {
            Fail("is not a JSON object");
            return nullptr;
        }
        auto found = object.find(name);
        if (found == object.end() || found->is_null()) {
            if (required) {
                Fail(fmt::format("has no '{0}'", name));
            }
            return nullptr;
        }
        return &*found;
    }

    // Optional covers absence only: a member that is present with another type still fails the
    // whole reply.
    std::string String(const json& object, const char* name, bool required = true) {
        const auto* value = Member(object, name, required);
        if (value == nullptr) {
            return {};
        }
        if (!value->is_string()) {
            Fail(fmt::format("has a '{0}' that is not a string", name));
            return {};
        }
        return value->get<std::string>();
    }

    bool Boolean(const json& object, const char* name) {
        const auto* value = Member(object, name, true);
        if (value == nullptr) {
            return false;
        }
        if (!value->is_boolean()) {
            Fail(fmt::format("has a '{0}' that is not true or false", name));
            return false;
        }
        return value->get<bool>();
    }

    // Takes the value itself, not its parent, so that a caller can pass a dotted `name` for a
    // nested entry. The range in the message follows `Integer`: for `std::uint32_t` it reads "from
    // 0 to 4294967295".
    template <class Integer>
    Integer Number(const json& value, const std::string& name) {
        Integer number = 0;
        if (ReadWholeNumber(value, number) != WholeNumberRead::Read) {
            Fail(fmt::format("has a '{0}' that is not an integer from {1} to {2}", name,
                             std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()));
            return 0;
        }
        return number;
    }

    const json& Array(const json& object, const char* name) {
        // Static because the function returns a reference: after a failure callers loop over this
        // array zero times.
        static const json empty = json::array();
        const auto* value = Member(object, name, true);
        if (value == nullptr) {
            return empty;
        }
        if (!value->is_array()) {
            Fail(fmt::format("has a '{0}' that is not an array", name));
            return empty;
        }
        return *value;
    }

    // Keeps an absent dictionary (`nullopt`) apart from an empty one. With `name`
    // "VirtualCurrency", the entry `"X": "a"` is reported as 'VirtualCurrency.X'.
    template <class Integer>
    std::optional<std::map<std::string, Integer>> Dictionary(const json& object, const char* name,
                                                             bool required) {
        const auto* value = Member(object, name, required);
        if (value == nullptr) {
            return std::nullopt;
        }
        if (!value->is_object()) {
            Fail(fmt::format("has a '{0}' that is not an object", name));
            return std::nullopt;
        }
        std::map<std::string, Integer> entries;
        for (const auto& [key, number] : value->items()) {
            entries[key] = Number<Integer>(number, fmt::format("{0}.{1}", name, key));
        }
        return entries;
    }

    // Keeps the first problem, since later ones are often its consequences: a reply that is no
    // object fails again at every further read.
    void Fail(const std::string& problem) {
        if (this->problem.empty()) {
            this->problem = problem;
        }
    }

    // Call it after the last read. Problems are worded to complete its sentence, as in "The
    // backend's login reply has no 'PlayerId'".
    template <class T>
    Result<T> Finish(T value) const {
        if (!problem.empty()) {
            return Error{fmt::format("The backend's {0} reply {1}", what, problem)};
        }
        return value;
    }

private:
    std::string what;
    // Empty means that nothing has failed so far.
    std::string problem;
};

} // namespace

// `sessionTicket` is written even when the parse fails later, for example over a missing
// `PlayerId`, so use it only after checking the result.
Result<LoginResult> ParseLoginResult(const json& reply, std::string& sessionTicket) {
    Reader read("login");
    LoginResult result;
    sessionTicket = read.String(reply, "SessionTicket");
    result.PlayerId = read.String(reply, "PlayerId");
    result.NewlyCreated = read.Boolean(reply, "NewlyCreated");
    // Matters for a ticket that is present but ""; a missing one has already been noted. The
    // runners do not renew a session for a call that was sent with an empty ticket.
    if (sessionTicket.empty()) {
        read.Fail("has an empty 'SessionTicket'");
    }
    return read.Finish(result);
}

Result<ExecuteFunctionResult> ParseExecuteFunctionResult(const json& reply) {
    Reader read("server function");
    ExecuteFunctionResult result;
    result.FunctionName = read.String(reply, "FunctionName");
    if (const auto* value = read.Member(reply, "FunctionResult", false)) {
        result.FunctionResult = *value;
    }
    return read.Finish(result);
}

Result<InventoryResult> ParseInventoryResult(const json& reply) {
    Reader read("inventory");
    InventoryResult result;
    for (const auto& item : read.Array(reply, "Inventory")) {
        // The braces evaluate the reads from left to right, so a missing 'ItemId' is reported
        // ahead of faults in the later members.
        result.Inventory.push_back({read.String(item, "ItemId"), read.String(item, "ItemInstanceId", false),
                                    read.String(item, "CatalogVersion", false)});
    }
    // Here an absent dictionary becomes an empty one, unlike the store's prices, which keep the
    // difference.
    result.VirtualCurrency = read.Dictionary<std::int32_t>(reply, "VirtualCurrency", false)
                                 .value_or(std::map<std::string, std::int32_t>());
    return read.Finish(result);
}

Result<CatalogResult> ParseCatalogResult(const json& reply) {
    Reader read("catalogue");
    CatalogResult result;
    for (const auto& item : read.Array(reply, "Catalog")) {
        result.Catalog.push_back({read.String(item, "ItemId"), read.String(item, "DisplayName", false),
                                  read.String(item, "Description", false)});
    }
    return read.Finish(result);
}

Result<StoreResult> ParseStoreResult(const json& reply) {
    Reader read("store");
    StoreResult result;
    for (const auto& item : read.Array(reply, "Store")) {
        result.Store.push_back({read.String(item, "ItemId"),
                                read.Dictionary<std::uint32_t>(item, "VirtualCurrencyPrices", false),
                                read.Dictionary<std::uint32_t>(item, "RealCurrencyPrices", false)});
    }
    return read.Finish(result);
}

Result<ContentUrlResult> ParseContentUrlResult(const json& reply) {
    Reader read("content address");
    // The argument is evaluated before the body of `Finish` runs, so a failed read is already
    // noted there.
    return read.Finish(ContentUrlResult{read.String(reply, "URL")});
}

Result<CurrencyChangeResult> ParseCurrencyChangeResult(const json& reply) {
    Reader read("currency change");
    CurrencyChangeResult result;
    result.VirtualCurrency = read.String(reply, "VirtualCurrency");
    if (const auto* balance = read.Member(reply, "Balance", true)) {
        result.Balance = read.Number<std::int64_t>(*balance, "Balance");
    }
    if (const auto* change = read.Member(reply, "BalanceChange", false)) {
        result.BalanceChange = read.Number<std::int64_t>(*change, "BalanceChange");
    }
    return read.Finish(result);
}

Result<TitleDataResult> ParseTitleDataResult(const json& reply) {
    Reader read("title data");
    TitleDataResult result;
    if (const auto* data = read.Member(reply, "Data", true)) {
        if (!data->is_object()) {
            read.Fail("has a 'Data' that is not an object");
        } else {
            for (const auto& [key, value] : data->items()) {
                if (!value.is_string()) {
                    read.Fail(fmt::format("has a 'Data.{0}' that is not a string", key));
                    // Going on would change nothing: the first problem stands and the result is
                    // dropped.
                    break;
                }
                result.Data[key] = value.get<std::string>();
            }
        }
    }
    return read.Finish(result);
}

// Reads no member, so `{}` is a sufficient reply.
Result<PushRegistrationResult> ParsePushRegistrationResult(const json& reply) {
    Reader read("push registration");
    if (!reply.is_object()) {
        read.Fail("is not a JSON object");
    }
    return read.Finish(PushRegistrationResult{});
}

Result<EventsResult> ParseEventsResult(const json& reply) {
    Reader read("events");
    EventsResult result;
    // The pointers lead into `result`, so the loop fills its three counters directly.
    for (auto [name, count] :
         {std::pair{"Accepted", &result.Accepted}, std::pair{"Duplicates", &result.Duplicates},
          std::pair{"Rejected", &result.Rejected}}) {
        if (const auto* value = read.Member(reply, name, true)) {
            *count = read.Number<int>(*value, name);
        }
    }
    return read.Finish(result);
}

Result<InboxResult> ParseInboxResult(const json& reply) {
    Reader read("inbox");
    InboxResult result;
    // One malformed message fails the whole inbox; none is skipped silently.
    for (const auto& message : read.Array(reply, "Notifications")) {
        InboxMessage entry;
        if (const auto* id = read.Member(message, "Id", true)) {
            entry.Id = read.Number<std::int64_t>(*id, "Id");
        }
        entry.SenderName = read.String(message, "SenderName");
        entry.Title = read.String(message, "Title");
        entry.Body = read.String(message, "Body");
        result.push_back(std::move(entry));
    }
    return read.Finish(result);
}

Result<AnalyticsProfile> ParseAnalyticsProfile(const json& reply) {
    Reader read("analytics profile");
    AnalyticsProfile result;
    if (const auto* value = read.Member(reply, "Age", true)) {
        result.Age = read.Number<int>(*value, "Age");
    }
    return read.Finish(result);
}

// Starts from defaults taken from the status, then lets the body replace code and text
// independently. Status 503 with an HTML body gives `InternalError` and "The backend answered HTTP
// 503"; status 404 with `"Error": 8` gives `RouteNotFound`. `HttpCode` stays the transport's
// status, which the runners compare with 401.
BackendError ParseErrorReply(int httpStatus, const std::string& body) {
    BackendError error;
    error.HttpCode = httpStatus;
    error.Error = httpStatus >= 500 ? ErrorCode::InternalError : ErrorCode::InvalidParameter;
    error.ErrorMessage = fmt::format("The backend answered HTTP {0}", httpStatus);
    // With `false` the parser does not throw; broken JSON yields a discarded value, which is not
    // an object and so keeps the defaults.
    auto reply = json::parse(body, nullptr, false);
    if (!reply.is_object()) {
        return error;
    }
    if (auto message = reply.find("ErrorMessage"); message != reply.end() && message->is_string()) {
        error.ErrorMessage = message->get<std::string>();
    }
    if (auto code = reply.find("Error"); code != reply.end()) {
        int number = 0;
        if (ReadWholeNumber(*code, number) == WholeNumberRead::Read) {
            // A number without an enumerator is kept as it is, so code that switches over
            // `ErrorCode` needs a default case.
            error.Error = static_cast<ErrorCode>(number);
        }
    }
    return error;
}

} // namespace Platform::Backend
