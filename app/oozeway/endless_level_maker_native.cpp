#include "app/oozeway/endless_level_maker.h"
#include "platform/core/main_thread_dispatcher.h"
#include "progress/startup/device_login.h"

namespace Oozeway::App {

EndlessLevelMaker::~EndlessLevelMaker() {
    // The workers hold no reference to the maker; joining here only keeps them from outliving the process's
    // orderly end.
    for (std::thread& worker : workers) {
        worker.join();
    }
}

void EndlessLevelMaker::Start(std::int32_t number) {
    making.insert(number);
    std::weak_ptr<EndlessLevelMaker> self = weak_from_this();
    Platform::MainThreadDispatcher::BeginWork();
    workers.emplace_back([self, number, player = Logic::DeviceLogin::PlayerId()] {
        Platform::Result<std::string> text = Make(player, number);
        Platform::MainThreadDispatcher::Post([self, number, player, text = std::move(text)] {
            if (auto maker = self.lock()) {
                maker->Arrived(number, player, text);
            }
        });
        Platform::MainThreadDispatcher::EndWork();
    });
}

} // namespace Oozeway::App
