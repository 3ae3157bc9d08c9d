/*
 * Synthesizes sound effects and music loops and writes each as a WAV file into the directory given
 * on the command line. A table pairs each file name with a function that builds its sound on
 * demand, so one clip at a time is held in memory. These functions lay out notes by start time and
 * pass them to one of two helpers: one for loops, whose end must run into their start, and one for
 * one-shot effects, which fade out. Both mix the notes first, then add echo, then set the level,
 * because echo changes the peak.
 */
#include "tools/synth/synth.h"

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace Oozeway::Synth;

namespace {

/// A looping tune: chords as bass and arpeggio, a melody on top, `bars` bars of 4 beats.
Samples Tune(const std::vector<std::vector<int>>& chords, const std::vector<int>& melody, double bpm,
             Wave lead) {
    const double beat = 60.0 / bpm;
    std::vector<Note> notes;
    double bar = 4 * beat;
    for (std::size_t c = 0; c < chords.size(); ++c) {
        double t0 = static_cast<double>(c) * bar;
        const auto& chord = chords[c];
        for (int b = 0; b < 4; ++b) {
            // The bass repeats the chord's first note an octave down on each beat. Chords need at
            // least three notes, since the arpeggio below indexes 0 to 2.
            notes.push_back(
                {Wave::Triangle, t0 + b * beat, beat * 0.7, Midi(chord[0] - 12), 0, 0.45, 0.01, 0.08});
        }
        for (int s = 0; s < 8; ++s) {
            // The steps cycle through the three chord notes, and steps 3 and 7 jump up an octave.
            // For 60, 64, 67 this gives 60, 64, 67, 72, 64, 67, 60, 76, and the note itself is
            // then raised by another 12.
            int pitch = chord[static_cast<std::size_t>(s % 3)] + (s % 4 == 3 ? 12 : 0);
            notes.push_back(
                {Wave::Sine, t0 + s * beat / 2, beat * 0.35, Midi(pitch + 12), 0, 0.16, 0.005, 0.1});
        }
        // A soft shaker on the off-beats.
        for (int b = 0; b < 4; ++b) {
            // Render ignores pitch for noise, so the 1000 does not affect the sound.
            notes.push_back({Wave::Noise, t0 + b * beat + beat / 2, 0.03, 1000, 0, 0.05, 0.002, 0.03});
        }
    }
    // A melody entry lasts half a beat, so 8 chords need 64 entries to be filled. Entries past the
    // last chord start outside the buffer and are dropped by Render.
    for (std::size_t i = 0; i < melody.size(); ++i) {
        // Zero is a rest that still takes up its half beat.
        if (melody[i] > 0) {
            notes.push_back({lead, static_cast<double>(i) * beat / 2, beat * 0.45, Midi(melody[i]), 0, 0.3,
                             0.01, 0.12, 0.1});
        }
    }
    Samples s = Render(notes, static_cast<double>(chords.size()) * bar);
    // Wrapping puts the echoes of the last notes at the start of the buffer, so the echo carries
    // on across the loop point.
    Echo(s, beat * 0.75, 0.22, true);
    // An end fade would be heard as a dip at every repeat, so it is turned off.
    Normalize(s, 0.6, false);
    return s;
}

// Builds a one-shot clip. `seconds` must cover start, length and release of the last note, or
// Render cuts it short; an `echo` of 0 leaves the notes dry.
Samples Effect(std::vector<Note> notes, double seconds, double echo = 0) {
    Samples s = Render(notes, seconds);
    if (echo > 0) {
        Echo(s, echo, 0.3);
    }
    Normalize(s, 0.8);
    return s;
}

// The first string becomes the file name, without its extension. Nothing is rendered until main
// calls the function beside it.
std::vector<std::pair<std::string, std::function<Samples()>>> Clips() {
    return {
        {"level_music",
         [] {
             // C - Am - F - G, twice, with a bouncy pentatonic melody.
             std::vector<std::vector<int>> chords{{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62},
                                                  {60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
             std::vector<int> melody{72, 0, 76, 79, 76, 0, 74, 72, 69, 0, 72, 76, 74, 0, 72, 0,
                                     69, 0, 72, 74, 76, 0, 74, 72, 71, 0, 74, 0,  79, 0, 0,  0,
                                     72, 0, 76, 79, 81, 0, 79, 76, 76, 0, 74, 72, 69, 0, 72, 0,
                                     77, 0, 76, 74, 72, 0, 69, 0,  74, 0, 71, 0,  72, 0, 0,  0};
             return Tune(chords, melody, 116, Wave::Triangle);
         }},
        {"map_music",
         [] {
             // F - C - Dm - Bb, a gentler stroll.
             std::vector<std::vector<int>> chords{{53, 57, 60}, {48, 52, 55}, {50, 53, 57}, {46, 50, 53},
                                                  {53, 57, 60}, {48, 52, 55}, {50, 53, 57}, {48, 52, 55}};
             // The second pass closes on C instead of Bb, which leads back to F when the loop
             // restarts. At 96 bpm a bar is 2.5 s, so the eight bars last 20 s.
             std::vector<int> melody{69, 0, 0,  72, 74, 0, 72, 0,  67, 0, 0,  69, 72, 0, 0, 0,
                                     65, 0, 69, 0,  74, 0, 72, 69, 70, 0, 69, 0,  65, 0, 0, 0,
                                     69, 0, 0,  72, 77, 0, 76, 0,  72, 0, 0,  74, 76, 0, 0, 0,
                                     74, 0, 72, 0,  69, 0, 65, 0,  67, 0, 0,  0,  65, 0, 0, 0};
             return Tune(chords, melody, 96, Wave::Sine);
         }},
        {"stop",
         [] {
             return Effect({{Wave::Sine, 0, 0.09, 520, 260, 0.8, 0.003, 0.05},
                            {Wave::Noise, 0, 0.04, 1, 0, 0.15, 0.002, 0.03}},
                           0.18);
         }},
        {"gate",
         [] {
             return Effect({{Wave::Sine, 0, 0.12, 300, 600, 0.7, 0.005, 0.05},
                            {Wave::Triangle, 0.1, 0.12, Midi(84), 0, 0.5, 0.003, 0.15},
                            {Wave::Triangle, 0.18, 0.16, Midi(88), 0, 0.45, 0.003, 0.2}},
                           0.55, 0.09);
         }},
        {"die",
         [] {
             return Effect({{Wave::Square, 0, 0.5, 420, 110, 0.45, 0.005, 0.15, 0.8},
                            {Wave::Noise, 0, 0.08, 1, 0, 0.2, 0.002, 0.05}},
                           0.75);
         }},
        {"falling",
         [] {
             return Effect({{Wave::Sine, 0, 0.95, 1200, 160, 0.7, 0.01, 0.1, 0.3}}, 1.1, 0.12);
         }},
        {"teleport_enter",
         [] {
             std::vector<Note> n{{Wave::Sine, 0, 0.55, 300, 1400, 0.5, 0.02, 0.1, 0.4}};
             // Six notes climb in whole tones from 79 to 89 over the slide. The last one ends at
             // 0.3 + 0.06 + 0.08 = 0.44 s, well inside the clip.
             for (int i = 0; i < 6; ++i) {
                 n.push_back({Wave::Triangle, 0.06 * i, 0.06, Midi(79 + 2 * i), 0, 0.25, 0.002, 0.08});
             }
             return Effect(n, 0.75, 0.07);
         }},
        {"teleport_exit",
         [] {
             std::vector<Note> n{{Wave::Sine, 0, 0.55, 1400, 300, 0.5, 0.02, 0.1, 0.4}};
             // The same steps run downwards here, 89 to 79, to mirror teleport_enter.
             for (int i = 0; i < 6; ++i) {
                 n.push_back({Wave::Triangle, 0.06 * i, 0.06, Midi(89 - 2 * i), 0, 0.25, 0.002, 0.08});
             }
             return Effect(n, 0.75, 0.07);
         }},
        {"win",
         [] {
             std::vector<Note> n;
             const int run[] = {72, 76, 79, 84};
             for (int i = 0; i < 4; ++i) {
                 n.push_back({Wave::Triangle, 0.12 * i, 0.12, Midi(run[i]), 0, 0.5, 0.005, 0.1});
             }
             // The run ends at 0.48 s, then its four notes sound together from 0.5 s. With length
             // and release they fill the clip exactly to 1.5 s.
             for (int p : {72, 76, 79, 84}) {
                 n.push_back({Wave::Triangle, 0.5, 0.6, Midi(p), 0, 0.3, 0.01, 0.4, 0.15});
             }
             return Effect(n, 1.5, 0.11);
         }},
        {"lose",
         [] {
             std::vector<Note> n;
             const int run[] = {67, 66, 65, 64};
             for (int i = 0; i < 4; ++i) {
                 // The fourth note is held longer and wavers by half a semitone.
                 n.push_back({Wave::Triangle, 0.25 * i, i == 3 ? 0.6 : 0.22, Midi(run[i]), 0, 0.5, 0.01, 0.2,
                              i == 3 ? 0.5 : 0});
             }
             return Effect(n, 1.6, 0.13);
         }},
        {"star",
         [] {
             return Effect({{Wave::Sine, 0, 0.1, Midi(88), 0, 0.5, 0.002, 0.2},
                            {Wave::Sine, 0.07, 0.18, Midi(95), 0, 0.45, 0.002, 0.25},
                            {Wave::Triangle, 0.07, 0.1, Midi(100), 0, 0.15, 0.002, 0.2}},
                           0.5, 0.08);
         }},
        {"tap",
         [] {
             return Effect({{Wave::Sine, 0, 0.03, 900, 600, 0.8, 0.001, 0.03}}, 0.08);
         }},
        {"undo1",
         [] {
             return Effect({{Wave::Triangle, 0, 0.08, Midi(76), 0, 0.5, 0.002, 0.06},
                            {Wave::Triangle, 0.08, 0.1, Midi(71), 0, 0.5, 0.002, 0.08}},
                           0.3);
         }},
        {"undo2",
         [] {
             return Effect({{Wave::Sine, 0, 0.18, 700, 350, 0.6, 0.005, 0.08}}, 0.3);
         }},
    };
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: oozeway-synth OUTPUT_DIRECTORY\n");
        return 2;
    }
    std::string dir = argv[1];
    for (const auto& [name, make] : Clips()) {
        std::string file = dir + "/" + name + ".wav";
        Samples s = make();
        // The first failure ends the run; files written before it stay in place.
        if (!WriteWav(file, s)) {
            std::fprintf(stderr, "oozeway-synth: cannot write %s\n", file.c_str());
            return 1;
        }
        std::printf("%s  %.2f s\n", file.c_str(), static_cast<double>(s.size()) / SAMPLE_RATE);
    }
    return 0;
}
