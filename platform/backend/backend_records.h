#pragma once

#include "platform/backend/backend_error_code.h"

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace Platform::Backend {

/// Why a backend call failed. `ErrorMessage` is meant for the log as it is.
struct BackendError {
    std::string ErrorMessage;
    int HttpCode = 0; ///< the reply's HTTP status; 0 when no reply arrived
    ErrorCode Error = ErrorCode::None;
};

/// Success callback of a call; runs on the main thread.
template <class Result>
using ResultCallback = std::function<void(const Result&)>;
/// Error callback of a call; runs on the main thread.
using ErrorCallback = std::function<void(const BackendError&)>;

/// Log in with the device's identifier. After a successful login the client keeps the session for
/// every later call; the game never sees the ticket.
struct LoginRequest {
    std::string AndroidDeviceId;
    std::string OS;
    std::string AndroidDevice; ///< the device model
    bool CreateAccount = false;
};
struct LoginResult {
    bool NewlyCreated = false;
    std::string PlayerId;
};

/// Run a server function. `IdempotencyKey` empty: the client makes one; it is reused by the client's
/// own retries, so a function that credits coins credits them once.
struct ExecuteFunctionRequest {
    std::string FunctionName;
    nlohmann::json FunctionParameter = nlohmann::json::object();
    std::string IdempotencyKey;
};
struct ExecuteFunctionResult {
    std::string FunctionName;
    nlohmann::json FunctionResult; ///< any JSON value; `FunctionResult.dump()` is its text form
};

struct ItemInstance {
    std::string ItemId;
    std::string ItemInstanceId;
    std::string CatalogVersion;
};
struct InventoryRequest {};
struct InventoryResult {
    std::vector<ItemInstance> Inventory;
    std::map<std::string, std::int32_t> VirtualCurrency; ///< currency code → balance
};

struct CatalogItem {
    std::string ItemId;
    std::string DisplayName;
    std::string Description;
};
struct CatalogRequest {
    std::string CatalogVersion;
};
struct CatalogResult {
    std::vector<CatalogItem> Catalog;
};

struct StoreItem {
    std::string ItemId;
    std::optional<std::map<std::string, std::uint32_t>>
        VirtualCurrencyPrices;                                              ///< absent when the item has none
    std::optional<std::map<std::string, std::uint32_t>> RealCurrencyPrices; ///< reference prices in cents
};
struct StoreRequest {
    std::string CatalogVersion;
    std::string StoreId;
};
struct StoreResult {
    std::vector<StoreItem> Store;
};

struct ContentUrlRequest {
    std::string Key; ///< "B_Levels/Level1.json"
};
struct ContentUrlResult {
    std::string URL; ///< a plain HTTP GET of it returns the file
};

/// Add or subtract a positive amount. `IdempotencyKey` as for functions.
struct CurrencyChangeRequest {
    std::string VirtualCurrency;
    std::int32_t Amount = 0;
    std::string IdempotencyKey;
};
struct CurrencyChangeResult {
    std::string VirtualCurrency;
    std::int64_t Balance = 0; ///< the balance after the change
    std::int64_t BalanceChange = 0;
};

/// A paid order as its app store signed it: `Receipt` is the exact signed text, `Signature` its Base64.
struct PurchaseValidationRequest {
    std::string Store;
    std::string Receipt;
    std::string Signature;
};

struct TitleDataRequest {};
struct TitleDataResult {
    std::map<std::string, std::string> Data;
};

struct PushRegistrationRequest {
    std::string DeviceToken;
    bool SendPushNotificationConfirmation = false;
};
struct PushRegistrationResult {};

/// A message another player sent through "sendNotification", waiting in this player's inbox.
struct InboxMessage {
    std::int64_t Id = 0;
    std::string SenderName;
    std::string Title;
    std::string Body;
};
using InboxResult = std::vector<InboxMessage>;

/// The player's analytics profile: its age attribute carries the A/B segment (0: never set).
struct AnalyticsProfile {
    int Age = 0;
};

/// A batch of analytics events, each the JSON object the events route takes ("Id", "Service", "Name",
/// "Parameters", "Session", "Level", "Time"). Idempotent by the events' ids: a batch sent again is
/// stored once.
struct EventsRequest {
    std::vector<nlohmann::json> Events;
};
/// What the service did with the batch: every event of it is accounted for, so the whole batch is done.
struct EventsResult {
    int Accepted = 0;   ///< stored now
    int Duplicates = 0; ///< stored by an earlier send
    int Rejected = 0;   ///< refused one by one (malformed); never worth sending again
};

} // namespace Platform::Backend
