#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Oozeway::Synth {

/// Mono samples in -1..1 at SAMPLE_RATE.
using Samples = std::vector<float>;
inline constexpr int SAMPLE_RATE = 22050;

enum class Wave { Sine, Triangle, Square, Saw, Noise };

/// A note: wave, start and length in seconds, frequency (with an optional slide to `frequencyEnd`),
/// loudness and an attack / release envelope.
struct Note {
    Wave wave = Wave::Sine;
    double start = 0;
    double length = 0.2;
    double frequency = 440;
    double frequencyEnd = 0; // 0: no slide
    double volume = 0.5;
    double attack = 0.005;
    double release = 0.08;
    double vibrato = 0; // depth in semitones, at 6 Hz
};

/// Mixes notes into a buffer `seconds` long.
Samples Render(const std::vector<Note>& notes, double seconds);
/// Adds a soft echo (delay in seconds, feedback 0..1).
void Echo(Samples& samples, double delay, double feedback, bool wrap = false);
/// Scales so that the loudest sample is `peak`, and fades the last milliseconds to silence.
void Normalize(Samples& samples, double peak, bool fadeEnd = true);
/// The frequency of a MIDI note number (69 = A4).
double Midi(int note);
/// Writes 16-bit mono PCM WAV.
bool WriteWav(const std::string& file, const Samples& samples);

} // namespace Oozeway::Synth
