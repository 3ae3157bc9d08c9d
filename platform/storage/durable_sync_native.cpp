/*
 * Supplies the desktop's empty sync step, so storage code can call it unconditionally.
 */
#include "platform/storage/durable_sync.h"

namespace Platform {

void SyncDurableWrites() {}

} // namespace Platform
