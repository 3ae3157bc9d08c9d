#pragma once

#include "platform/scene/component.h"
#include "platform/scene/engine.h"

#include <functional>
#include <string>

namespace Platform::Purchasing {

/// The player's answer on the sandbox payment sheet, or the setting that answers for them.
enum class SandboxDecision {
    /// Show the sheet and wait for a tap.
    Ask,
    Approve,
    Decline,
    Later,
};

/// The sandbox store's payment sheet over the game: product, price and the three answers, on a canvas
/// of its own above every screen that outlives scene loads. It answers exactly once: a tap, or Later
/// when it is destroyed unanswered (the order then waits for the next start). Main thread only.
class SandboxPaymentSheet final : public Component {
public:
    static constexpr const char* ID = "SandboxPay";
    static constexpr const char* APPROVE_ID = "SandboxPay/Approve";
    static constexpr const char* DECLINE_ID = "SandboxPay/Decline";
    static constexpr const char* LATER_ID = "SandboxPay/Later";
    /// Above every screen canvas of the game.
    static constexpr int SORTING_ORDER = 1000;

    using Answer = std::function<void(SandboxDecision)>;

    /// Builds and shows the sheet in `engine` for one order.
    static SandboxPaymentSheet& Show(Engine& engine, const std::string& title, const std::string& priceText,
                                     Answer answer);

    void OnApprove() { Finish(SandboxDecision::Approve); }
    void OnDecline() { Finish(SandboxDecision::Decline); }
    void OnLater() { Finish(SandboxDecision::Later); }

protected:
    void OnDestroy() override;

private:
    void Finish(SandboxDecision decision);
    Answer answer;
};

} // namespace Platform::Purchasing
