#include "platform/host/headless_host.h"

namespace Platform {

void HeadlessHost::RunFrames(int count) {
    for (int i = 0; i < count; ++i) {
        RunFrame();
    }
}

void HeadlessHost::RunSeconds(double seconds) {
    if (engine.GetTime().timeScale <= 0) {
        return;
    }
    double until = engine.GetTime().time + seconds - 1e-9;
    while (engine.GetTime().time < until) {
        RunFrame();
    }
}

bool HeadlessHost::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) {
            return true;
        }
        RunFrame();
    }
    return done();
}

} // namespace Platform
