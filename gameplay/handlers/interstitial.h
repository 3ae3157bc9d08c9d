#pragma once

#include <functional>

namespace Oozeway::Logic {

/// Where the level's end asks for an interstitial advertisement: the win window's Next on every third
/// level. AdsController (services/ads/) registers itself with Set while it exists; without it (tests,
/// tools) Show does nothing. Main thread only.
class Interstitial {
public:
    /// Whether the level `levelIndex` ends with an interstitial (a multiple of 3).
    static bool IsDue(int levelIndex) { return levelIndex % 3 == 0; }
    /// Replaces the shower; an empty function removes it.
    static void Set(std::function<void()> shower);
    /// Asks the registered shower for an interstitial; nothing without one.
    static void Show();
};

} // namespace Oozeway::Logic
