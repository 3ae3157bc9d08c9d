#pragma once

#include "platform/scene/transform.h"
#include "services/prompts/rate_window.h"
#include "services/prompts/update_window.h"

namespace Tartlings::View {

/// Builds the two store prompts into a scene with the kit, over the whole rectangle of `canvas` (a
/// screen canvas). Call while building a scene; main thread only.
class PromptWindows {
public:
    /// The update window, id "UpdateWindow", built hidden: a shade that takes every tap, a panel with the
    /// version text and the controls "UpdateWindow/Update" and "UpdateWindow/Quit". The update check of
    /// the scene shows it.
    static UpdateWindow& BuildUpdateWindow(Platform::Transform& canvas);

    /// The rate window, id "RateWindow", on a holder that stays active and decides when it starts
    /// (build it into the map): controls "RateWindow/Bad", "RateWindow/Avarange", "RateWindow/Good" and
    /// "RateWindow/Later".
    static Logic::RateWindow& BuildRateWindow(Platform::Transform& canvas);
};

} // namespace Tartlings::View
