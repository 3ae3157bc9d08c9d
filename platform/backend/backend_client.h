#pragma once

#include "platform/backend/backend_records.h"
#include "platform/backend/http_transport.h"
#include "platform/backend/worker_pool.h"

#include <chrono>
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
/// few worker threads, and exactly one of the two callbacks runs later on the main thread (through
/// `MainThreadDispatcher`, drained by the frame loop). Either callback may be empty.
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
    void AddVirtualCurrency(const CurrencyChangeRequest& request,
                            ResultCallback<CurrencyChangeResult> onResult, ErrorCallback onError);
    void SubtractVirtualCurrency(const CurrencyChangeRequest& request,
                                 ResultCallback<CurrencyChangeResult> onResult, ErrorCallback onError);
    void GetTitleData(const TitleDataRequest& request, ResultCallback<TitleDataResult> onResult,
                      ErrorCallback onError);
    void RegisterPush(const PushRegistrationRequest& request, ResultCallback<PushRegistrationResult> onResult,
                      ErrorCallback onError);

    /// Whether a login has succeeded (its callback may still be pending). Any thread.
    bool IsLoggedIn() const;
    const BackendClientSettings& Settings() const { return settings; }

private:
    struct Call {
        std::string method;
        std::string path; ///< below the base address, with its query
        std::string body;
        std::string idempotencyKey;
        bool repeatable = true;    ///< may be sent again after a reply was lost
        bool authenticated = true; ///< carries the session ticket (all but the login)
    };
    using Reply = std::variant<nlohmann::json, BackendError>;

    template <class R, class Parse>
    void Send(Call call, Parse parse, ResultCallback<R> onResult, ErrorCallback onError);
    /// Worker thread: the call with its retries and, when its ticket is refused, one renewal of the
    /// session, up to a JSON reply or the final error.
    Reply Perform(std::size_t worker, const Call& call);
    /// Worker thread: the call with its retries; `sentTicket` gets the ticket it carried.
    Reply Exchange(std::size_t worker, const Call& call, std::string& sentTicket);
    /// Worker thread: logs in again unless another call already replaced `refusedTicket`; empty when
    /// there is a valid ticket now, otherwise why not.
    std::string Renew(std::size_t worker, const std::string& refusedTicket);
    static Call LoginCall(const LoginRequest& request);
    void SetSession(std::string ticket, const LoginRequest& request);
    std::string Ticket() const;

    BackendClientSettings settings;
    std::string origin;
    std::string pathPrefix;
    bool validUrl = false;
    mutable std::mutex ticketMutex;
    std::string ticket;
    std::optional<LoginRequest> login; ///< of the ticket, to log in again with
    std::mutex renewMutex;             ///< one renewal at a time
    std::vector<std::unique_ptr<ConnectionCache>> connections;
    WorkerPool pool; ///< last: its threads stop before the members they use go away
};

/// A fresh random idempotency key (128 bits, hexadecimal). Any thread.
std::string NewIdempotencyKey();

} // namespace Platform::Backend
