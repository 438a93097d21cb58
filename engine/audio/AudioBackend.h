#pragma once
// AudioBackend: where sound goes. One music stream at a time (looping or once) and any number of
// one-shot clips over it. The SDL_mixer backend plays through the audio device; the recording
// backend is silent and keeps a log of what it was asked to play, for tests and headless runs.
//
// Clips arrive as resolved files with their resource path; a backend may cache decoded data by
// path. Volumes are 0..1.

#include <filesystem>
#include <string>
#include <string_view>

namespace ts {

struct AudioClip {
    std::string path;            // the resource path, "Sound/ui/button_click"
    std::filesystem::path file;  // the file it resolved to
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // "SDL_mixer" or "silent": for the log.
    virtual std::string_view name() const = 0;

    // Starts `clip` as the music, replacing any music playing. False when it cannot be played.
    virtual bool PlayMusic(const AudioClip& clip, bool loop) = 0;
    virtual void PauseMusic() = 0;
    virtual void ResumeMusic() = 0;
    virtual void StopMusic() = 0;
    virtual void SetMusicVolume(float volume) = 0;
    // Plays `clip` once over whatever is playing. False when it cannot be played.
    virtual bool PlayOneShot(const AudioClip& clip, float volume) = 0;
};

}  // namespace ts
