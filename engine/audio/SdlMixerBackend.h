#pragma once
// SdlMixerBackend: sound through SDL_mixer on the default audio device. Music is streamed from
// its file (Mix_Music); one-shot clips are decoded once and kept by resource path (Mix_Chunk),
// each played on a free channel.

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/Result.h"
#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace ts {

class SdlMixerBackend final : public AudioBackend {
public:
    // Opens the audio device; fails with SDL's reason when there is none.
    static Result<std::unique_ptr<SdlMixerBackend>> Open();
    ~SdlMixerBackend() override;

    std::string_view name() const override { return "SDL_mixer"; }
    bool PlayMusic(const AudioClip& clip, bool loop) override;
    void PauseMusic() override;
    void ResumeMusic() override;
    void StopMusic() override;
    void SetMusicVolume(float volume) override;
    bool PlayOneShot(const AudioClip& clip, float volume) override;

private:
    SdlMixerBackend() = default;

    Mix_Music* music_ = nullptr;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace ts
