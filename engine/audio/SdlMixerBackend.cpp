/*
 * Owns an open SDL_mixer device, at most one loaded music stream and a cache of decoded chunks.
 * Open acquires the audio subsystem and then the device, and the destructor gives them back in
 * reverse.
 */
#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/Log.h"

namespace ts {
namespace {

int ToMixVolume(float volume) {
    // Adding 0.5 rounds to nearest: with a maximum of 128, 0.7 gives 89.6 and becomes 90, not 89.
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

Result<std::unique_ptr<SdlMixerBackend>> SdlMixerBackend::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Fail(std::string("audio: ") + SDL_GetError());
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // Copied before the subsystem quits, since later SDL calls may replace the error text.
        std::string reason = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return Fail("audio device: " + reason);
    }
    Mix_AllocateChannels(16);
    return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend());
}

SdlMixerBackend::~SdlMixerBackend() {
    // Channels stop first so none is playing from a chunk as it is freed; music and chunks go
    // before the device closes.
    Mix_HaltChannel(-1);
    StopMusic();
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerBackend::PlayMusic(const AudioClip& clip, bool loop) {
    StopMusic();
    music_ = Mix_LoadMUS(clip.file.string().c_str());
    if (!music_) {
        Log::Warning("audio: cannot read music " + clip.path + ": " + Mix_GetError());
        return false;
    }
    return Mix_PlayMusic(music_, loop ? -1 : 1) == 0;
}

void SdlMixerBackend::PauseMusic() {
    Mix_PauseMusic();
}
void SdlMixerBackend::ResumeMusic() {
    Mix_ResumeMusic();
}

void SdlMixerBackend::StopMusic() {
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
}

void SdlMixerBackend::SetMusicVolume(float volume) {
    Mix_VolumeMusic(ToMixVolume(volume));
}

bool SdlMixerBackend::PlayOneShot(const AudioClip& clip, float volume) {
    // The reference is the map's own slot, so loading through it fills the cache. A failed load
    // erases the slot, and the next request tries the file again.
    Mix_Chunk*& chunk = chunks_[clip.path];
    if (!chunk) {
        chunk = Mix_LoadWAV(clip.file.string().c_str());
        if (!chunk) {
            Log::Warning("audio: cannot read clip " + clip.path + ": " + Mix_GetError());
            chunks_.erase(clip.path);
            return false;
        }
    }
    const int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0) return false;  // every channel busy: the clip is dropped
    // Set on the channel, not the chunk, so overlapping plays of one clip can differ in volume.
    Mix_Volume(channel, ToMixVolume(volume));
    return true;
}

}  // namespace ts
