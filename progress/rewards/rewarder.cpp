/*
 * Reports a won level to the backend function "levelComplete" and passes the coin amount from its
 * reply to the caller. A missing client, a failed call and a reply without a usable amount all end
 * in the same `fail` lambda, which logs the error and then tells the caller. A good reply goes two
 * separate ways: the amount goes straight to the caller, while a fresh load of the balances goes
 * through OnCurrencyLoaded into the economics helper.
 */
#include "progress/rewards/rewarder.h"

#include "platform/core/log.h"
#include "platform/core/main_thread_dispatcher.h"
#include "progress/data/backend_services.h"
#include "progress/data/remote_repository.h"
#include "progress/data/serialization/json_serializer.h"
#include "progress/economics/economics_helper.h"
#include "progress/rewards/reward_data.h"

namespace Tartlings::Logic {

namespace {

/// The reward of a "levelComplete" reply. The serializer keeps the default of a missing key, which here
/// would read as 0 coins awarded, so the key is required first (spelled exactly).
Platform::Result<Battle::RewardData> ReadReward(const nlohmann::json& reply) {
    // {"Currency": 0} passes, so an award of 0 stays distinct from a reply that names no amount:
    // null or {"currency": 5} ends here, with the whole reply in the error text.
    if (!reply.is_object() || !reply.contains("Currency")) {
        return Platform::Error{"no \"Currency\" in " + reply.dump()};
    }
    return Data::Serialization::JsonSerializer::Deserialize<Battle::RewardData>(reply.dump());
}

} // namespace

void Rewarder::Reward(std::int32_t level, std::int32_t stars, std::int32_t steps, float time,
                      const std::string& moves, std::function<void(std::int32_t)> onComplete,
                      std::function<void(const std::string&)> onFailed) {
    // Holds its own copy of `onFailed`, because the answers come after Reward has returned. The
    // test is needed since calling an empty std::function throws.
    auto fail = [onFailed](const std::string& error) {
        Platform::Log::Error(error);
        if (onFailed) {
            onFailed(error);
        }
    };
    auto services = Data::BackendServices::Find();
    auto* client = services ? services->Client() : nullptr;
    if (client == nullptr) {
        // Only logged, as a refused call would be; the caller's win flow has no reward amount then.
        std::string reason =
            services ? services->ConnectError() : "Backend: no BackendServices in the Container";
        // Posted rather than called, so that `onFailed` does not run while the caller is still
        // inside Reward.
        Platform::MainThreadDispatcher::Post([fail, reason] { fail(reason); });
        return;
    }
    Platform::Backend::ExecuteFunctionRequest request;
    request.FunctionName = "levelComplete";
    request.FunctionParameter = {
        {"Level", level}, {"Stars", stars}, {"Steps", steps}, {"Time", time}, {"Moves", moves}};
    client->ExecuteFunction(
        request,
        [onComplete = std::move(onComplete), fail](const Platform::Backend::ExecuteFunctionResult& result) {
            auto reward = ReadReward(result.FunctionResult);
            if (!reward) {
                fail("Rewarder: the reply of levelComplete is not a reward: " + reward.ErrorMessage());
                return;
            }
            // A refresh that fails is only logged: the award itself has succeeded by then, and
            // `onFailed` would report the opposite.
            Data::RemoteRepository::LoadVirtualCurrency(
                &Rewarder::OnCurrencyLoaded, [](const std::string& error) { Platform::Log::Error(error); });
            if (onComplete) {
                onComplete(reward.Value().Currency());
            }
        },
        [fail](const Platform::Backend::BackendError& error) {
            fail("Rewarder: levelComplete failed: " + error.ErrorMessage);
        });
}

void Rewarder::OnCurrencyLoaded(const std::map<std::string, std::int32_t>& currencies) {
    Economics::EconomicsHelper::ReplaceVirtualCurrency(currencies);
}

} // namespace Tartlings::Logic
