// The background music player over an audio backend's music stream: resume after a pause, a new
// clip from its beginning, a stop when the player goes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/MusicPlayer.h"

namespace ts::test {
namespace {

using ::testing::ElementsAre;

struct StreamLog {
    std::vector<std::string> calls;
    bool startSucceeds = true;
    MusicStream Stream() {
        return {.start =
                    [this](const std::string& clip) {
                        calls.push_back("start " + clip);
                        return startSucceeds;
                    },
                .pause = [this] { calls.push_back("pause"); },
                .resume = [this] { calls.push_back("resume"); },
                .stop = [this] { calls.push_back("stop"); }};
    }
};

TEST(StreamMusicPlayerTest, DrivesTheStreamAsTheRoutesUseIt) {
    StreamLog log;
    {
        StreamMusicPlayer player(log.Stream());
        player.Play();  // no clip yet
        player.SetClip("Sound/music/home");
        player.Play();
        player.Play();  // already playing
        // Home -> game: pause, new clip, play.
        player.Pause();
        player.SetClip("Sound/music/game");
        player.Play();
        // A pause and a resume in the level (the revive panel, for one).
        player.Pause();
        player.Pause();
        player.Play();
        EXPECT_TRUE(player.isPlaying());
        // Game -> home with the music switched off: pause, new clip, no play.
        player.Pause();
        player.SetClip("Sound/music/home");
        player.SetClip("Sound/music/home");
        EXPECT_FALSE(player.isPlaying());
        player.Play();
    }
    EXPECT_THAT(log.calls, ElementsAre("start Sound/music/home", "pause", "stop", "start Sound/music/game",
                                       "pause", "resume", "pause", "stop", "start Sound/music/home", "stop"));
}

TEST(StreamMusicPlayerTest, AClipThatCannotStartIsTriedAgainOnTheNextPlay) {
    StreamLog log;
    log.startSucceeds = false;
    StreamMusicPlayer player(log.Stream());
    player.SetClip("Sound/music/home");
    player.Play();
    EXPECT_FALSE(player.isPlaying());
    player.Pause();  // nothing to pause
    log.startSucceeds = true;
    player.Play();
    EXPECT_TRUE(player.isPlaying());
    EXPECT_THAT(log.calls, ElementsAre("start Sound/music/home", "start Sound/music/home"));
}

}  // namespace
}  // namespace ts::test
