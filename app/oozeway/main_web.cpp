// The game in a browser page: the window host drawing into the page's canvas, frames from the browser's
// animation callback, saved data in /data (IndexedDB, mounted and loaded by the page's script before main
// runs) and the backend at the page's own server.
#include "app/oozeway/ads_setup.h"
#include "app/oozeway/analytics_setup.h"
#include "app/oozeway/backend_setup.h"
#include "app/oozeway/endless_level_maker.h"
#include "app/oozeway/page_automation.h"
#include "app/oozeway/scenes.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/host/browser_loop.h"
#include "platform/host/window_host.h"
#include "platform/render/assets.h"
#include "platform/storage/persistent_data.h"
#include "progress/tables/game_tables.h"
#include "screens/splash/startup_scene.h"

#include <cstdio>
#include <emscripten/emscripten.h>

using namespace Oozeway::App;

int main() {
    Platform::PersistentData::SetDirectory("/data");
    Oozeway::Data::Tables::RegisterGameTables();
    // Static: RunInBrowser returns to the browser without unwinding this frame, and the game lives on.
    static BackendSetup backend("");
    UseSandboxStore("ask");
    static const EndlessLevelsInPlay endless;
    static AnalyticsSetup analytics("");
    // The page's canvas has its size from the page (the whole viewport); the window takes it over.
    Platform::WindowHost::Settings settings;
    settings.width = EM_ASM_INT({ return window.innerWidth; });
    settings.height = EM_ASM_INT({ return window.innerHeight; });
    static Platform::WindowHost host(settings);
    if (auto opened = host.Open(); !opened) {
        std::fprintf(stderr, "oozeway: %s\n", opened.ErrorMessage().c_str());
        return 1;
    }
    Platform::Application::Use(std::make_shared<Platform::DesktopApplication>());
    Platform::Assets::RegisterSprites(host.GetEngine().GetResources());
    RegisterScenes(host.GetEngine(), nullptr);
    host.GetEngine().Scenes().LoadScene(Oozeway::Screens::StartupScene::NAME);
    InstallAds(host.GetEngine(), "normal");
    ExposeToPage(host);
    Platform::RunInBrowser(host);
}
