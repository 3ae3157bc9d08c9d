#pragma once

namespace Platform {

/// Called after every durable write to the persistent data directory. On the desktop a write is on disk
/// when it returns, so there is nothing more to do; in the web build the directory lives in memory over
/// IndexedDB, which keeps only what is copied to it, so this starts that copy (the page's script runs one
/// at a time and another after it when asked meanwhile). Main thread only.
void SyncDurableWrites();

} // namespace Platform
