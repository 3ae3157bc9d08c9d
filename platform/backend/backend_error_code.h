#pragma once

#include "platform/core/enum_names.h"

namespace Platform::Backend {

/// The numeric `Error` of a failed backend call. The game service sends these numbers on the wire and
/// the client produces the ones marked "client" itself, so both sides share this one table. Values are
/// only ever appended: a number once published keeps its meaning.
enum class ErrorCode {
    None = 0,
    ConnectionFailed,     ///< client: the service could not be reached (HttpCode 0)
    Timeout,              ///< client: no complete reply within the time-out (HttpCode 0)
    MalformedReply,       ///< client: the reply was not the JSON the call expects
    ClientStopped,        ///< client: the client was shut down before the call finished
    InvalidJson,          ///< the request body is not a JSON object
    BodyTooLarge,         ///< the request body exceeds the service's limit
    InvalidParameter,     ///< a field is missing, of the wrong type or out of range
    RouteNotFound,        ///< no such route
    NotAuthenticated,     ///< no session ticket, or one the service does not know
    SessionExpired,       ///< the session ticket has expired; log in again
    AccountNotFound,      ///< login without CreateAccount for an unknown device
    TitleMismatch,        ///< the client is configured for another title
    UnknownCurrency,      ///< no such virtual currency
    InsufficientFunds,    ///< subtracting more than the balance; nothing changed
    BalanceLimit,         ///< the balance would exceed its upper limit; nothing changed
    IdempotencyKeyReused, ///< the idempotency key was already used for a different request
    UnknownFunction,      ///< no server function of that name
    PlayerNotFound,       ///< the receiver of a notification does not exist
    CatalogNotFound,      ///< no catalogue of that version
    StoreNotFound,        ///< no store of that id in that catalogue
    ContentNotFound,      ///< no content file under that key
    StorageUnavailable,   ///< the service's database failed or was busy; nothing changed, retry later
    InternalError,        ///< an unexpected fault in the service
    UriTooLong,           ///< the request's path and query exceed the service's limit
    ReplayRefused,        ///< a level result whose moves do not win the level as claimed; nothing paid
    RewardTokenRefused,   ///< a reward token that is forged, expired or another player's; nothing credited
    RewardAlreadyClaimed, ///< the reward token's transaction was credited before; nothing credited
    ReceiptInvalid,   ///< a purchase receipt whose store, signature or contents do not check; nothing changed
    ProductNotOnSale, ///< a receipt for a product the service does not sell; nothing changed
    OrderOfAnotherPlayer, ///< the order was already credited to another player; nothing changed
    NotPermitted,         ///< an operator's call without the operator's key; nothing changed
};

} // namespace Platform::Backend

template <>
inline constexpr auto Platform::EnumNames<Platform::Backend::ErrorCode> = Platform::Names(
    "None", "ConnectionFailed", "Timeout", "MalformedReply", "ClientStopped", "InvalidJson", "BodyTooLarge",
    "InvalidParameter", "RouteNotFound", "NotAuthenticated", "SessionExpired", "AccountNotFound",
    "TitleMismatch", "UnknownCurrency", "InsufficientFunds", "BalanceLimit", "IdempotencyKeyReused",
    "UnknownFunction", "PlayerNotFound", "CatalogNotFound", "StoreNotFound", "ContentNotFound",
    "StorageUnavailable", "InternalError", "UriTooLong", "ReplayRefused", "RewardTokenRefused",
    "RewardAlreadyClaimed", "ReceiptInvalid", "ProductNotOnSale", "OrderOfAnotherPlayer", "NotPermitted");
