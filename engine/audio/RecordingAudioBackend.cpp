/*
 * Answers backend calls by appending an AudioEvent and reporting success, so the caller's state
 * moves on as if sound were playing. The public methods fill in the fields their kind uses, Record
 * adds the time, and the list stays in call order.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include "engine/core/Engine.h"

namespace ts {

RecordingAudioBackend::RecordingAudioBackend(Clock clock) : clock_(std::move(clock)) {
    // Calling an empty std::function would throw, so a default is put in. It looks up the engine
    // at every event, which lets the backend be built before one exists.
    if (!clock_)
        clock_ = [] {
            Engine* engine = Engine::Current();
            return engine ? static_cast<double>(engine->time().realtimeSinceStartup()) : 0.0;
        };
}

void RecordingAudioBackend::Record(AudioEvent event) {
    event.time = clock_();
    events_.push_back(std::move(event));
}

bool RecordingAudioBackend::PlayMusic(const AudioClip& clip, bool loop) {
    Record({AudioEvent::Kind::Music, clip.path, loop});
    return true;
}

void RecordingAudioBackend::PauseMusic() {
    Record({AudioEvent::Kind::Pause, {}});
}
void RecordingAudioBackend::ResumeMusic() {
    Record({AudioEvent::Kind::Resume, {}});
}
void RecordingAudioBackend::StopMusic() {
    Record({AudioEvent::Kind::Stop, {}});
}

void RecordingAudioBackend::SetMusicVolume(float volume) {
    Record({AudioEvent::Kind::Volume, {}, false, volume});
}

bool RecordingAudioBackend::PlayOneShot(const AudioClip& clip, float volume) {
    Record({AudioEvent::Kind::OneShot, clip.path, false, volume});
    return true;
}

std::vector<std::string> RecordingAudioBackend::OneShots() const {
    std::vector<std::string> paths;
    for (const AudioEvent& e : events_)
        if (e.kind == AudioEvent::Kind::OneShot) paths.push_back(e.clip);
    return paths;
}

}  // namespace ts
