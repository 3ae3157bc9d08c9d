#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/scene/component.h"

#include <optional>
#include <string>

namespace Platform {

/// A sound on a scene object: a clip, a volume, looping. Play starts it from the beginning (a source
/// plays one sound at a time); a disabled source (the component or its object) makes no sound and
/// disabling it stops it. IsPlaying follows the clip's length in real time, so it is the same whether
/// a device exists or not. Main thread only.
class AudioSource : public Component {
public:
    AudioSource() = default;
    explicit AudioSource(std::string clipPath, float volume = 1, bool loop = false);

    /// A missing clip is reported once as a warning; playing it does nothing.
    void SetClip(std::string clipPath);
    const std::string& ClipPath() const { return clipPath; }
    float Volume() const { return volume; }
    void SetVolume(float value);
    bool Loop() const { return loop; }
    void SetLoop(bool value) { loop = value; }
    bool playOnAwake = false;

    void Play();
    void Stop();
    bool IsPlaying() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    double Now() const;
    std::string clipPath;
    std::optional<AudioClip> clip;
    float volume = 1;
    bool loop = false;
    bool playing = false;
    double startedAt = 0;
    int channel = -1;
    const void* chunk = nullptr;
};

} // namespace Platform
