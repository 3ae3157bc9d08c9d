#include "platform/backend/backend_client.h"
#include "platform/backend/worker_pool.h"

namespace Platform::Backend {

/// Each call runs on one worker thread from start to end: its attempts, the delays between them (cut short
/// when the client stops) and a renewal of the session, which one call at a time carries out.
class BackendClient::Runner {
public:
    explicit Runner(BackendClient& client)
        : client(client), pool(std::max<std::size_t>(1, client.settings.workers)) {
        // Built before any job can run: jobs only ever index this vector.
        for (std::size_t i = 0; i < pool.Size(); ++i) {
            connections.push_back(std::make_unique<ConnectionCache>(client.settings.timeout));
        }
    }

    ~Runner() {
        pool.Stop([this] {
            for (auto& connection : connections) {
                connection->StopAll();
            }
        });
    }

    void Start(Call call, std::function<void(Reply)> done) {
        pool.Post([this, call = std::move(call), done = std::move(done)](std::size_t worker) mutable {
            auto reply = Perform(worker, call);
            if (!pool.Stopping()) {
                done(std::move(reply));
            }
        });
    }

private:
    /// The call with its retries and, when its ticket is refused, one renewal of the session.
    Reply Perform(std::size_t worker, const Call& call) {
        std::string sentTicket;
        auto reply = Exchange(worker, call, sentTicket);
        const auto* refused = std::get_if<BackendError>(&reply);
        if (!call.authenticated || sentTicket.empty() || refused == nullptr || refused->HttpCode != 401) {
            return reply;
        }
        if (auto problem = Renew(worker, sentTicket); !problem.empty()) {
            auto failure = *refused;
            failure.ErrorMessage += "; logging in again failed: " + problem;
            return failure;
        }
        return Exchange(worker, call, sentTicket);
    }

    /// Logs in again unless another call already replaced `refusedTicket`; empty when there is a valid
    /// ticket now, otherwise why not.
    std::string Renew(std::size_t worker, const std::string& refusedTicket) {
        std::lock_guard renewing(renewMutex);
        std::optional<LoginRequest> request;
        if (!client.RenewalNeeded(refusedTicket, request)) {
            return {};
        }
        if (!request) {
            return "there was no login to repeat";
        }
        std::string unused;
        return client.AdoptRenewal(*request, Exchange(worker, LoginCall(*request), unused));
    }

    /// The call with its retries; `sentTicket` gets the ticket it carried.
    Reply Exchange(std::size_t worker, const Call& call, std::string& sentTicket) {
        if (auto problem = client.AddressProblem()) {
            return *problem;
        }
        int attempts = std::max(1, client.settings.maxAttempts);
        auto delay = client.settings.retryDelay;
        for (int attempt = 1;; ++attempt) {
            sentTicket = call.authenticated ? client.Ticket() : std::string();
            auto verdict = client.Judge(call, connections[worker]->Send(client.RequestFor(call, sentTicket)));
            if (!verdict.retry || attempt >= attempts) {
                return std::move(verdict.reply);
            }
            if (!pool.Sleep(delay)) {
                return BackendError{"The backend client was stopped", 0, ErrorCode::ClientStopped};
            }
            delay *= 2;
        }
    }

    BackendClient& client;
    std::mutex renewMutex; ///< one renewal at a time
    std::vector<std::unique_ptr<ConnectionCache>> connections;
    WorkerPool pool; ///< last: its threads stop before the members they use go away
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
