/*
 * Keeps one callback for the whole process; an empty one makes Show return quietly.
 */
#include "gameplay/handlers/interstitial.h"

namespace Oozeway::Logic {

namespace {

std::function<void()>& Shower() {
    // Built on the first call.
    static std::function<void()> shower;
    return shower;
}

} // namespace

void Interstitial::Set(std::function<void()> shower) {
    Shower() = std::move(shower);
}

void Interstitial::Show() {
    if (Shower()) {
        Shower()();
    }
}

} // namespace Oozeway::Logic
