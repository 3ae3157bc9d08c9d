#include "platform/storage/durable_sync.h"

#include <emscripten/emscripten.h>

namespace Platform {

void SyncDurableWrites() {
    // The page's script (app/oozeway/web/page.js) owns IndexedDB and its one copy at a time.
    EM_ASM({
        if (Module.oozewaySync) {
            Module.oozewaySync();
        }
    });
}

} // namespace Platform
