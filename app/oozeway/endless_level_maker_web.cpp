#include "app/oozeway/endless_level_maker.h"
#include "platform/core/main_thread_dispatcher.h"
#include "progress/startup/device_login.h"

namespace Oozeway::App {

EndlessLevelMaker::~EndlessLevelMaker() = default;

// The page has no threads: the level is made on the main thread between two frames, after the frame that
// asked for it has been drawn, and arrives as it would from a worker.
void EndlessLevelMaker::Start(std::int32_t number) {
    making.insert(number);
    std::weak_ptr<EndlessLevelMaker> self = weak_from_this();
    Platform::MainThreadDispatcher::Post([self, number, player = Logic::DeviceLogin::PlayerId()] {
        if (auto maker = self.lock()) {
            maker->Arrived(number, player, Make(player, number));
        }
    });
}

} // namespace Oozeway::App
