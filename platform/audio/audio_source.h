#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/scene/component.h"

#include <optional>
#include <string>

namespace Platform {

/// What a source plays, as the player's two switches (sound, music) tell sources apart.
enum class AudioKind { Effect, Music };

/// The player's switches over every source of a kind at once: a muted kind stays silent, including
/// what is playing right now and what starts later, while its sources keep their timing (IsPlaying is
/// unchanged), so unmuting brings a looping music back where it is. Process-wide; main thread only.
class AudioMix {
public:
    static void SetMuted(AudioKind kind, bool muted);
    static bool IsMuted(AudioKind kind);
};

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
    /// Effect unless set; decides which switch of AudioMix silences the source.
    AudioKind Kind() const { return kind; }
    void SetKind(AudioKind value);
    bool playOnAwake = false;

    void Play();
    void Stop();
    bool IsPlaying() const;
    /// Playing and not muted: what the player hears.
    bool IsAudible() const { return IsPlaying() && !AudioMix::IsMuted(kind); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    double Now() const;
    /// Gives the mixer channel this source plays on its volume as the switches allow.
    void ApplyVolume();
    std::string clipPath;
    std::optional<AudioClip> clip;
    float volume = 1;
    bool loop = false;
    AudioKind kind = AudioKind::Effect;
    bool playing = false;
    double startedAt = 0;
    int channel = -1;
    const void* chunk = nullptr;
};

} // namespace Platform
