#pragma once
// A small additive/FM synthesiser for the game's sound effects and music loops. Everything is
// computed in floating point into a buffer of samples in [-1, 1]; a loop buffer wraps: a note
// that runs past its end continues at its start, so the loop point is seamless.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ts::assetgen {

constexpr int kSampleRate = 44100;

double MidiToHz(double note);

// Attack, hold at full level, then an exponential decay; a release ramps to zero at the end.
struct Envelope {
    double attack = 0.005;
    double decay = 0.3;     // time constant of the decay after the attack (seconds); 0 = none
    double sustain = 0.0;   // level the decay settles to
    double release = 0.05;  // linear fade to zero at the end of the note
};

enum class Timbre {
    Sine,    // pure tone
    Soft,    // sine with a few weak harmonics (pads, bass)
    Square,  // soft square: odd harmonics, rolled off
    Bell,    // FM bell, bright attack mellowing out
    Pluck,   // FM with a fast-decaying index (arpeggios, plucked bass)
};

struct Note {
    double start = 0;     // seconds
    double length = 0.2;  // seconds, including the release
    double freq = 440;
    double freqEnd = 0;  // > 0: glide exponentially to this frequency over the note
    double amp = 0.5;
    Timbre timbre = Timbre::Sine;
    Envelope env;
    double detune = 0;   // cents of a second, detuned copy (0: none)
    double vibrato = 0;  // depth in cents (5.5 Hz)
};

class Track {
public:
    // `loop`: notes past the end wrap around to the start.
    Track(double seconds, bool loop);

    void Add(const Note& note);
    // Filtered noise: a burst whose band-pass centre glides from `fromHz` to `toHz`.
    void Noise(double start, double length, double amp, double fromHz, double toHz, Envelope env,
               uint32_t seed);
    // A feedback echo; on a loop the echo tail wraps round like the notes.
    void Echo(double delaySeconds, double feedback, double mix);

    // Scales to the given peak and converts to 16-bit samples.
    std::vector<int16_t> Render(double peak) const;
    size_t Size() const { return samples_.size(); }

private:
    void Accumulate(size_t index, double value);

    std::vector<double> samples_;
    bool loop_;
};

}  // namespace ts::assetgen
