/*
 * Turns note lists into sample buffers, processes those buffers in place and saves them as WAV.
 * Mixing sums notes without limiting them, so a buffer can exceed -1..1 until it is normalized.
 * Echo has to come before normalizing, since it adds to the level and would refill a faded end.
 */
#include "tools/synth/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace Oozeway::Synth {

double Midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

Samples Render(const std::vector<Note>& notes, double seconds) {
    Samples out(static_cast<std::size_t>(seconds * SAMPLE_RATE), 0.0f);
    // The fixed seed makes each call give the same noise. The state runs on from note to note, so
    // reordering noise notes changes their samples.
    std::uint32_t noise = 0x1234567u;
    for (const Note& n : notes) {
        std::size_t begin = static_cast<std::size_t>(n.start * SAMPLE_RATE);
        std::size_t count = static_cast<std::size_t>((n.length + n.release) * SAMPLE_RATE);
        double phase = 0;
        for (std::size_t i = 0; i < count && begin + i < out.size(); ++i) {
            double t = static_cast<double>(i) / SAMPLE_RATE;
            double progress = std::min(1.0, t / n.length);
            // The slide is even in pitch, not in Hz: 300 to 600 passes 424 Hz halfway. Progress
            // stops at 1, so the release holds the end pitch.
            double f = n.frequencyEnd > 0 ? n.frequency * std::pow(n.frequencyEnd / n.frequency, progress)
                                          : n.frequency;
            if (n.vibrato > 0) {
                f *= std::pow(2.0, n.vibrato * std::sin(2 * std::numbers::pi * 6 * t) / 12.0);
            }
            // Adding up phase sample by sample keeps the wave continuous while the frequency
            // changes.
            phase += f / SAMPLE_RATE;
            phase -= std::floor(phase);
            double v = 0;
            switch (n.wave) {
            case Wave::Sine:
                v = std::sin(2 * std::numbers::pi * phase);
                break;
            case Wave::Triangle:
                v = 4 * std::fabs(phase - 0.5) - 1;
                break;
            case Wave::Square:
                v = phase < 0.5 ? 0.6 : -0.6;
                break;
            case Wave::Saw:
                v = (2 * phase - 1) * 0.6;
                break;
            case Wave::Noise:
                noise = noise * 1664525u + 1013904223u;
                v = static_cast<double>(noise >> 8) / static_cast<double>(1u << 24) * 2 - 1;
                break;
            }
            double env = 1;
            if (t < n.attack) {
                env = t / n.attack;
            } else if (t > n.length) {
                env = std::max(0.0, 1 - (t - n.length) / n.release);
            }
            // A gentle decay while held keeps plucked notes soft.
            env *= std::exp(-1.5 * std::min(t, n.length));
            out[begin + i] += static_cast<float>(v * env * n.volume);
        }
    }
    return out;
}

void Echo(Samples& samples, double delay, double feedback, bool wrap) {
    std::size_t d = static_cast<std::size_t>(delay * SAMPLE_RATE);
    if (d == 0 || d >= samples.size()) {
        return;
    }
    // The second, half-strength wrapped pass lets the start pick up echoes that the first pass
    // added to the tail.
    for (int round = 0; round < (wrap ? 2 : 1); ++round) {
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // Adding the size before subtracting keeps the unsigned index from underflowing.
            std::size_t from = (i + samples.size() - d) % samples.size();
            if (!wrap && i < d) {
                continue;
            }
            // Samples read here may already hold echo, so repeats fade by powers: 0.3, 0.09,
            // 0.027.
            samples[i] += static_cast<float>(samples[from] * feedback * (round == 0 ? 1 : 0.5));
        }
    }
}

void Normalize(Samples& samples, double peak, bool fadeEnd) {
    float loudest = 0;
    for (float s : samples) {
        loudest = std::max(loudest, std::fabs(s));
    }
    // Silence is left alone to avoid dividing by zero.
    if (loudest > 0) {
        for (float& s : samples) {
            s = static_cast<float>(s / loudest * peak);
        }
    }
    if (fadeEnd) {
        // This is 441 samples, or 20 ms, and the very last one becomes exactly 0.
        std::size_t fade = std::min<std::size_t>(samples.size(), SAMPLE_RATE / 50);
        for (std::size_t i = 0; i < fade; ++i) {
            samples[samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
        }
    }
}

bool WriteWav(const std::string& file, const Samples& samples) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) {
        return false;
    }
    // Shifting out single bytes gives little-endian order on any host.
    auto u32 = [f](std::uint32_t v) {
        unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        std::fwrite(b, 1, 4, f);
    };
    auto u16 = [f](std::uint16_t v) {
        unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
        std::fwrite(b, 1, 2, f);
    };
    std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own first 8 bytes: a 44-byte header minus 8, plus the data.
    u32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(1);
    u32(SAMPLE_RATE);
    u32(SAMPLE_RATE * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(bytes);
    for (float s : samples) {
        // Clamping first keeps the value within 16 bits; 1.0 becomes 32767 and -1.0 becomes
        // -32767.
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(s, -1.0f, 1.0f) * 32767)));
    }
    return std::fclose(f) == 0;
}

} // namespace Oozeway::Synth
