// Writes the game's sounds as 44.1 kHz 16-bit mono WAV files into the folder given:
//   win.wav        a short brass fanfare for a won stage
//   positive.wav   a rising three-note chime for a gate that adds points
//   negative.wav   a falling buzz for a gate that takes points away
//   ouch.wav       a short low thud for a hit
//   snap.wav       a camera shutter click for the photo
//   Music/title.wav  a gentle four-bar loop for the title screen
// Everything is synthesised from fixed numbers (the noise from a fixed seed), so every build
// writes the same bytes.

#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = std::numbers::pi;

using Buffer = std::vector<double>;

Buffer Silence(double seconds) {
    return Buffer(static_cast<std::size_t>(seconds * kRate), 0.0);
}

double NoteHz(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// A small deterministic noise source.
struct Noise {
    std::uint32_t state = 0x9E3779B9u;
    double Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
    }
};

// Attack and release ramps keep every sound free of clicks at its edges.
double Edge(double t, double length, double attack, double release) {
    double g = 1.0;
    if (t < attack) g = t / attack;
    if (t > length - release) g = std::min(g, std::max(0.0, (length - t) / release));
    return g;
}

// A bell-like tone: a few inharmonic partials, each decaying at its own rate.
void AddBell(Buffer& out, double start, double hz, double length, double gain) {
    const double partials[][3] = {
        {1.0, 1.0, 3.0}, {2.0, 0.45, 5.0}, {3.01, 0.2, 8.0}, {4.2, 0.1, 12.0}};
    const std::size_t first = static_cast<std::size_t>(start * kRate);
    const std::size_t count = static_cast<std::size_t>(length * kRate);
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0.0;
        for (const auto& p : partials)
            v += p[1] * std::exp(-p[2] * t) * std::sin(2 * kPi * hz * p[0] * t);
        out[first + i] += gain * v * Edge(t, length, 0.004, 0.05);
    }
}

// A soft brass voice: a band-limited sawtooth (a few harmonics) with slow vibrato and a swell.
void AddBrass(Buffer& out, double start, double hz, double length, double gain) {
    const std::size_t first = static_cast<std::size_t>(start * kRate);
    const std::size_t count = static_cast<std::size_t>(length * kRate);
    double phase = 0.0;
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double vibrato = 1.0 + 0.004 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t * 4);
        phase += 2 * kPi * hz * vibrato / kRate;
        double v = 0.0;
        for (int h = 1; h <= 8; ++h) v += std::sin(phase * h) / h * std::exp(-0.15 * h);
        const double swell = 0.75 + 0.25 * std::min(1.0, t / 0.08);
        out[first + i] += gain * v * swell * Edge(t, length, 0.02, 0.12);
    }
}

// One-pole low-pass, to take the edge off buzzes and noise.
void LowPass(Buffer& b, double cutoffHz) {
    const double a = 1.0 - std::exp(-2 * kPi * cutoffHz / kRate);
    double y = 0.0;
    for (double& x : b) x = y += a * (x - y);
}

void HighPass(Buffer& b, double cutoffHz) {
    const double a = std::exp(-2 * kPi * cutoffHz / kRate);
    double prevX = 0.0, y = 0.0;
    for (double& x : b) {
        y = a * (y + x - prevX);
        prevX = x;
        x = y;
    }
}

Buffer Positive() {
    Buffer b = Silence(0.6);
    // C6, E6, G6 in quick succession.
    AddBell(b, 0.00, NoteHz(3 + 12), 0.45, 0.35);
    AddBell(b, 0.07, NoteHz(7 + 12), 0.45, 0.35);
    AddBell(b, 0.14, NoteHz(10 + 12), 0.46, 0.40);
    return b;
}

Buffer Negative() {
    Buffer b = Silence(0.45);
    double phase = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double hz = 330.0 * std::pow(0.45, t / 0.45);  // sliding down about an octave
        phase += hz / kRate;
        const double saw = 2.0 * (phase - std::floor(phase)) - 1.0;
        const double square = std::sin(2 * kPi * phase) > 0 ? 0.5 : -0.5;
        b[i] = (0.6 * saw + 0.4 * square) * Edge(t, 0.45, 0.01, 0.12);
    }
    LowPass(b, 1800.0);
    return b;
}

Buffer Ouch() {
    Buffer b = Silence(0.28);
    Noise noise;
    double phase = 0.0;
    Buffer hit = Silence(0.28);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double hz = 55.0 + 70.0 * std::exp(-t * 25.0);  // a drum-like drop in pitch
        phase += 2 * kPi * hz / kRate;
        b[i] = std::sin(phase) * std::exp(-t * 14.0) * Edge(t, 0.28, 0.002, 0.05);
        hit[i] = noise.Next() * std::exp(-t * 60.0);
    }
    LowPass(hit, 900.0);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] += 0.8 * hit[i];
    return b;
}

Buffer Snap() {
    Buffer b = Silence(0.18);
    Noise noise;
    // The shutter opens and closes: two short bright clicks with a little body.
    for (double at : {0.0, 0.075}) {
        const std::size_t first = static_cast<std::size_t>(at * kRate);
        for (std::size_t i = 0; i < static_cast<std::size_t>(0.05 * kRate); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double click = noise.Next() * std::exp(-t * 220.0);
            const double body = std::sin(2 * kPi * 1900.0 * t) * std::exp(-t * 90.0) * 0.4;
            if (first + i < b.size()) b[first + i] += (click + body) * (at == 0.0 ? 1.0 : 0.7);
        }
    }
    HighPass(b, 700.0);
    return b;
}

Buffer Win() {
    Buffer b = Silence(1.9);
    // G4 G4 G4 C5 ... then a held C major chord.
    const struct {
        double at, length;
        int note;
    } notes[] = {{0.00, 0.14, -2}, {0.16, 0.14, -2}, {0.32, 0.14, -2},
                 {0.48, 0.42, 3},  {0.92, 0.16, 7},  {1.10, 0.78, 10}};
    for (const auto& n : notes) AddBrass(b, n.at, NoteHz(n.note), n.length, 0.30);
    AddBrass(b, 1.10, NoteHz(3), 0.78, 0.18);
    AddBrass(b, 1.10, NoteHz(7), 0.78, 0.16);
    AddBell(b, 1.10, NoteHz(22), 0.7, 0.08);  // a sparkle on top
    LowPass(b, 5000.0);
    return b;
}

Buffer TitleLoop() {
    // Four bars at 100 beats a minute: soft bells over a plucked bass, C - Am - F - G. The
    // loop's length is a whole number of beats, and every note ends inside it, so it joins up.
    constexpr double beat = 0.6;
    Buffer b = Silence(16 * beat);
    const int chords[4][3] = {{3, 7, 10}, {0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}};
    const int bass[4] = {-21, -24, -28, -26};
    for (int bar = 0; bar < 4; ++bar) {
        for (int step = 0; step < 8; ++step) {
            const double at = (bar * 4 + step * 0.5) * beat;
            const int note = chords[bar][step % 3] + (step >= 4 ? 12 : 0);
            AddBell(b, at, NoteHz(note), std::min(1.1, 16 * beat - at), 0.10);
        }
        AddBell(b, bar * 4 * beat, NoteHz(bass[bar] + 12), 4 * beat, 0.22);
        AddBell(b, (bar * 4 + 2) * beat, NoteHz(bass[bar] + 12), 2 * beat, 0.16);
    }
    LowPass(b, 4000.0);
    return b;
}

// Normalises to `peak` and ramps the first half millisecond and last two, so no sound starts
// or ends with a step (a loop keeps its ends as they are, to join up).
void Write(const std::filesystem::path& file, Buffer b, double peak, bool loop = false) {
    if (!loop) {
        const double length = static_cast<double>(b.size()) / kRate;
        for (std::size_t i = 0; i < b.size(); ++i)
            b[i] *= Edge(static_cast<double>(i) / kRate, length, 0.0005, 0.002);
    }
    double max = 0.0;
    for (double v : b) max = std::max(max, std::abs(v));
    const double scale = max > 0 ? peak / max : 0.0;
    std::vector<std::int16_t> pcm(b.size());
    for (std::size_t i = 0; i < b.size(); ++i)
        pcm[i] =
            static_cast<std::int16_t>(std::lround(std::clamp(b[i] * scale, -1.0, 1.0) * 32767));
    std::filesystem::create_directories(file.parent_path());
    engine::AudioClip(file.stem().string(), std::move(pcm), 1, kRate).SaveWav(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: flexrun_sounds OUTPUT_DIR\n");
        return 2;
    }
    try {
        const std::filesystem::path dir = argv[1];
        Write(dir / "win.wav", Win(), 0.8);
        Write(dir / "positive.wav", Positive(), 0.7);
        Write(dir / "negative.wav", Negative(), 0.6);
        Write(dir / "ouch.wav", Ouch(), 0.8);
        Write(dir / "snap.wav", Snap(), 0.6);
        Write(dir / "Music" / "title.wav", TitleLoop(), 0.5, true);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "flexrun_sounds: %s\n", e.what());
        return 1;
    }
    return 0;
}
