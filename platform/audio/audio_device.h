#pragma once

namespace Platform {

/// The sound output. Closed by default, so tests, headless runs and CI are silent; the window host
/// opens it. When no device can be opened everything keeps working without sound. Main thread only.
class AudioDevice {
public:
    /// Opens the device (SDL2_mixer); false, with a warning logged, when there is none.
    static bool Open();
    /// Stops every sound, frees the loaded clips and closes the device.
    static void Close();
    static bool IsOpen();
};

} // namespace Platform
