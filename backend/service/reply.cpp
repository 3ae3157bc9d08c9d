/*
 * Builds the service's error answers: an error code picks the HTTP status, and the status and the
 * code then both go into the JSON body. An unlisted code still gets a valid answer, because the
 * mapping falls back to 500.
 */
#include "backend/service/reply.h"

namespace Oozeway::Backend {

int HttpStatusFor(ErrorCode code) {
    switch (code) {
    case ErrorCode::None:
        return 200;
    case ErrorCode::BodyTooLarge:
        return 413;
    case ErrorCode::UriTooLong:
        return 414;
    case ErrorCode::RouteNotFound:
    case ErrorCode::AccountNotFound:
    case ErrorCode::PlayerNotFound:
    case ErrorCode::CatalogNotFound:
    case ErrorCode::StoreNotFound:
    case ErrorCode::ContentNotFound:
        return 404;
    case ErrorCode::NotAuthenticated:
    case ErrorCode::SessionExpired:
        return 401;
    case ErrorCode::IdempotencyKeyReused:
    case ErrorCode::RewardAlreadyClaimed:
    case ErrorCode::OrderOfAnotherPlayer:
        return 409;
    case ErrorCode::NotPermitted:
        return 403;
    case ErrorCode::StorageUnavailable:
        return 503;
    // These codes get the same status as the fallback at the end; naming them keeps each one a
    // visible choice.
    case ErrorCode::InternalError:
    case ErrorCode::ConnectionFailed:
    case ErrorCode::Timeout:
    case ErrorCode::MalformedReply:
    case ErrorCode::ClientStopped:
        return 500;
    case ErrorCode::InvalidJson:
    case ErrorCode::InvalidParameter:
    case ErrorCode::TitleMismatch:
    case ErrorCode::UnknownCurrency:
    case ErrorCode::InsufficientFunds:
    case ErrorCode::BalanceLimit:
    case ErrorCode::UnknownFunction:
    case ErrorCode::ReplayRefused:
    case ErrorCode::RewardTokenRefused:
    case ErrorCode::ReceiptInvalid:
    case ErrorCode::ProductNotOnSale:
        return 400;
    }
    // Reached only by a value that no case names, such as an integer cast to ErrorCode.
    return 500;
}

Reply ErrorReply(ErrorCode code, std::string message) {
    Reply reply;
    reply.status = HttpStatusFor(code);
    // The status has to be set before this line, because HttpCode is copied from it.
    reply.body = {
        {"ErrorMessage", std::move(message)}, {"HttpCode", reply.status}, {"Error", static_cast<int>(code)}};
    return reply;
}

} // namespace Oozeway::Backend
