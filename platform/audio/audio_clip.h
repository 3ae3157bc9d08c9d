#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Platform {

/// A sound file found by resource path ("sounds/tap"), with its duration read from the file's header,
/// so that "is playing" answers the same with or without a device.
struct AudioClip {
    std::string path;
    std::string file;
    double duration = 0;

    /// The clip at the path, or none (nothing logged). WAV durations come from the header; an OGG counts
    /// as lasting until stopped.
    static std::optional<AudioClip> Find(std::string_view path);
    /// Duration of a PCM WAV file, or none when it is not one.
    static std::optional<double> WavDuration(const std::string& file);
};

} // namespace Platform
