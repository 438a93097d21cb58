#pragma once
// MusicPlayer: the background music player of the main scene, as GameControl drives it (the
// audio source on the controller's object): one clip at a time, looping, paused and played again.
//
// The program installs the factory that makes players over its audio backend as a service of
// its engine (MusicPlayerFactory); without one, a silent player keeps the state and plays
// nothing. Tests install a recording one the same way.

#include <functional>
#include <memory>
#include <string>

namespace ts {

class Engine;

class MusicPlayer {
public:
    virtual ~MusicPlayer() = default;

    // The clip (a sound resource path, "Sound/music/home") that Play starts; changing it stops
    // the clip that was set before.
    virtual void SetClip(const std::string& clip) = 0;
    // Plays the clip, from where it was paused when it is the same clip, else from its start.
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual const std::string& clip() const = 0;
    virtual bool isPlaying() const = 0;

    // A player from the engine's MusicPlayerFactory, or a silent one.
    static std::unique_ptr<MusicPlayer> Create(const Engine& engine);
};

// The service that makes the players of an engine.
struct MusicPlayerFactory {
    std::function<std::unique_ptr<MusicPlayer>()> make;
};

// The music stream of an audio backend (one looping stream at a time), as StreamMusicPlayer
// drives it. The program binds it to its backend:
//     MusicStream{.start = [&](const std::string& clip) { return backend.PlayMusic(Resolve(clip), true); },
//                 .pause = [&] { backend.PauseMusic(); }, .resume = [&] { backend.ResumeMusic(); },
//                 .stop = [&] { backend.StopMusic(); }}
struct MusicStream {
    std::function<bool(const std::string& clip)> start;  // the clip from its beginning, looping
    std::function<void()> pause;
    std::function<void()> resume;
    std::function<void()> stop;
};

// A player over a music stream: Play after Pause resumes the same clip where it was, a new clip
// starts from its beginning, and the player stops its stream when it goes (with its scene).
class StreamMusicPlayer final : public MusicPlayer {
public:
    explicit StreamMusicPlayer(MusicStream stream) : stream_(std::move(stream)) {}
    ~StreamMusicPlayer() override;

    void SetClip(const std::string& clip) override;
    void Play() override;
    void Pause() override;
    const std::string& clip() const override { return clip_; }
    bool isPlaying() const override { return state_ == State::Playing; }

private:
    enum class State { Stopped, Playing, Paused };
    MusicStream stream_;
    std::string clip_;
    State state_ = State::Stopped;
};

// Plays nothing; keeps the clip and the playing flag.
class SilentMusicPlayer final : public MusicPlayer {
public:
    void SetClip(const std::string& clip) override {
        if (clip != clip_) playing_ = false;
        clip_ = clip;
    }
    void Play() override { playing_ = !clip_.empty(); }
    void Pause() override { playing_ = false; }
    const std::string& clip() const override { return clip_; }
    bool isPlaying() const override { return playing_; }

private:
    std::string clip_;
    bool playing_ = false;
};

}  // namespace ts
