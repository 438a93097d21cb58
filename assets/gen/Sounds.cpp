/*
 * Builds short sound effects and two looping pieces of music from synthesised notes and noise, and
 * registers them in a Catalog. Each clip function fills a Track with voices placed in seconds,
 * while RenderSong does the same from a Song whose melody is counted in beats. ToWave turns the
 * finished Track into samples scaled to a given peak, so amplitudes inside a clip set only the
 * balance between its voices. MakeSounds drives all of it.
 */
#include <future>
#include <string>
#include <vector>

#include "assets/gen/Generators.h"
#include "assets/gen/Synth.h"

namespace ts::assetgen {
namespace {

// The peak is a fraction of full scale: with 0.6 the loudest sample comes out near 19660 of 32767.
Wave ToWave(const Track& track, double peak) {
    return Wave{kSampleRate, track.Render(peak)};
}

// Times are in seconds and sustain is a level. Decay is a time constant, not a duration, and a
// decay of 0 holds full level whatever the sustain. The release lies inside the note's length, so
// it does not make the note longer.
Envelope Env(double attack, double decay, double sustain, double release) {
    return Envelope{attack, decay, sustain, release};
}

// --- One-shot clips -------------------------------------------------------------------------

Track TileTap() {
    // The track is 10 ms longer than its longest voice. A one-shot track drops what falls past its
    // end, so a longer note also needs a longer track.
    Track t(0.14, false);
    t.Add({0, 0.13, 1180, 640, 0.8, Timbre::Sine, Env(0.002, 0.028, 0, 0.03)});
    t.Add({0, 0.09, 2360, 1300, 0.18, Timbre::Sine, Env(0.001, 0.012, 0, 0.02)});
    t.Noise(0, 0.02, 0.5, 3500, 2500, Env(0.001, 0.004, 0, 0.01), 11);
    return t;
}

Track TileFail() {
    Track t(0.3, false);
    // The two voices lie about a semitone apart and clash: 196 against 208 Hz beats 12 times a
    // second, slowing to 10 as they glide to 170 and 180.
    t.Add({0, 0.28, 196, 170, 0.5, Timbre::Square, Env(0.004, 0.12, 0.2, 0.08)});
    t.Add({0, 0.28, 208, 180, 0.4, Timbre::Square, Env(0.004, 0.12, 0.2, 0.08)});
    return t;
}

// Two short rising beeps: the tray is one tile from full.
Track TrayWarning() {
    Track t(0.36, false);
    t.Add({0, 0.12, MidiToHz(76), 0, 0.45, Timbre::Square, Env(0.003, 0.04, 0.3, 0.04)});
    t.Add({0.17, 0.14, MidiToHz(81), 0, 0.45, Timbre::Square, Env(0.003, 0.04, 0.3, 0.05)});
    return t;
}

Track TileLand() {
    Track t(0.12, false);
    t.Add({0, 0.11, 420, 240, 0.8, Timbre::Soft, Env(0.002, 0.03, 0, 0.03)});
    t.Noise(0, 0.03, 0.3, 1500, 800, Env(0.001, 0.008, 0, 0.01), 5);
    return t;
}

Track TripleClear() {
    Track t(0.75, false);
    const double notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7
    // Notes start 55 ms apart but all end with the track at 0.75 s: the last starts at 0.165 and
    // lasts 0.585.
    for (int i = 0; i < 4; ++i)
        t.Add({i * 0.055, 0.75 - i * 0.055, MidiToHz(notes[i]), 0, 0.45, Timbre::Bell,
               Env(0.002, 0.16, 0, 0.2)});
    t.Noise(0.02, 0.5, 0.25, 9000, 5000, Env(0.01, 0.12, 0, 0.2), 23);
    return t;
}

Track Victory() {
    Track t(2.2, false);
    const double run[] = {72, 76, 79};  // C5 E5 G5
    for (int i = 0; i < 3; ++i) {
        t.Add({i * 0.13, 0.3, MidiToHz(run[i]), 0, 0.35, Timbre::Square, Env(0.004, 0.12, 0.3, 0.08)});
        t.Add({i * 0.13, 0.4, MidiToHz(run[i] + 12), 0, 0.25, Timbre::Bell, Env(0.002, 0.2, 0, 0.1)});
    }
    // The chord enters over the tail of the run and ends at 2.17 s, just inside the 2.2 s track,
    // so its release is heard in full.
    for (double n : {72.0, 76.0, 79.0, 84.0})
        t.Add({0.42, 1.75, MidiToHz(n), 0, 0.3, Timbre::Soft, Env(0.01, 0.6, 0.25, 0.6), 7, 8});
    t.Add({0.42, 1.75, MidiToHz(84), 0, 0.3, Timbre::Bell, Env(0.002, 0.5, 0, 0.6)});
    t.Add({0.42, 1.2, MidiToHz(48), 0, 0.35, Timbre::Pluck, Env(0.003, 0.35, 0, 0.3)});
    t.Noise(0.42, 1.0, 0.15, 10000, 6000, Env(0.01, 0.3, 0, 0.4), 31);
    return t;
}

Track GameOver() {
    Track t(1.9, false);
    const double notes[] = {67, 66, 65};  // G4 F#4 F4, then a long E4
    for (int i = 0; i < 3; ++i)
        t.Add({i * 0.34, 0.34, MidiToHz(notes[i]), 0, 0.4, Timbre::Square, Env(0.01, 0.2, 0.5, 0.06), 0, 10});
    // Enters at 1.02 s, exactly where the three notes of 0.34 s end, and sags by 0.7 of a
    // semitone.
    t.Add({1.02, 0.86, MidiToHz(64), MidiToHz(63.3), 0.42, Timbre::Square, Env(0.01, 0.5, 0.4, 0.4), 0, 35});
    t.Add({1.02, 0.86, MidiToHz(40), 0, 0.3, Timbre::Soft, Env(0.01, 0.4, 0.3, 0.4)});
    return t;
}

// Both frequencies must be above zero, since an end frequency of 0 means a steady note. Decay and
// release scale with the length, so sweeps of different lengths keep much the same shape.
Track Sweep(double from, double to, double length) {
    Track t(length + 0.01, false);
    t.Add({0, length, from, to, 0.6, Timbre::Soft, Env(0.01, length * 0.5, 0.2, length * 0.5)});
    t.Add({0, length, from * 2, to * 2, 0.12, Timbre::Sine, Env(0.01, length * 0.3, 0, length * 0.5)});
    return t;
}

Track ButtonClick() {
    Track t(0.08, false);
    t.Add({0, 0.07, 1500, 1100, 0.7, Timbre::Sine, Env(0.001, 0.015, 0, 0.02)});
    t.Noise(0, 0.012, 0.4, 4000, 3000, Env(0.0005, 0.003, 0, 0.005), 3);
    return t;
}

Track Toggle() {
    Track t(0.12, false);
    t.Add({0, 0.05, MidiToHz(84), 0, 0.5, Timbre::Sine, Env(0.002, 0.02, 0, 0.02)});
    t.Add({0.05, 0.06, MidiToHz(91), 0, 0.5, Timbre::Sine, Env(0.002, 0.02, 0, 0.02)});
    return t;
}

Track Reward() {
    Track t(0.55, false);
    t.Add({0, 0.09, MidiToHz(83), 0, 0.5, Timbre::Square, Env(0.002, 0.06, 0.4, 0.01)});
    // Starts 10 ms before the first note ends, which is exactly that note's release, so the two
    // cross without a gap.
    t.Add({0.08, 0.46, MidiToHz(88), 0, 0.5, Timbre::Square, Env(0.002, 0.15, 0.2, 0.25)});
    t.Add({0.08, 0.46, MidiToHz(100), 0, 0.15, Timbre::Bell, Env(0.002, 0.1, 0, 0.25)});
    return t;
}

Track ShuffleWhoosh() {
    Track t(0.5, false);
    // With decay 0 the noise holds full level between its 0.12 s rise and 0.3 s fade.
    t.Noise(0, 0.48, 0.9, 400, 3000, Env(0.12, 0, 1, 0.3), 41);
    for (int i = 0; i < 5; ++i)
        t.Add(
            {0.05 + i * 0.07, 0.06, MidiToHz(79 + i * 2), 0, 0.15, Timbre::Sine, Env(0.002, 0.02, 0, 0.02)});
    return t;
}

// --- Music loops ------------------------------------------------------------------------------

struct MelodyNote {
    // The start counts from the beginning of the loop, not of the bar: with 0.5 s beats, {5, 1.5,
    // 79} starts at 2.5 s and lasts 0.75 s.
    double beat, beats, midi;
};

// Bars have four beats, so the number of chords sets the length of the loop. Melody notes may come
// in any order, as each is mixed in at its own time.
struct Song {
    double beatSeconds;
    std::vector<std::vector<double>> chords;  // one chord (MIDI notes, root first) per bar
    std::vector<MelodyNote> melody;
    bool arpeggio;  // eighth-note arpeggio and hi-hat (game page)
};

// Every voice ends before the loop point or wraps into the start with a quiet tail; the last
// bar releases early, so the loop starts and ends close to silence and joins without a click.
Track RenderSong(const Song& song) {
    const int bars = static_cast<int>(song.chords.size());
    const double bar = song.beatSeconds * 4, total = bar * bars;
    Track t(total, true);
    for (int b = 0; b < bars; ++b) {
        const bool last = b == bars - 1;
        const double start = b * bar;
        // The bass takes chord[0] as its root, so each bar needs at least one note.
        const auto& chord = song.chords[b];
        // Pad: the chord held through the bar with a slow swell, overlapping into the next bar.
        const double padLength = last ? bar : bar + 0.5;
        // A pad fades out over 0.55 s while the next one swells in over 0.35 s. In the last bar it
        // fades over the final beat instead.
        for (size_t i = 0; i < chord.size(); ++i)
            t.Add({start, padLength, MidiToHz(chord[i]), 0, 0.085, Timbre::Soft,
                   Env(0.35, 0, 1, last ? song.beatSeconds : 0.55), 9, 4});
        // Bass: root on beats 1 and 3 (only beat 1 in the last bar).
        for (int beat = 0; beat < (last ? 1 : 4); beat += 2)
            t.Add({start + beat * song.beatSeconds, song.beatSeconds * 1.9, MidiToHz(chord[0] - 12), 0, 0.26,
                   Timbre::Pluck, Env(0.004, 0.5, 0, 0.15)});
        if (song.arpeggio) {
            // Indexes into the chord, one per eighth note, played an octave up. A chord of three
            // notes has no index 3, so its root two octaves up is used: 48 becomes 72.
            const int order[] = {0, 1, 2, 1, 3, 2, 1, 2};
            // The last bar stops after six eighths, leaving its fourth beat for the tails to fade.
            for (int e = 0; e < (last ? 6 : 8); ++e) {
                const int idx = order[e];
                const double midi = idx < static_cast<int>(chord.size()) ? chord[idx] + 12 : chord[0] + 24;
                t.Add({start + e * song.beatSeconds / 2, song.beatSeconds * 0.9, MidiToHz(midi), 0, 0.09,
                       Timbre::Pluck, Env(0.003, 0.12, 0, 0.1)});
                // Hi-hat on the off-beats. As e stays below 16, b * 16 + e gives each hit its own
                // seed.
                if (e % 2 == 1)
                    t.Noise(start + e * song.beatSeconds / 2, 0.05, 0.05, 9000, 8000,
                            Env(0.001, 0.012, 0, 0.02), static_cast<uint32_t>(b * 16 + e));
            }
        }
    }
    // Two voices per note: a bell that rings 0.25 s past the written length, and a quiet sine that
    // holds for just that length.
    for (const MelodyNote& m : song.melody) {
        const double length = m.beats * song.beatSeconds;
        t.Add({m.beat * song.beatSeconds, length + 0.25, MidiToHz(m.midi), 0, 0.2, Timbre::Bell,
               Env(0.006, 0.45, 0.25, 0.3), 0, 6});
        t.Add({m.beat * song.beatSeconds, length, MidiToHz(m.midi), 0, 0.07, Timbre::Sine,
               Env(0.03, 0, 1, 0.15)});
    }
    // Runs after the voices are in, because it echoes what the track holds at that moment. At 0.5
    // s per beat the delay is 0.375 s.
    t.Echo(song.beatSeconds * 0.75, 0.3, 0.6);
    return t;
}

Song HomeSong() {
    Song s;
    s.beatSeconds = 2.75 / 4;  // 8 bars, 22 s
    s.arpeggio = false;
    const std::vector<double> C = {48, 55, 60, 64}, Am = {45, 52, 57, 60}, F = {41, 48, 57, 60},
                              G = {43, 50, 55, 59}, Em = {40, 47, 55, 59};
    s.chords = {C, Am, F, G, C, Em, F, G};
    s.melody = {
        {0, 1, 76},  {1, 1, 79},  {2, 1.5, 84}, {3.5, 0.5, 83}, {4, 1.5, 81},  {5.5, 0.5, 79},
        {6, 2, 76},  {8, 1, 77},  {9, 1, 81},   {10, 1, 84},    {11, 1, 81},   {12, 3, 79},
        {16, 1, 76}, {17, 1, 79}, {18, 1, 84},  {19, 1, 88},    {20, 1.5, 86}, {21.5, 0.5, 84},
        {22, 2, 83}, {24, 1, 81}, {25, 1, 84},  {26, 1, 83},    {27, 1, 81},   {28, 2, 79},
    };
    return s;
}

Song GameSong() {
    Song s;
    s.beatSeconds = 0.5;  // 120 BPM, 12 bars, 24 s
    s.arpeggio = true;
    const std::vector<double> C = {48, 55, 60, 64}, G = {43, 50, 55, 59}, Am = {45, 52, 57, 60},
                              F = {41, 48, 57, 60};
    s.chords = {C, G, Am, F, C, G, Am, F, C, G, Am, F};
    // Fills the first 12 beats of a 16-beat section; the fourth bar is left to the endings below.
    const std::vector<MelodyNote> phrase = {
        {0, 0.5, 67},   {0.5, 0.5, 72}, {1, 1, 76},    {2, 0.5, 74},    {2.5, 0.5, 72}, {3, 1, 74},
        {4, 0.5, 71},   {4.5, 0.5, 74}, {5, 1.5, 79},  {6.5, 0.5, 77},  {7, 1, 74},     {8, 0.5, 72},
        {8.5, 0.5, 76}, {9, 1, 81},     {10, 0.5, 79}, {10.5, 0.5, 76}, {11, 1, 72},
    };
    for (int repeat = 0; repeat < 3; ++repeat)
        for (MelodyNote m : phrase) {
            // m is a copy, so the phrase stays unshifted for the next repeat; the copies start at
            // beats 0, 16 and 32.
            m.beat += repeat * 16;
            s.melody.push_back(m);
        }
    // Bar 4 and 8 answer the phrase; bar 12 lands on the tonic and rests.
    const std::vector<MelodyNote> endings = {
        {12, 1, 69}, {13, 1, 72}, {14, 1.5, 77}, {15.5, 0.5, 76}, {28, 1, 81},
        {29, 1, 79}, {30, 1, 77}, {31, 1, 76},   {44, 2.5, 72},
    };
    s.melody.insert(s.melody.end(), endings.begin(), endings.end());
    return s;
}

}  // namespace

void MakeSounds(Catalog& catalog) {
    catalog.AddSound("Sound/game/tile_tap", ToWave(TileTap(), 0.6), false);
    catalog.AddSound("Sound/game/tile_fail", ToWave(TileFail(), 0.55), false);
    catalog.AddSound("Sound/game/tile_land", ToWave(TileLand(), 0.5), false);
    catalog.AddSound("Sound/game/tray_warning", ToWave(TrayWarning(), 0.5), false);
    catalog.AddSound("Sound/game/triple_clear", ToWave(TripleClear(), 0.7), false);
    catalog.AddSound("Sound/game/victory", ToWave(Victory(), 0.75), false);
    catalog.AddSound("Sound/game/game_over", ToWave(GameOver(), 0.7), false);
    catalog.AddSound("Sound/game/shuffle", ToWave(ShuffleWhoosh(), 0.6), false);
    catalog.AddSound("Sound/ui/button_click", ToWave(ButtonClick(), 0.5), false);
    catalog.AddSound("Sound/ui/dialog_open", ToWave(Sweep(520, 1040, 0.16), 0.5), false);
    catalog.AddSound("Sound/ui/dialog_close", ToWave(Sweep(900, 450, 0.14), 0.5), false);
    catalog.AddSound("Sound/ui/toggle", ToWave(Toggle(), 0.45), false);
    catalog.AddSound("Sound/ui/reward", ToWave(Reward(), 0.6), false);
    // The two loops take most of the run; render them side by side.
    auto home = std::async(std::launch::async, [] { return ToWave(RenderSong(HomeSong()), 0.7); });
    // The tasks share no mutable data: each builds its own song and track, and only the calling
    // thread touches the catalog.
    auto game = std::async(std::launch::async, [] { return ToWave(RenderSong(GameSong()), 0.7); });
    // get waits for its task and rethrows an exception from it, so home is added first even if
    // game finishes sooner.
    catalog.AddSound("Sound/music/home", home.get(), true);
    catalog.AddSound("Sound/music/game", game.get(), true);
}

}  // namespace ts::assetgen
