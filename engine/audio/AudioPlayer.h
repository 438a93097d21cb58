#pragma once
// AudioPlayer: the game's music player and one-shot clips, by resource path.
//
//     AudioPlayer& audio = AudioPlayer::Shared();
//     audio.PlayMusic("Sound/music/home");        // loops; the same path again changes nothing
//     audio.PlayOneShot("Sound/ui/button_click");
//     audio.SetMusicMuted(true);                  // keeps the loop going, silent
//
// Music. One looping clip at a time: PlayMusic with another path changes the clip, with the
// playing one does nothing (so a page can ask for its music every time it opens). Pause/Resume
// keep the position; Stop forgets the clip. Volume and mute are separate, so unmuting restores
// the chosen volume; muted music keeps playing at volume 0, so it is in step when unmuted.
//
// One-shots. Played over the music; muted effects are not played at all. A resource path
// resolves to "<folder>/<path>.wav" (or .ogg) in the resource folders, once per path; a path
// without a file is logged once and ignored.
//
// Backend. OpenBackend picks SDL_mixer when an audio device opens and the silent recording
// backend otherwise (or when asked for), and says which in the log.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/platform/Environment.h"

namespace ts {

class AudioPlayer {
public:
    AudioPlayer(std::unique_ptr<AudioBackend> backend, std::vector<std::filesystem::path> folders);

    // The process's player: made on first use with OpenBackend and the resource folders.
    static AudioPlayer& Shared();
    // Replaces the shared player (start-up, tests). Returns the new one.
    static AudioPlayer& InstallShared(std::unique_ptr<AudioPlayer> player);

    // SDL_mixer on the default device, or the silent backend when `silent` is set, when
    // $TILESTACK_AUDIO is "silent", or when no device opens.
    static std::unique_ptr<AudioBackend> OpenBackend(const Environment& env, bool silent = false);

    AudioBackend& backend() const { return *backend_; }

    void PlayMusic(std::string_view path);
    void PauseMusic();
    void ResumeMusic();
    void StopMusic();
    const std::string& music() const { return music_; }  // "" when none
    bool musicPaused() const { return paused_; }

    void SetMusicVolume(float volume);  // 0..1
    float musicVolume() const { return musicVolume_; }
    void SetMusicMuted(bool muted);
    bool musicMuted() const { return musicMuted_; }

    void PlayOneShot(std::string_view path, float volume = 1.0f);
    void SetEffectsMuted(bool muted) { effectsMuted_ = muted; }
    bool effectsMuted() const { return effectsMuted_; }

    // The file of a sound's resource path, or empty.
    std::filesystem::path FindClip(std::string_view path);

private:
    void ApplyMusicVolume();

    std::unique_ptr<AudioBackend> backend_;
    std::vector<std::filesystem::path> folders_;
    std::unordered_map<std::string, std::filesystem::path> files_;  // resolved paths ("" = missing)
    std::string music_;
    bool paused_ = false;
    float musicVolume_ = 1.0f;
    bool musicMuted_ = false;
    bool effectsMuted_ = false;
};

}  // namespace ts
