#include "platform/backend/backend_client.h"
#include "platform/backend/fetch_transport.h"

namespace Platform::Backend {

/// The page has no threads, so each call is a chain of callbacks on the main thread: an attempt's reply
/// decides whether a delayed attempt follows, and a refused ticket starts one renewal that every call which
/// meets the same ticket waits for.
class BackendClient::Runner {
public:
    explicit Runner(BackendClient& client) : client(client), transport(client.settings.timeout) {}

    void Start(Call call, std::function<void(Reply)> done) {
        auto shared = std::make_shared<const Call>(std::move(call));
        Exchange(shared, [this, shared, done = std::move(done)](Reply reply, std::string sentTicket) mutable {
            const auto* refused = std::get_if<BackendError>(&reply);
            if (!shared->authenticated || sentTicket.empty() || refused == nullptr ||
                refused->HttpCode != 401) {
                done(std::move(reply));
                return;
            }
            Renew(sentTicket,
                  [this, shared, failure = *refused, done = std::move(done)](std::string problem) mutable {
                      if (!problem.empty()) {
                          failure.ErrorMessage += "; logging in again failed: " + problem;
                          done(std::move(failure));
                          return;
                      }
                      Exchange(shared, [done = std::move(done)](Reply reply, std::string) {
                          done(std::move(reply));
                      });
                  });
        });
    }

private:
    using Replied = std::function<void(Reply reply, std::string sentTicket)>;

    /// The call with its retries; `replied` gets the final reply and the ticket the last attempt carried.
    void Exchange(std::shared_ptr<const Call> call, Replied replied) {
        if (auto problem = client.AddressProblem()) {
            replied(*problem, {});
            return;
        }
        Attempt(std::move(call), 1, client.settings.retryDelay, std::move(replied));
    }

    void Attempt(std::shared_ptr<const Call> call, int attempt, std::chrono::milliseconds delay,
                 Replied replied) {
        std::string sentTicket = call->authenticated ? client.Ticket() : std::string();
        auto request = client.RequestFor(*call, sentTicket);
        transport.Send(request, [this, call, attempt, delay, sentTicket,
                                 replied = std::move(replied)](HttpExchange exchange) mutable {
            auto verdict = client.Judge(*call, std::move(exchange));
            if (!verdict.retry || attempt >= std::max(1, client.settings.maxAttempts)) {
                replied(std::move(verdict.reply), sentTicket);
                return;
            }
            transport.After(delay, [this, call, attempt, delay, replied = std::move(replied)]() mutable {
                Attempt(call, attempt + 1, delay * 2, std::move(replied));
            });
        });
    }

    /// Logs in again unless another call already replaced `refusedTicket`; `then` gets an empty text when
    /// there is a valid ticket now, otherwise why not.
    void Renew(const std::string& refusedTicket, std::function<void(std::string problem)> then) {
        if (renewing) {
            waiting.push_back(std::move(then));
            return;
        }
        std::optional<LoginRequest> request;
        if (!client.RenewalNeeded(refusedTicket, request)) {
            then({});
            return;
        }
        if (!request) {
            then("there was no login to repeat");
            return;
        }
        renewing = true;
        waiting.push_back(std::move(then));
        auto login = std::make_shared<const Call>(LoginCall(*request));
        Exchange(login, [this, request = *request](Reply reply, std::string) {
            auto problem = client.AdoptRenewal(request, reply);
            renewing = false;
            auto waiters = std::move(waiting);
            waiting.clear();
            for (auto& waiter : waiters) {
                waiter(problem);
            }
        });
    }

    BackendClient& client;
    bool renewing = false;
    std::vector<std::function<void(std::string)>> waiting;
    FetchTransport transport; ///< last: its callbacks stop before the members they use go away
};

BackendClient::BackendClient(BackendClientSettings settings) : settings(std::move(settings)) {
    SplitBaseUrl();
    runner = std::make_unique<Runner>(*this);
}

BackendClient::~BackendClient() {
    runner.reset();
}

void BackendClient::Start(Call call, std::function<void(Reply)> done) {
    runner->Start(std::move(call), std::move(done));
}

} // namespace Platform::Backend
