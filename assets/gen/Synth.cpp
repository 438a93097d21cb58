/*
 * Mixes notes and filtered noise into a buffer of doubles and converts it to 16-bit samples. Add
 * and Noise compute a voice sample by sample, shape it with EnvelopeAt and sum it in through
 * Accumulate, which decides what happens past the end. Echo works on the mix so far, so it belongs
 * after the voices. Render comes last and scales the result without changing the track.
 */
#include "assets/gen/Synth.h"

#include <algorithm>
#include <cmath>

namespace ts::assetgen {

// Note 69 is 440 Hz and 12 notes double it, so 81 gives 880. Fractions give pitches between
// semitones.
double MidiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

Track::Track(double seconds, bool loop)
    : samples_(static_cast<size_t>(std::llround(seconds * kSampleRate)), 0.0), loop_(loop) {}

// A one-shot drops sound past its end, while a loop wraps it to the start. The wrap divides by the
// track's length, so a loop needs at least one sample.
void Track::Accumulate(size_t index, double value) {
    if (index < samples_.size())
        samples_[index] += value;
    else if (loop_)
        samples_[index % samples_.size()] += value;
}

namespace {

double EnvelopeAt(const Envelope& env, double t, double length) {
    double level;
    if (t < env.attack) {
        // Raised-cosine attack: starts and arrives with zero slope, so no click.
        level = 0.5 - 0.5 * std::cos(M_PI * t / env.attack);
    } else {
        const double since = t - env.attack;
        // Falls from 1, where the attack ends, towards sustain: with decay 0.028 and sustain 0 the
        // level is about 0.37 after 0.028 s.
        level = env.decay > 0 ? env.sustain + (1 - env.sustain) * std::exp(-since / env.decay) : 1.0;
    }
    const double untilEnd = length - t;
    // Multiplies the level, so it also works while the decay is still running: 0.015 s before the
    // end, a 0.03 s release halves it.
    if (untilEnd < env.release) level *= std::max(0.0, untilEnd / env.release);
    return level;
}

// sin(2π x) from a table with linear interpolation: far cheaper than std::sin, and the error
// (below 1e-6) is inaudible in 16-bit output.
class SineTable {
public:
    static constexpr int kSize = 4096;
    SineTable() {
        // The extra entry at kSize lets the interpolation read table_[i + 1] in the last interval.
        for (int i = 0; i <= kSize; ++i) table_[i] = std::sin(2 * M_PI * i / kSize);
    }
    double operator()(double cycles) const {
        const double x = (cycles - std::floor(cycles)) * kSize;
        const int i = static_cast<int>(x);
        const double f = x - i;
        return table_[i] + (table_[i + 1] - table_[i]) * f;
    }

private:
    double table_[kSize + 1];
};

const SineTable kSin;

// One sample of a waveform; `phase` in cycles.
double Wave(Timbre timbre, double phase, double t, double freq) {
    switch (timbre) {
        case Timbre::Sine:
            return kSin(phase);
        case Timbre::Soft:
            return kSin(phase) + 0.22 * kSin(2 * phase) + 0.08 * kSin(3 * phase);
        case Timbre::Square:
            return kSin(phase) + kSin(3 * phase) / 4.5 + kSin(5 * phase) / 12 + kSin(7 * phase) / 28;
        // The modulation depth falls from 2.5 towards 0.3, bright at the strike and mellow after.
        // Dividing by 2π turns radians into cycles.
        case Timbre::Bell: {
            const double index = 2.2 * std::exp(-t * 5.0) + 0.3;
            return kSin(phase + index / (2 * M_PI) * kSin(3.5 * phase));
        }
        // The depth falls faster than in Bell, and what remains shrinks above 200 Hz: 0.15 at 200,
        // 0.075 at 400.
        case Timbre::Pluck: {
            const double index = 3.0 * std::exp(-t * 18.0) + 0.15 * std::min(1.0, 200.0 / freq);
            return kSin(phase + index / (2 * M_PI) * kSin(phase));
        }
    }
    return 0;
}

}  // namespace

void Track::Add(const Note& note) {
    const size_t first = static_cast<size_t>(std::llround(note.start * kSampleRate));
    const size_t count = static_cast<size_t>(std::llround(note.length * kSampleRate));
    const double detuneRatio = std::pow(2.0, note.detune / 1200.0);
    // Glide as a per-sample ratio; vibrato of a few cents is linear enough as 1 + depth × sin.
    const double glideStep =
        note.freqEnd > 0 ? std::pow(note.freqEnd / note.freq, 1.0 / (note.length * kSampleRate)) : 1.0;
    // Converts cents to a relative depth: 10 cents give about 0.0058.
    const double vibratoDepth = note.vibrato * std::log(2.0) / 1200.0;
    double phase = 0, phase2 = 0.25, base = note.freq;
    for (size_t i = 0; i < count; ++i, base *= glideStep) {
        const double t = double(i) / kSampleRate;
        double freq = base;
        if (vibratoDepth > 0) freq *= 1 + vibratoDepth * std::sin(2 * M_PI * 5.5 * t);
        double v = Wave(note.timbre, phase, t, freq);
        if (note.detune != 0) v = 0.5 * (v + Wave(note.timbre, phase2, t, freq * detuneRatio));
        // Phase is summed step by step, not computed as freq times t, so glide and vibrato bend
        // the pitch without jumps.
        phase += freq / kSampleRate;
        phase -= std::floor(phase);
        phase2 += freq * detuneRatio / kSampleRate;
        phase2 -= std::floor(phase2);
        Accumulate(first + i, v * note.amp * EnvelopeAt(note.env, t, note.length));
    }
}

void Track::Noise(double start, double length, double amp, double fromHz, double toHz, Envelope env,
                  uint32_t seed) {
    const size_t first = static_cast<size_t>(std::llround(start * kSampleRate));
    const size_t count = static_cast<size_t>(std::llround(length * kSampleRate));
    uint32_t state = seed;
    double low = 0, band = 0;
    for (size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits map to -1 up to just below 1. The same seed gives the same noise on each
        // run.
        const double white = (state >> 8) / double(1 << 24) * 2 - 1;
        const double t = double(i) / kSampleRate;
        const double centre = fromHz * std::pow(toHz / fromHz, t / length);
        // Chamberlin state-variable filter, band-pass output.
        const double f = 2 * std::sin(M_PI * std::min(centre, kSampleRate / 6.0) / kSampleRate);
        const double q = 0.7;
        low += f * band;
        const double high = white - low - q * band;
        band += f * high;
        Accumulate(first + i, band * amp * EnvelopeAt(env, t, length));
    }
}

void Track::Echo(double delaySeconds, double feedback, double mix) {
    const size_t n = samples_.size();
    const size_t delay = static_cast<size_t>(std::llround(delaySeconds * kSampleRate));
    // A zero delay would make each sample feed itself, and n - delay below needs a delay shorter
    // than the track.
    if (delay == 0 || delay >= n) return;
    std::vector<double> wet(n, 0.0);
    // On a loop, two passes let the echo of the end reach the start; the leftover of the
    // first pass has decayed to feedback^(n / delay) by then.
    const int passes = loop_ ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (size_t i = 0; i < n; ++i) {
            // wet[i] = feedback × (dry + wet) one delay earlier: the sum of all later echoes.
            size_t from;
            if (i >= delay)
                from = i - delay;
            else if (loop_)
                from = i + n - delay;
            else
                continue;
            // Going upwards, wet[from] already holds the earlier echoes. With feedback 0.3 and mix
            // 0.6 they return at 0.18, then 0.054.
            wet[i] = feedback * (samples_[from] + wet[from]);
        }
    }
    for (size_t i = 0; i < n; ++i) samples_[i] += wet[i] * mix;
}

std::vector<int16_t> Track::Render(double peak) const {
    // The tiny floor avoids a division by zero, so a silent track stays silent.
    double top = 1e-9;
    for (double s : samples_) top = std::max(top, std::abs(s));
    const double scale = peak / top;
    std::vector<int16_t> out(samples_.size());
    for (size_t i = 0; i < samples_.size(); ++i) {
        const double v = std::clamp(samples_[i] * scale, -1.0, 1.0);
        out[i] = static_cast<int16_t>(std::lround(v * 32767));
    }
    return out;
}

}  // namespace ts::assetgen
