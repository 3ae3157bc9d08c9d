/*
 * Turns typed backend calls into HTTP requests, and the JSON replies into typed results or a
 * BackendError. Each public call describes itself as a Call and hands it to Send with a parser;
 * RequestFor makes the request from it, Judge reads the exchange, and the outcome is posted to the
 * main thread. The ticket, the login it came from and the player id form one session, shared under
 * ticketMutex and replaced by a login or a renewal. Until a login has succeeded there is no
 * ticket, and requests go out without an Authorization header.
 */
#include "platform/backend/backend_client.h"

#include "platform/backend/backend_record_parsing.h"
#include "platform/backend/secure_random.h"
#include "platform/core/main_thread_dispatcher.h"

#include <fmt/format.h>

namespace Platform::Backend {

using nlohmann::json;

namespace {

// Percent-encodes the value byte by byte, so UTF-8 text needs no special case: "a b/é" becomes
// "a%20b/%C3%A9". The slash stays as it is, which a query string allows, but '&', '=', '+' and '%'
// are encoded because they would change how the query is read.
std::string EncodeQueryValue(const std::string& value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string encoded;
    // The byte must be unsigned: with a signed char, bytes from 0x80 up would be negative and the
    // shift below would index outside `digits`.
    for (unsigned char c : value) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.' || c == '~' || c == '/';
        if (plain) {
            encoded.push_back(static_cast<char>(c));
        } else {
            encoded.push_back('%');
            encoded.push_back(digits[c >> 4]);
            encoded.push_back(digits[c & 0x0f]);
        }
    }
    return encoded;
}

// Gateway and availability statuses, which say nothing about the call itself. A plain 500 is not
// among them.
bool IsTransientStatus(int status) {
    return status == 502 || status == 503 || status == 504;
}

} // namespace

std::string NewIdempotencyKey() {
    return SecureRandomHex(16);
}

void BackendClient::SplitBaseUrl() {
    validUrl = SplitUrl(settings.baseUrl, origin, pathPrefix);
    // Call paths begin with a slash, so the prefix must not end with one: "/game/" becomes "/game"
    // and joins to "/game/api/v1/inventory", and a lone "/" becomes empty.
    while (!pathPrefix.empty() && pathPrefix.back() == '/') {
        pathPrefix.pop_back();
    }
}

// Tells only that a ticket is held; the backend may still refuse it.
bool BackendClient::IsLoggedIn() const {
    return !Ticket().empty();
}

void BackendClient::SetSession(std::string value, const LoginRequest& request, std::string player) {
    // All three change under one lock, so that RenewalNeeded cannot pair a new ticket with the
    // login of an older session.
    std::lock_guard lock(ticketMutex);
    ticket = std::move(value);
    login = request;
    playerId = std::move(player);
}

std::string BackendClient::PlayerId() const {
    std::lock_guard lock(ticketMutex);
    return playerId;
}

// Returns a copy, so the caller can go on using it after the lock is released, even while a
// renewal replaces the ticket.
std::string BackendClient::Ticket() const {
    std::lock_guard lock(ticketMutex);
    return ticket;
}

bool BackendClient::RenewalNeeded(const std::string& refusedTicket,
                                  std::optional<LoginRequest>& request) const {
    std::lock_guard lock(ticketMutex);
    // A different ticket means the session was already replaced while the refused call was under
    // way. If two calls sent with ticket A are both refused and the first renews it to B, the
    // second finds B here, gets false and needs no login of its own; `request` is then left
    // untouched.
    if (ticket != refusedTicket) {
        return false;
    }
    request = login;
    return true;
}

// Takes over the session from the reply to a repeated login. An empty string means success,
// otherwise it is the error text. On either failure the old session stays in place, because
// SetSession comes last.
std::string BackendClient::AdoptRenewal(const LoginRequest& request, const Reply& reply) {
    if (const auto* failed = std::get_if<BackendError>(&reply)) {
        return failed->ErrorMessage;
    }
    std::string sessionTicket;
    auto parsed = ParseLoginResult(std::get<json>(reply), sessionTicket);
    if (!parsed) {
        return parsed.ErrorMessage();
    }
    SetSession(std::move(sessionTicket), request, parsed.Value().PlayerId);
    return {};
}

// Reports an unusable base address as an ordinary error with HTTP code 0. It relies on `validUrl`,
// so SplitBaseUrl must have run before.
std::optional<BackendError> BackendClient::AddressProblem() const {
    if (validUrl) {
        return std::nullopt;
    }
    return BackendError{
        fmt::format("The backend address '{0}' is not an http:// or https:// address", settings.baseUrl), 0,
        ErrorCode::ConnectionFailed};
}

// The ticket is passed in rather than read from the session here, so the caller knows exactly
// which one went out and can give that same one to RenewalNeeded if it is refused.
HttpRequest BackendClient::RequestFor(const Call& call, const std::string& sentTicket) const {
    HttpRequest request;
    request.method = call.method;
    request.origin = origin;
    request.path = pathPrefix + call.path;
    request.body = call.body;
    request.headers.emplace_back("X-Title-Id", settings.titleId);
    if (!sentTicket.empty()) {
        request.headers.emplace_back("Authorization", "Bearer " + sentTicket);
    }
    if (!call.idempotencyKey.empty()) {
        request.headers.emplace_back("Idempotency-Key", call.idempotencyKey);
    }
    return request;
}

// Sorts a finished exchange into a parsed reply or an error. The flag beside an error says whether
// the same call may be tried again.
BackendClient::Verdict BackendClient::Judge(const Call& call, HttpExchange exchange) const {
    switch (exchange.failure) {
    case HttpExchange::Failure::None:
        if (exchange.status >= 200 && exchange.status < 300) {
            // With exceptions turned off, a parse failure comes back as a discarded value. An
            // empty body counts as one too, so a 2xx reply must always carry JSON.
            auto reply = json::parse(exchange.body, nullptr, false);
            if (reply.is_discarded()) {
                return {BackendError{
                    fmt::format("The backend's reply to {0} {1} is not JSON", call.method, call.path),
                    exchange.status, ErrorCode::MalformedReply}};
            }
            return {std::move(reply)};
        }
        return {ParseErrorReply(exchange.status, exchange.body), IsTransientStatus(exchange.status)};
    // Without a connection the backend cannot have acted on the call, so the flag is set even for
    // a call that is not repeatable, such as a login.
    case HttpExchange::Failure::NotConnected:
        return {
            BackendError{fmt::format("Cannot reach the backend at {0}: {1}", origin, exchange.failureText), 0,
                         ErrorCode::ConnectionFailed},
            true};
    // The backend may have carried out the call before its reply was lost, so only calls marked
    // repeatable may go out again.
    case HttpExchange::Failure::Interrupted:
        return {
            BackendError{fmt::format("No complete reply from the backend to {0} {1} within {2} ms: {3}",
                                     call.method, call.path, settings.timeout.count(), exchange.failureText),
                         0, ErrorCode::Timeout},
            call.repeatable};
    // Leaves the switch for the shared return below, which reports the client as stopped.
    case HttpExchange::Failure::Canceled:
        break;
    case HttpExchange::Failure::InvalidUrl:
        return {BackendError{fmt::format("The backend address '{0}' cannot be used", settings.baseUrl), 0,
                             ErrorCode::ConnectionFailed}};
    }
    return {BackendError{"The backend client was stopped", 0, ErrorCode::ClientStopped}};
}

// Parsing happens as soon as the reply arrives; only the callbacks wait for the main thread.
// Exactly one of them is chosen, and an empty one is skipped. The handler moves them on into the
// posted task, so it can serve a single reply.
template <class R, class Parse>
void BackendClient::Send(Call call, Parse parse, ResultCallback<R> onResult, ErrorCallback onError) {
    Start(std::move(call),
          [parse, onResult = std::move(onResult), onError = std::move(onError)](Reply reply) mutable {
              // The BackendError is a placeholder, which spares R from needing a default
              // constructor; each path below overwrites it.
              std::variant<R, BackendError> outcome = BackendError{};
              if (auto* error = std::get_if<BackendError>(&reply)) {
                  outcome = std::move(*error);
              } else {
                  Result<R> parsed = parse(std::get<json>(reply));
                  if (parsed) {
                      outcome = std::move(parsed.Value());
                  } else {
                      // Judge lets only 2xx replies through to the parser, so a reply of the wrong
                      // shape is reported with 200, whichever 2xx it had.
                      outcome = BackendError{parsed.ErrorMessage(), 200, ErrorCode::MalformedReply};
                  }
              }
              // The task owns the outcome and the callbacks and holds no pointer to the client, so
              // it does not depend on the client still existing when it runs.
              MainThreadDispatcher::Post([outcome = std::move(outcome), onResult = std::move(onResult),
                                          onError = std::move(onError)] {
                  if (const auto* result = std::get_if<R>(&outcome)) {
                      if (onResult) {
                          onResult(*result);
                      }
                  } else if (onError) {
                      onError(std::get<BackendError>(outcome));
                  }
              });
          });
}

// The field names differ on the wire: AndroidDeviceId goes out as DeviceId and AndroidDevice as
// DeviceModel. The call has no idempotency key and is not repeatable, so Judge does not flag an
// interrupted login for another try.
BackendClient::Call BackendClient::LoginCall(const LoginRequest& request) {
    json body = {{"DeviceId", request.AndroidDeviceId},
                 {"OS", request.OS},
                 {"DeviceModel", request.AndroidDevice},
                 {"CreateAccount", request.CreateAccount}};
    return {"POST", "/api/v1/login/device", body.dump(), "", false, false};
}

void BackendClient::LoginWithDevice(const LoginRequest& request, ResultCallback<LoginResult> onResult,
                                    ErrorCallback onError) {
    Send<LoginResult>(
        LoginCall(request),
        [this, request](const json& reply) {
            std::string sessionTicket;
            auto result = ParseLoginResult(reply, sessionTicket);
            // A reply that cannot be read leaves the earlier session, if there was one, as it was.
            if (result) {
                // Stored before the callback is posted, so calls made from the callback are logged in.
                SetSession(std::move(sessionTicket), request, result.Value().PlayerId);
            }
            return result;
        },
        std::move(onResult), std::move(onError));
}

void BackendClient::ExecuteFunction(const ExecuteFunctionRequest& request,
                                    ResultCallback<ExecuteFunctionResult> onResult, ErrorCallback onError) {
    // The dump throws when a string in the body is not valid UTF-8, so texts must be UTF-8 before
    // they get here.
    json body = {{"FunctionName", request.FunctionName}, {"FunctionParameter", request.FunctionParameter}};
    // The key is fixed before the call is sent, so every repeat of this Call carries the same one.
    // A caller that wants to retry the operation itself in a later call must supply its own key,
    // as an empty one is replaced by a new key each time.
    auto key = request.IdempotencyKey.empty() ? NewIdempotencyKey() : request.IdempotencyKey;
    Send<ExecuteFunctionResult>({"POST", "/api/v1/functions/execute", body.dump(), key, true},
                                ParseExecuteFunctionResult, std::move(onResult), std::move(onError));
}

void BackendClient::GetInventory(const InventoryRequest&, ResultCallback<InventoryResult> onResult,
                                 ErrorCallback onError) {
    Send<InventoryResult>({"GET", "/api/v1/inventory", "", "", true}, ParseInventoryResult,
                          std::move(onResult), std::move(onError));
}

void BackendClient::GetCatalog(const CatalogRequest& request, ResultCallback<CatalogResult> onResult,
                               ErrorCallback onError) {
    // Unencoded, a version such as "v1&2" would end the parameter at the '&'; encoded it goes out
    // as "v1%262".
    Send<CatalogResult>(
        {"GET", "/api/v1/catalog?CatalogVersion=" + EncodeQueryValue(request.CatalogVersion), "", "", true},
        ParseCatalogResult, std::move(onResult), std::move(onError));
}

void BackendClient::GetStore(const StoreRequest& request, ResultCallback<StoreResult> onResult,
                             ErrorCallback onError) {
    Send<StoreResult>({"GET",
                       "/api/v1/store?CatalogVersion=" + EncodeQueryValue(request.CatalogVersion) +
                           "&StoreId=" + EncodeQueryValue(request.StoreId),
                       "", "", true},
                      ParseStoreResult, std::move(onResult), std::move(onError));
}

void BackendClient::GetContentUrl(const ContentUrlRequest& request, ResultCallback<ContentUrlResult> onResult,
                                  ErrorCallback onError) {
    // Slashes in the key survive the encoding: "maps/a 1" is sent as "maps/a%201".
    Send<ContentUrlResult>({"GET", "/api/v1/content/url?Key=" + EncodeQueryValue(request.Key), "", "", true},
                           ParseContentUrlResult, std::move(onResult), std::move(onError));
}

void BackendClient::ValidatePurchase(const PurchaseValidationRequest& request,
                                     ResultCallback<CurrencyChangeResult> onResult, ErrorCallback onError) {
    json body = {{"Store", request.Store}, {"Receipt", request.Receipt}, {"Signature", request.Signature}};
    // The order id inside the receipt makes the call idempotent: a repeat is answered, never credited.
    Send<CurrencyChangeResult>({"POST", "/api/v1/purchases/validate", body.dump(), "", true},
                               ParseCurrencyChangeResult, std::move(onResult), std::move(onError));
}

void BackendClient::SubtractVirtualCurrency(const CurrencyChangeRequest& request,
                                            ResultCallback<CurrencyChangeResult> onResult,
                                            ErrorCallback onError) {
    json body = {{"VirtualCurrency", request.VirtualCurrency}, {"Amount", request.Amount}};
    // Calling again with an empty key makes a second, separate subtraction; to retry one after an
    // error, pass the key used the first time.
    auto key = request.IdempotencyKey.empty() ? NewIdempotencyKey() : request.IdempotencyKey;
    Send<CurrencyChangeResult>({"POST", "/api/v1/currency/subtract", body.dump(), key, true},
                               ParseCurrencyChangeResult, std::move(onResult), std::move(onError));
}

void BackendClient::GetTitleData(const TitleDataRequest&, ResultCallback<TitleDataResult> onResult,
                                 ErrorCallback onError) {
    Send<TitleDataResult>({"GET", "/api/v1/title-data", "", "", true}, ParseTitleDataResult,
                          std::move(onResult), std::move(onError));
}

void BackendClient::RegisterPush(const PushRegistrationRequest& request,
                                 ResultCallback<PushRegistrationResult> onResult, ErrorCallback onError) {
    json body = {{"DeviceToken", request.DeviceToken},
                 {"SendPushNotificationConfirmation", request.SendPushNotificationConfirmation}};
    // Registering the same token twice is harmless, so a lost reply may be repeated.
    Send<PushRegistrationResult>({"POST", "/api/v1/push/register", body.dump(), "", true},
                                 ParsePushRegistrationResult, std::move(onResult), std::move(onError));
}

void BackendClient::SendEvents(const EventsRequest& request, ResultCallback<EventsResult> onResult,
                               ErrorCallback onError) {
    json body = {{"Events", request.Events}};
    // The body is built once, so a repeat after a lost reply sends the very same events.
    Send<EventsResult>({"POST", "/api/v1/events", body.dump(), "", true}, ParseEventsResult,
                       std::move(onResult), std::move(onError));
}

void BackendClient::GetAnalyticsProfile(ResultCallback<AnalyticsProfile> onResult, ErrorCallback onError) {
    Send<AnalyticsProfile>({"GET", "/api/v1/analytics/profile", "", "", true}, ParseAnalyticsProfile,
                           std::move(onResult), std::move(onError));
}

void BackendClient::SetAnalyticsProfile(const AnalyticsProfile& profile,
                                        ResultCallback<AnalyticsProfile> onResult, ErrorCallback onError) {
    json body = {{"Age", profile.Age}};
    // Setting the same age twice is harmless, so a lost reply may be repeated.
    Send<AnalyticsProfile>(
        {"POST", "/api/v1/analytics/profile", body.dump(), "", true},
        [profile](const json& reply) -> Result<AnalyticsProfile> {
            // Send turns this error into a MalformedReply, so a JSON array or number counts as a
            // failure although the status was 2xx.
            if (!reply.is_object()) {
                return Error{"The backend's analytics profile reply is not a JSON object"};
            }
            return profile;
        },
        std::move(onResult), std::move(onError));
}

void BackendClient::GetInbox(std::int64_t afterId, ResultCallback<InboxResult> onResult,
                             ErrorCallback onError) {
    // The id is a plain integer, so it needs no encoding: 42 gives "?After=42".
    Send<InboxResult>({"GET", fmt::format("/api/v1/notifications?After={0}", afterId), "", "", true},
                      ParseInboxResult, std::move(onResult), std::move(onError));
}

} // namespace Platform::Backend
