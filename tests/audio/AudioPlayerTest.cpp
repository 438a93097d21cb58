// The music player and one-shot clips over the recording backend.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioPlayer.h"
#include "engine/audio/RecordingAudioBackend.h"

namespace fs = std::filesystem;

namespace ts {
namespace {

using Kind = AudioEvent::Kind;

// The recording backend stands in for a real device, so a test checks a list of events rather than
// sound. Time moves only when a test assigns now_, because the backend reads its clock through the
// lambda given in SetUp. That makes the times in the events exact.
class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder,
        // and the removal below clears what an earlier run with the same id left behind.
        folder_ = fs::path(::testing::TempDir()) / ("audio-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        for (const char* path :
             {"Sound/music/home", "Sound/music/game", "Sound/ui/button_click", "Sound/game/tile_tap"}) {
            fs::path file = folder_ / (std::string(path) + ".wav");
            fs::create_directories(file.parent_path());
            // Four bytes are no playable sound. The tests on this fixture need the files to be
            // found, not decoded.
            std::ofstream(file) << "RIFF";
        }
        auto backend = std::make_unique<RecordingAudioBackend>([this] { return now_; });
        // The raw pointer has to be taken before the move, since backend is null afterwards. The
        // player owns the object, so recorder_ is valid only as long as player_ lives.
        recorder_ = backend.get();
        player_ = std::make_unique<AudioPlayer>(std::move(backend), std::vector<fs::path>{folder_});
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
    double now_ = 0;
    RecordingAudioBackend* recorder_ = nullptr;
    std::unique_ptr<AudioPlayer> player_;
};

// Ten player calls leave five events. The repeated play, the second pause, the missing clip and
// the resume after a stop add none.
TEST_F(AudioPlayerTest, MusicLoopsChangeOnlyWhenTheClipChanges) {
    player_->PlayMusic("Sound/music/home");
    now_ = 1.5;
    player_->PlayMusic("Sound/music/home");  // already playing: nothing
    player_->PauseMusic();
    player_->PauseMusic();
    now_ = 2;
    player_->PlayMusic("Sound/music/home");  // asking again resumes
    now_ = 3;
    player_->PlayMusic("Sound/music/game");
    player_->PlayMusic("Sound/music/missing");  // logged, the game music goes on
    EXPECT_EQ(player_->music(), "Sound/music/game");
    player_->StopMusic();
    player_->ResumeMusic();  // nothing to resume
    EXPECT_EQ(player_->music(), "");

    // The last number in each row is now_ at the moment of the call, so the resume carries 2 and
    // both the game music and the stop carry 3.
    const std::vector<AudioEvent> expected = {
        {Kind::Music, "Sound/music/home", true, 1, 0},
        {Kind::Pause, "", false, 1, 1.5},
        {Kind::Resume, "", false, 1, 2},
        {Kind::Music, "Sound/music/game", true, 1, 3},
        {Kind::Stop, "", false, 1, 3},
    };
    EXPECT_EQ(recorder_->events(), expected);
}

TEST_F(AudioPlayerTest, OneShotsPlayOverTheMusicAndMutesAreSeparate) {
    player_->PlayMusic("Sound/music/home");
    player_->PlayOneShot("Sound/ui/button_click");
    player_->PlayOneShot("Sound/game/tile_tap", 0.5f);
    player_->PlayOneShot("Sound/game/none");
    player_->PlayOneShot("../Sound/ui/button_click");  // never outside the resource folders
    player_->SetEffectsMuted(true);
    player_->PlayOneShot("Sound/ui/button_click");
    player_->SetEffectsMuted(false);
    player_->PlayOneShot("Sound/ui/button_click");
    // Six requests leave three entries: the missing clip, the path that climbs out with ".." and
    // the click made while effects are muted are dropped, not queued for later.
    EXPECT_EQ(recorder_->OneShots(), (std::vector<std::string>{"Sound/ui/button_click", "Sound/game/tile_tap",
                                                               "Sound/ui/button_click"}));
    // Event 0 is the music and event 1 the click, so the tile tap with its half volume is event 2.
    EXPECT_FLOAT_EQ(recorder_->events()[2].volume, 0.5f);

    // Drops the music and clip events, so that the loop below can insist on finding volume events
    // alone.
    recorder_->Clear();
    player_->SetMusicVolume(0.6f);
    player_->SetMusicMuted(true);
    player_->SetMusicMuted(true);
    player_->SetMusicVolume(0.8f);  // remembered while muted
    player_->SetMusicMuted(false);
    std::vector<float> volumes;
    for (const AudioEvent& e : recorder_->events()) {
        ASSERT_EQ(e.kind, Kind::Volume);
        volumes.push_back(e.volume);
    }
    // Five calls give four events. Both values sent under mute are 0, and the 0.8 set meanwhile
    // reaches the backend only on unmuting.
    EXPECT_EQ(volumes, (std::vector<float>{0.6f, 0.0f, 0.0f, 0.8f}));
    EXPECT_EQ(player_->music(), "Sound/music/home");  // muting never stops the loop
}

TEST(AudioBackendTest, SilentWhenAskedOrWithoutADevice) {
    // The wish for silence comes from the map passed in, so this half needs no change to the
    // process environment.
    auto silent = AudioPlayer::OpenBackend(Environment::FromMap({{"TILESTACK_AUDIO", "silent"}}));
    EXPECT_EQ(silent->name(), "silent");
    // With the dummy driver SDL opens no real device; either way a backend comes back.
    setenv("SDL_AUDIODRIVER", "disk_none", 1);
    // The empty map asks for nothing, so "silent" here is the fallback and not a setting.
    auto chosen = AudioPlayer::OpenBackend(Environment::FromMap({}));
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->name(), "silent");
}

TEST(AudioBackendTest, MixerPlaysTheGeneratedSoundsOnSdlsDummyDevice) {
    const fs::path resources = fs::path(TILESTACK_BUILD_DIR) / "assets" / "Resources";
    // The sounds are made by the build. Without them the test is skipped rather than failed.
    if (!fs::exists(resources / "Sound/ui/button_click.wav")) GTEST_SKIP() << "no generated sounds";
    // SDL takes its driver from the process environment, so this must come before OpenBackend. The
    // final 1 overwrites a value set earlier, such as the one from the test above.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioPlayer player(AudioPlayer::OpenBackend(Environment::FromMap({})), {resources});
    ASSERT_EQ(player.backend().name(), "SDL_mixer");
    AudioClip click{"Sound/ui/button_click", player.FindClip("Sound/ui/button_click")};
    EXPECT_TRUE(player.backend().PlayOneShot(click, 1.0f));
    EXPECT_TRUE(player.backend().PlayOneShot(click, 0.5f));  // decoded once, played again
    AudioClip music{"Sound/music/home", player.FindClip("Sound/music/home")};
    EXPECT_TRUE(player.backend().PlayMusic(music, true));
    // The path is built by hand instead of through FindClip, so the backend itself has to report
    // the file it cannot load.
    AudioClip broken{"Sound/none", resources / "Sound/none.wav"};
    EXPECT_FALSE(player.backend().PlayOneShot(broken, 1.0f));
}

}  // namespace
}  // namespace ts
