#pragma once
// RecordingAudioBackend: the silent backend. It plays nothing and records every request with the
// time it came (from the clock it is given, normally the engine's real time), so tests can assert
// which music loops and which clips were played, and headless runs stay quiet.

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace ts {

struct AudioEvent {
    enum class Kind { Music, OneShot, Pause, Resume, Stop, Volume };
    Kind kind;
    std::string clip;   // the resource path (Music and OneShot)
    bool loop = false;  // Music: looping rather than once
    float volume = 1;   // OneShot and Volume
    double time = 0;    // seconds, from the clock

    bool operator==(const AudioEvent&) const = default;
};

class RecordingAudioBackend final : public AudioBackend {
public:
    using Clock = std::function<double()>;
    // Without a clock, events are stamped with the current engine's real time (0 without one).
    explicit RecordingAudioBackend(Clock clock = {});

    std::string_view name() const override { return "silent"; }
    bool PlayMusic(const AudioClip& clip, bool loop) override;
    void PauseMusic() override;
    void ResumeMusic() override;
    void StopMusic() override;
    void SetMusicVolume(float volume) override;
    bool PlayOneShot(const AudioClip& clip, float volume) override;

    const std::vector<AudioEvent>& events() const { return events_; }
    void Clear() { events_.clear(); }
    // The resource paths of the one-shots played, in order.
    std::vector<std::string> OneShots() const;

private:
    void Record(AudioEvent event);

    Clock clock_;
    std::vector<AudioEvent> events_;
};

}  // namespace ts
