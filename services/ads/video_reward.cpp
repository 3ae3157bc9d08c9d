/*
 * Trades a rewarded video's token and signature for a grant by calling a backend function. Redeem
 * checks that the backend is reachable, sends the request, and reads coins and energy from the
 * reply. Every failure goes through one local handler, which logs it and then tells the caller.
 */
#include "services/ads/video_reward.h"

#include "platform/core/log.h"
#include "platform/core/main_thread_dispatcher.h"
#include "progress/data/backend_services.h"
#include "progress/data/remote_repository.h"
#include "progress/economics/economics_helper.h"

namespace Tartlings::Logic {
namespace {

// Reads anything but an integer as 0: a missing key, the text "5", the fraction 5.0, or a reply
// that is not an object.
std::int32_t Whole(const nlohmann::json& result, const char* key) {
    auto it = result.is_object() ? result.find(key) : result.end();
    return it != result.end() && it->is_number_integer() ? it->get<std::int32_t>() : 0;
}

} // namespace

void VideoReward::Redeem(const Platform::Ads::Reward& reward, std::function<void(const Granted&)> onGranted,
                         std::function<void(const std::string&)> onError) {
    auto fail = [onError](const std::string& why) {
        Platform::Log::Error("VideoReward: " + why);
        if (onError) {
            onError(why);
        }
    };
    std::string reason;
    auto services = Data::BackendServices::Reachable(reason);
    if (!services) {
        // Posted instead of called directly, so onError does not run while the caller is still
        // inside Redeem.
        Platform::MainThreadDispatcher::Post([fail, reason] { fail(reason); });
        return;
    }
    Platform::Backend::ExecuteFunctionRequest request;
    request.FunctionName = "rewardedVideo";
    request.FunctionParameter = {{"Token", reward.Token}, {"Signature", reward.Signature}};
    services->Client()->ExecuteFunction(
        request,
        [onGranted = std::move(onGranted), fail](const Platform::Backend::ExecuteFunctionResult& result) {
            Granted granted{Whole(result.FunctionResult, "Currency"), Whole(result.FunctionResult, "Energy")};
            // One positive amount is enough. A reply of {"Energy": 5} gives coins 0 and energy 5,
            // so it passes and skips the balance reload below; an empty reply gives 0 and 0 and
            // fails.
            if (granted.coins <= 0 && granted.energy <= 0) {
                fail("the reply of rewardedVideo grants nothing: " + result.FunctionResult.dump());
                return;
            }
            if (granted.coins > 0) {
                // onGranted is called without checking that this reload succeeded; a failed reload
                // is only logged.
                Data::RemoteRepository::LoadVirtualCurrency(
                    &Economics::EconomicsHelper::ReplaceVirtualCurrency,
                    [](const std::string& error) { Platform::Log::Error(error); });
            }
            if (onGranted) {
                onGranted(granted);
            }
        },
        [fail](const Platform::Backend::BackendError& error) { fail(error.ErrorMessage); });
}

} // namespace Tartlings::Logic
