/*
 * Plays sound files on a fixed set of SDL_mixer channels and keeps its timing even with no sound
 * device. One process-wide Device holds the loaded chunks, the last settings of each channel and
 * the mute switches. AudioSource takes a free channel on each Play and remembers the channel
 * together with its chunk, because the mixer can reuse a channel once its sound ends. Whether a
 * source is playing is worked out from engine time and the clip's duration, not asked of the
 * mixer.
 */
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/render/assets.h"
#include "platform/scene/engine.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <fmt/format.h>
#include <fstream>
#include <map>

namespace Platform {
namespace {

// Sizes both the settings array and the mixer's channels, so a channel number can index either.
constexpr int CHANNELS = 24;

/// What plays on one mixer channel, so that a switch can silence a kind while it plays.
struct ChannelMix {
    AudioKind kind = AudioKind::Effect;
    float volume = 1;
};

struct Device {
    bool open = false;
    // Keyed by file and owned here until Close. A null entry marks a file that failed to load.
    std::map<std::string, Mix_Chunk*> chunks;
    std::array<ChannelMix, CHANNELS> channels{};
    /// Indexed by AudioKind; kept while the device is closed.
    std::array<bool, 2> muted{};
};

Device& TheDevice() {
    static Device device;
    return device;
}

// Call it with the device open, since SDL_mixer converts samples to the opened format. Failures
// are cached too, so a bad file is tried and warned about once until Close clears the map.
Mix_Chunk* LoadChunk(const AudioClip& clip) {
    Device& d = TheDevice();
    auto it = d.chunks.find(clip.file);
    if (it == d.chunks.end()) {
        Mix_Chunk* chunk = Mix_LoadWAV(clip.file.c_str());
        if (!chunk) {
            Log::Warning(fmt::format("Audio: cannot read '{0}': {1}", clip.file, Mix_GetError()));
        }
        it = d.chunks.emplace(clip.file, chunk).first;
    }
    return it->second;
}

void SetChannelVolume(int channel, const ChannelMix& mix) {
    // Keeps the wanted volume even while muted, so unmuting can restore it. A volume of 0.5
    // becomes level 64 of 128.
    TheDevice().channels[static_cast<std::size_t>(channel)] = mix;
    int level = AudioMix::IsMuted(mix.kind) ? 0 : static_cast<int>(mix.volume * MIX_MAX_VOLUME);
    Mix_Volume(channel, level);
}

// Reads four bytes, lowest first: 44 AC 00 00 in hex gives 44100. The top byte is cast before its
// shift because a value of 128 or more would overflow a signed int.
std::uint32_t Le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

} // namespace

bool AudioDevice::Open() {
    Device& d = TheDevice();
    if (d.open) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(fmt::format("Audio: no sound device ({0}); the game runs silent.", SDL_GetError()));
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(fmt::format("Audio: no sound device ({0}); the game runs silent.", Mix_GetError()));
        // Undoes the successful subsystem start above, so a failed Open leaves nothing held and
        // can be tried again.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(CHANNELS);
    d.open = true;
    return true;
}

void AudioDevice::Close() {
    Device& d = TheDevice();
    if (!d.open) {
        return;
    }
    // Stops all channels before their chunks are freed, and the chunks are freed while the mixer
    // is still open.
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : d.chunks) {
        if (chunk) {
            Mix_FreeChunk(chunk);
        }
    }
    d.chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    d.open = false;
}

bool AudioDevice::IsOpen() {
    return TheDevice().open;
}

void AudioMix::SetMuted(AudioKind kind, bool muted) {
    Device& d = TheDevice();
    // Stored before the open check, so a switch set while the device is closed applies to later
    // sounds.
    d.muted[static_cast<std::size_t>(kind)] = muted;
    if (!d.open) {
        return;
    }
    for (int channel = 0; channel < CHANNELS; ++channel) {
        const ChannelMix mix = d.channels[static_cast<std::size_t>(channel)];
        // Idle channels are skipped because Play sets the volume again before using one.
        if (mix.kind == kind && Mix_Playing(channel)) {
            SetChannelVolume(channel, mix);
        }
    }
}

bool AudioMix::IsMuted(AudioKind kind) {
    return TheDevice().muted[static_cast<std::size_t>(kind)];
}

// Walks the RIFF chunks until it meets the data and divides its size by the byte rate: 88200 bytes
// at 176400 per second last 0.5 seconds. Other chunks are skipped, and data that comes before the
// format chunk gives none.
std::optional<double> AudioClip::WavDuration(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[12];
    if (!in.read(reinterpret_cast<char*>(header), 12) ||
        std::string(reinterpret_cast<char*>(header), 4) != "RIFF" ||
        std::string(reinterpret_cast<char*>(header) + 8, 4) != "WAVE") {
        return std::nullopt;
    }
    std::uint32_t byteRate = 0;
    unsigned char chunk[8];
    while (in.read(reinterpret_cast<char*>(chunk), 8)) {
        std::string id(reinterpret_cast<char*>(chunk), 4);
        std::uint32_t size = Le32(chunk + 4);
        if (id == "fmt ") {
            unsigned char fmtData[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmtData), 16)) {
                return std::nullopt;
            }
            byteRate = Le32(fmtData + 8);
            // Skips what is left of a longer format chunk, plus the padding byte that follows an
            // odd size.
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (id == "data") {
            if (byteRate == 0) {
                return std::nullopt;
            }
            return static_cast<double>(size) / static_cast<double>(byteRate);
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return std::nullopt;
}

std::optional<AudioClip> AudioClip::Find(std::string_view path) {
    auto file = Assets::SoundFile(path);
    if (!file) {
        return std::nullopt;
    }
    AudioClip clip{std::string(path), *file, 1e9};
    if (file->ends_with(".wav")) {
        auto duration = WavDuration(*file);
        if (!duration) {
            // A WAV whose header cannot be read counts as no clip at all, so the source stays
            // silent.
            return std::nullopt;
        }
        clip.duration = *duration;
    }
    return clip;
}

AudioSource::AudioSource(std::string path, float volume, bool loop)
    : volume(std::clamp(volume, 0.0f, 1.0f)), loop(loop) {
    SetClip(std::move(path));
}

void AudioSource::SetClip(std::string path) {
    Stop();
    clipPath = std::move(path);
    clip = clipPath.empty() ? std::nullopt : AudioClip::Find(clipPath);
    if (!clipPath.empty() && !clip) {
        Log::Warning(fmt::format("AudioSource: no sound file for '{0}'.", clipPath));
    }
}

void AudioSource::SetVolume(float value) {
    volume = std::clamp(value, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::SetKind(AudioKind value) {
    kind = value;
    ApplyVolume();
}

void AudioSource::ApplyVolume() {
    // The channel may have passed to a sound from another file since Play; comparing chunks keeps
    // this source from changing that sound's volume.
    if (channel >= 0 && channel < CHANNELS && AudioDevice::IsOpen() && Mix_GetChunk(channel) == chunk) {
        SetChannelVolume(channel, {kind, volume});
    }
}

double AudioSource::Now() const {
    // Unscaled time keeps a sound's length independent of the game's time scale.
    return GameObject().GetEngine().GetTime().unscaledTime;
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled() || !clip) {
        return;
    }
    // Frees this source's previous channel, so playing again restarts the sound instead of
    // layering it.
    Stop();
    // Set before the device is consulted, so a source with no device or no free channel still
    // counts as playing for the clip's length.
    playing = true;
    startedAt = Now();
    if (AudioDevice::IsOpen()) {
        if (Mix_Chunk* c = LoadChunk(*clip)) {
            // The volume is set on the free channel before it starts, so that a muted kind is silent
            // from its first sample.
            int free = Mix_GroupAvailable(-1);
            if (free >= 0 && free < CHANNELS) {
                SetChannelVolume(free, {kind, volume});
                channel = Mix_PlayChannel(free, c, loop ? -1 : 0);
                chunk = c;
            }
        }
    }
}

void AudioSource::Stop() {
    playing = false;
    if (channel >= 0 && AudioDevice::IsOpen() && Mix_GetChunk(channel) == chunk && Mix_Playing(channel)) {
        Mix_HaltChannel(channel);
    }
    channel = -1;
    chunk = nullptr;
}

// A single pass ends here by elapsed time alone; the flag stays set until Stop. A looping source
// plays until it is stopped.
bool AudioSource::IsPlaying() const {
    if (!playing || !clip) {
        return false;
    }
    return loop || Now() - startedAt < clip->duration;
}

// Runs on each enabling, so a source with `playOnAwake` starts over whenever it is switched back
// on.
void AudioSource::OnEnable() {
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

} // namespace Platform
