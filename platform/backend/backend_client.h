#pragma once

#include "platform/backend/backend_records.h"
#include "platform/backend/http_transport.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Platform::Backend {

struct BackendClientSettings {
    std::string baseUrl;                       ///< the service, e.g. "http://127.0.0.1:8470"
    std::string titleId = "oozeway";           ///< the game's title on the service
    std::chrono::milliseconds timeout{10000};  ///< per attempt, for connecting, sending and each read
    int maxAttempts = 3;                       ///< tries per call, counting the first
    std::chrono::milliseconds retryDelay{200}; ///< before the second try; doubled for each further one
    std::size_t workers = 4;                   ///< threads shared by all calls
};

/// The game's client of the game service. Every call returns at once; the request goes out on one of a
/// few worker threads (in the web build: the browser's fetch, asynchronously on the main thread), and exactly
/// one of the two callbacks runs later on the main thread (through `MainThreadDispatcher`, drained by the
/// frame loop). Either callback may be empty.
///
/// Transient failures (no connection, 502/503/504) are retried with a growing delay. Calls that change
/// money or run server functions carry an idempotency key that every retry reuses, so the service
/// applies them once; a login whose reply was lost is not repeated, because a second attempt would not
/// report the account as newly created.
///
/// Session tickets expire (after a day by default). A call whose ticket the service refuses (401:
/// expired, or no longer known) logs in again with the request of the last successful login and is then
/// sent once more, with the same idempotency key; calls that meet the same refused ticket at once share
/// one new login. The game is not told: its callbacks see only the repeated call's outcome.
///
/// Create, call and destroy on the main thread. Destroying the client aborts the calls in flight and
/// drops their callbacks; callbacks already handed to the dispatcher still run.
class BackendClient {
public:
    explicit BackendClient(BackendClientSettings settings);
    ~BackendClient();
    BackendClient(const BackendClient&) = delete;
    BackendClient& operator=(const BackendClient&) = delete;

    void LoginWithDevice(const LoginRequest& request, ResultCallback<LoginResult> onResult,
                         ErrorCallback onError);
    void ExecuteFunction(const ExecuteFunctionRequest& request,
                         ResultCallback<ExecuteFunctionResult> onResult, ErrorCallback onError);
    void GetInventory(const InventoryRequest& request, ResultCallback<InventoryResult> onResult,
                      ErrorCallback onError);
    void GetCatalog(const CatalogRequest& request, ResultCallback<CatalogResult> onResult,
                    ErrorCallback onError);
    void GetStore(const StoreRequest& request, ResultCallback<StoreResult> onResult, ErrorCallback onError);
    void GetContentUrl(const ContentUrlRequest& request, ResultCallback<ContentUrlResult> onResult,
                       ErrorCallback onError);
    /// Has the service check a paid order's signed receipt and credit its coins once per order; the
    /// result is the coin balance after the credit (the first answer again for an order already credited).
    void ValidatePurchase(const PurchaseValidationRequest& request,
                          ResultCallback<CurrencyChangeResult> onResult, ErrorCallback onError);
    void SubtractVirtualCurrency(const CurrencyChangeRequest& request,
                                 ResultCallback<CurrencyChangeResult> onResult, ErrorCallback onError);
    void GetTitleData(const TitleDataRequest& request, ResultCallback<TitleDataResult> onResult,
                      ErrorCallback onError);
    void RegisterPush(const PushRegistrationRequest& request, ResultCallback<PushRegistrationResult> onResult,
                      ErrorCallback onError);
    /// Sends a batch of analytics events; a lost reply may be repeated, the service keeps each event once.
    void SendEvents(const EventsRequest& request, ResultCallback<EventsResult> onResult,
                    ErrorCallback onError);

    /// The messages in the player's inbox after the one with id `afterId` (0: from the first).
    void GetInbox(std::int64_t afterId, ResultCallback<InboxResult> onResult, ErrorCallback onError);
    /// The player's analytics profile, and setting its age attribute (the reply is the profile as set).
    void GetAnalyticsProfile(ResultCallback<AnalyticsProfile> onResult, ErrorCallback onError);
    void SetAnalyticsProfile(const AnalyticsProfile& profile, ResultCallback<AnalyticsProfile> onResult,
                             ErrorCallback onError);

    /// Whether a login has succeeded (its callback may still be pending). Any thread.
    bool IsLoggedIn() const;
    /// The player of the last successful login; empty before one. Any thread.
    std::string PlayerId() const;
    const BackendClientSettings& Settings() const { return settings; }

private:
    /// One call as the runner sends it.
    struct Call {
        std::string method;
        std::string path; ///< below the base address, with its query
        std::string body;
        std::string idempotencyKey;
        bool repeatable = true;    ///< may be sent again after a reply was lost
        bool authenticated = true; ///< carries the session ticket (all but the login)
    };
    using Reply = std::variant<nlohmann::json, BackendError>;
    /// What one attempt came to: the reply or error to report, or an error after which to try again.
    struct Verdict {
        Reply reply;
        bool retry = false;
    };
    /// Sends calls with their retries and session renewals: on worker threads on the desktop, through the
    /// browser's asynchronous fetch on the main thread in the web build. `done` gets the final reply (on a
    /// worker thread on the desktop; never after the runner went).
    class Runner;

    // The runners' shared pieces, so that both builds send, judge and renew alike.
    /// Splits the base address into origin and path prefix (constructor).
    void SplitBaseUrl();
    /// The HTTP request of one attempt of `call`, carrying `sentTicket` when it is authenticated.
    HttpRequest RequestFor(const Call& call, const std::string& sentTicket) const;
    /// The outcome of one attempt: a reply, or the error and whether the call may be tried again.
    Verdict Judge(const Call& call, HttpExchange exchange) const;
    /// The error of a call whose address is not usable, before anything is sent; empty when it is.
    std::optional<BackendError> AddressProblem() const;
    /// Stores the ticket of a renewal's reply; empty when it is good, otherwise why not.
    std::string AdoptRenewal(const LoginRequest& request, const Reply& reply);
    static Call LoginCall(const LoginRequest& request);
    void SetSession(std::string ticket, const LoginRequest& request, std::string player);
    std::string Ticket() const;
    /// The last successful login's request, while `refusedTicket` is still the current ticket; false
    /// when another call has renewed the session meanwhile.
    bool RenewalNeeded(const std::string& refusedTicket, std::optional<LoginRequest>& request) const;
    /// Starts `call` on the runner; `done` gets its final reply.
    void Start(Call call, std::function<void(Reply reply)> done);

    template <class R, class Parse>
    void Send(Call call, Parse parse, ResultCallback<R> onResult, ErrorCallback onError);

    BackendClientSettings settings;
    std::string origin;
    std::string pathPrefix;
    bool validUrl = false;
    mutable std::mutex ticketMutex;
    std::string ticket;
    std::string playerId;
    std::optional<LoginRequest> login; ///< of the ticket, to log in again with
    std::unique_ptr<Runner> runner;    ///< last: it stops before the members it uses go away
};

/// A fresh random idempotency key (128 bits, hexadecimal). Any thread.
std::string NewIdempotencyKey();

} // namespace Platform::Backend
