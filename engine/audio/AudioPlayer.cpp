/*
 * Maps resource paths to files and keeps the music state in front of a backend that is handed
 * ready clips. PlayMusic and PlayOneShot both go through FindClip, which caches hits and misses
 * alike, and reach the backend with a file that was found. PlayMusic records a clip as current
 * once the backend has accepted it. The shared player sits in one slot that Shared fills on first
 * use and InstallShared overwrites.
 */
#include "engine/audio/AudioPlayer.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/platform/Folders.h"

namespace fs = std::filesystem;

namespace ts {
namespace {

std::unique_ptr<AudioPlayer>& SharedSlot() {
    static std::unique_ptr<AudioPlayer> player;
    return player;
}

// Whole components are compared, so "ui/../x" is refused while "ui/a..b" passes. A backslash is
// refused anywhere because Windows would read it as a separator.
bool IsSafeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos)
        return false;
    for (const auto& part : fs::path(path))
        if (part == ".." || part == ".") return false;
    return true;
}

}  // namespace

AudioPlayer::AudioPlayer(std::unique_ptr<AudioBackend> backend, std::vector<fs::path> folders)
    : backend_(std::move(backend)), folders_(std::move(folders)) {}

AudioPlayer& AudioPlayer::Shared() {
    auto& slot = SharedSlot();
    if (!slot) {
        const Environment env = Environment::System();
        slot = std::make_unique<AudioPlayer>(OpenBackend(env), DefaultResourceFolders(env));
    }
    return *slot;
}

AudioPlayer& AudioPlayer::InstallShared(std::unique_ptr<AudioPlayer> player) {
    // The assignment destroys the previous player, so a reference obtained earlier from Shared
    // must not be used after this.
    SharedSlot() = std::move(player);
    return *SharedSlot();
}

std::unique_ptr<AudioBackend> AudioPlayer::OpenBackend(const Environment& env, bool silent) {
    if (silent || env.Get("TILESTACK_AUDIO").value_or("") == "silent") {
        Log::Info("audio: silent backend");
        return std::make_unique<RecordingAudioBackend>();
    }
    auto mixer = SdlMixerBackend::Open();
    if (!mixer) {
        // A missing device is not an error for the caller, who gets a usable backend either way.
        Log::Info(mixer.error() + "; using the silent backend");
        return std::make_unique<RecordingAudioBackend>();
    }
    Log::Info("audio: SDL_mixer on the default device");
    return std::move(*mixer);
}

fs::path AudioPlayer::FindClip(std::string_view path) {
    // A miss is cached as an empty path, so asking again neither searches the disk nor repeats the
    // warning.
    if (auto it = files_.find(std::string(path)); it != files_.end()) return it->second;
    fs::path found;
    if (IsSafeRelative(path)) {
        std::error_code ec;
        // Folder order is the priority. With folders A and B, "x" is tried as A/x.wav, A/x.ogg,
        // B/x.wav, B/x.ogg.
        for (const fs::path& folder : folders_) {
            for (const char* ext : {".wav", ".ogg"}) {
                fs::path file = folder / fs::path(path);
                // Appending keeps dots in the name: "v1.2" becomes "v1.2.wav", where replacing the
                // extension would give "v1.wav".
                file += ext;
                // The error_code overload makes an unreadable folder count as no match instead of
                // throwing.
                if (fs::is_regular_file(file, ec)) {
                    found = file;
                    break;
                }
            }
            if (!found.empty()) break;
        }
    }
    if (found.empty()) Log::Warning("audio: no sound \"" + std::string(path) + "\"");
    files_.emplace(std::string(path), found);
    return found;
}

void AudioPlayer::PlayMusic(std::string_view path) {
    if (path == music_) {
        if (paused_) ResumeMusic();
        return;
    }
    const fs::path file = FindClip(path);
    if (file.empty()) return;
    if (!backend_->PlayMusic({std::string(path), file}, true)) return;
    music_ = path;
    paused_ = false;
}

void AudioPlayer::PauseMusic() {
    if (music_.empty() || paused_) return;
    backend_->PauseMusic();
    paused_ = true;
}

void AudioPlayer::ResumeMusic() {
    if (music_.empty() || !paused_) return;
    backend_->ResumeMusic();
    paused_ = false;
}

void AudioPlayer::StopMusic() {
    if (music_.empty()) return;
    backend_->StopMusic();
    music_.clear();
    paused_ = false;
}

void AudioPlayer::SetMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    ApplyMusicVolume();
}

void AudioPlayer::SetMusicMuted(bool muted) {
    if (muted == musicMuted_) return;
    musicMuted_ = muted;
    ApplyMusicVolume();
}

void AudioPlayer::ApplyMusicVolume() {
    // Setting 0.5 while muted stores 0.5 but sends 0; unmuting then sends the stored 0.5.
    backend_->SetMusicVolume(musicMuted_ ? 0.0f : musicVolume_);
}

void AudioPlayer::PlayOneShot(std::string_view path, float volume) {
    // Tested before the lookup, so a muted effect causes no file search and no warning.
    if (effectsMuted_) return;
    const fs::path file = FindClip(path);
    if (file.empty()) return;
    backend_->PlayOneShot({std::string(path), file}, std::clamp(volume, 0.0f, 1.0f));
}

}  // namespace ts
