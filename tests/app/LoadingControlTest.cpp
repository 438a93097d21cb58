// The loading screen on its own: one run at a time, the speed ramp of a held run, release and
// re-hold, and callbacks that run once.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AppTestScene.h"

namespace ts::test {
namespace {

using ::testing::ElementsAre;

class LoadingControlTest : public ::testing::Test, public AppFixture {
protected:
    void SetUp() override { Build(); }
    LoadingControl& loading() { return *scene.loading; }
    float speed() { return loading().animator->speed(); }
    // Frames until the held run's speed reaches `target`.
    int FramesUntilSpeed(float target) {
        for (int i = 1; i <= 200; ++i) {
            driver.Step();
            if (speed() == target) return i;
        }
        return -1;
    }
};

TEST_F(LoadingControlTest, OneRunAtATimeAndEachCallbackOnce) {
    std::vector<std::string> calls;
    EXPECT_TRUE(loading().StartLoading([&] { calls.push_back("covered"); }, [&] { calls.push_back("end"); }));
    EXPECT_TRUE(loading().OnRunning);
    EXPECT_FALSE(loading().StartLoading([&] { calls.push_back("second covered"); }, nullptr));
    EXPECT_FALSE(loading().StartLoadingAndWait([&] { calls.push_back("second covered"); }, nullptr));
    driver.Step(100);
    EXPECT_THAT(calls, ElementsAre("covered", "end"));
    EXPECT_FALSE(loading().OnRunning);
    EXPECT_FALSE(loading().gameObject()->activeSelf());
    loading().OnAnimatRunInMid();  // a stray mark: the callbacks are gone
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_TRUE(loading().StartLoading(nullptr, nullptr)) << "free again";
}

TEST_F(LoadingControlTest, AHeldRunSlowsToAHaltAndSpeedsUpWhenReleased) {
    ASSERT_TRUE(loading().StartLoadingAndWait(nullptr, nullptr));
    EXPECT_TRUE(loading().wait);
    EXPECT_TRUE(loading().startWithWait);
    while (!loading().OnCheckProgress) driver.Step();
    EXPECT_EQ(speed(), 1.0f) << "full speed up to the mark";
    EXPECT_NEAR(FramesUntilSpeed(0.0f), 34, 1) << "0.03 a frame";
    EXPECT_TRUE(loading().startWithWait) << "still held at the covered moment";
    driver.Step(300);
    EXPECT_TRUE(loading().OnRunning) << "held for good";

    loading().DontWait();
    EXPECT_FALSE(loading().startWithWait) << "released while slowed";
    EXPECT_NEAR(FramesUntilSpeed(1.0f), 34, 1);

    // Held again on the way out, then resumed.
    ASSERT_TRUE(loading().OnRunning);
    loading().PauseRunning();
    driver.Step(3);
    EXPECT_LT(speed(), 1.0f);
    loading().ResumeRunning();
    EXPECT_FALSE(loading().wait);
    driver.Step(200);
    EXPECT_FALSE(loading().OnRunning);
}

TEST_F(LoadingControlTest, AWaitingRunReleasedBeforeItsMarkNeverHolds) {
    ASSERT_TRUE(loading().StartLoadingAndWait(nullptr, nullptr));
    loading().DontWait();  // the level's information came at once
    EXPECT_TRUE(loading().startWithWait) << "still at full speed";
    int frames = 0;
    while (loading().OnRunning && frames < 200) {
        driver.Step();
        ++frames;
        EXPECT_EQ(speed(), 1.0f);
    }
    EXPECT_NEAR(frames, 72, 1);
    EXPECT_FALSE(loading().startWithWait);
}

}  // namespace
}  // namespace ts::test
