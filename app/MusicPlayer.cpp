/*
 * Picks the engine's player or a silent one, and maps play, pause and clip changes onto a stream
 * through three states.
 */
#include "app/MusicPlayer.h"

#include "engine/core/Engine.h"

namespace ts {

std::unique_ptr<MusicPlayer> MusicPlayer::Create(const Engine& engine) {
    if (const auto* factory = engine.services().Find<MusicPlayerFactory>(); factory && factory->make)
        if (auto player = factory->make()) return player;
    return std::make_unique<SilentMusicPlayer>();
}

StreamMusicPlayer::~StreamMusicPlayer() {
    if (state_ != State::Stopped && stream_.stop) stream_.stop();
}

void StreamMusicPlayer::SetClip(const std::string& clip) {
    // Setting the same clip again changes nothing, so music that is playing or paused keeps its
    // position.
    if (clip == clip_) return;
    if (state_ != State::Stopped && stream_.stop) stream_.stop();
    state_ = State::Stopped;
    clip_ = clip;
}

void StreamMusicPlayer::Play() {
    switch (state_) {
        case State::Playing:
            return;
        case State::Paused:
            if (stream_.resume) stream_.resume();
            state_ = State::Playing;
            return;
        case State::Stopped:
            if (clip_.empty() || !stream_.start) return;
            // A failed start leaves the state Stopped, so the next Play tries again.
            if (stream_.start(clip_)) state_ = State::Playing;
            return;
    }
}

void StreamMusicPlayer::Pause() {
    if (state_ != State::Playing) return;
    if (stream_.pause) stream_.pause();
    state_ = State::Paused;
}

}  // namespace ts
