// Toast timing on the simulated clock and the single loading overlay.

#include "UiKitFixture.h"
#include "engine/graphics/Text.h"
#include "ui/PopupAnimations.h"
#include "ui/Toast.h"

namespace ts::testuikit {
namespace {

using ToastTest = UiKitTest;
using LoadingTest = UiKitTest;

// The time at which the toast started to close, stepping frame by frame.
double ClosingTime(HeadlessDriver& driver, Toast* toast, double limit = 10.0) {
    // The limit counts from this call, so a toast that never closes ends the loop after ten
    // simulated seconds instead of hanging the test.
    const double start = driver.engine().time().timeExact();
    while (!toast->isClosing() && driver.engine().time().timeExact() - start < limit) driver.Step();
    // A point on the engine's clock, not a duration; callers subtract their own starting time.
    return driver.engine().time().timeExact();
}

TEST_F(ToastTest, ClosesALittleAfterItsIntervalThenGoes) {
    const double shown = engine_.time().timeExact();
    Toast* toast = Toast::Show("Copied", "DialogCanvas");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->text->GetText(), "Copied");
    Ref<GameObject> object = toast->gameObject();
    const double closing = ClosingTime(driver_, toast);
    EXPECT_GT(closing - shown, 2.0);
    // Allows two and a half frames of delay, so the close must start between 2.0 and about 2.042 s
    // after the call.
    EXPECT_LT(closing - shown, 2.0 + 2.5 / 60.0);
    EXPECT_TRUE(object) << "still there during the close animation";
    Seconds(kToastCloseSeconds + 0.05);
    EXPECT_FALSE(object);
}

TEST_F(ToastTest, ToastsAreNotQueuedAndEachKeepsItsOwnTimer) {
    Toast* first = Toast::Show("one", "DialogCanvas");
    Seconds(1.0);
    Toast* second = Toast::Show("two", "DialogCanvas");
    EXPECT_EQ(dialogHost_->GetChild(1), second->gameObject()) << "the later toast lies on top";
    // The first toast must be measured first, as the clock only runs forward. It closes at about 2
    // s and the second, shown at 1 s, at about 3 s, so the difference is 1 s give or take a frame
    // and a half.
    const double a = ClosingTime(driver_, first);
    const double b = ClosingTime(driver_, second);
    EXPECT_NEAR(b - a, 1.0, 1.5 / 60.0);
}

TEST_F(ToastTest, LongerIntervalAndTimeScale) {
    Toast* toast = Toast::Show("Check your inbox", 5.0f, "DialogCanvas");
    Seconds(4.8);
    EXPECT_FALSE(toast->isClosing());
    engine_.time().SetTimeScale(0.5f);  // game time: the toast waits on the scaled clock
    Seconds(0.3);                       // 0.15 s of game time
    // 4.8 + 0.15 makes 4.95 s of game time, still short of the 5 s interval. On an unscaled clock
    // it would be 5.1 s and the toast would be closing.
    EXPECT_FALSE(toast->isClosing());
    Seconds(0.2);
    // Another 0.1 s of game time brings it to 5.05 s, just past the interval.
    EXPECT_TRUE(toast->isClosing());
}

TEST_F(ToastTest, GrowsWithItsTextUpToTheWidestToast) {
    Toast* small = Toast::Show("Hi", "DialogCanvas");
    // One unbroken word of 300 letters, so wrapping cannot rely on spaces.
    Toast* large = Toast::Show(std::string(300, 'w'), "DialogCanvas");
    // The sizes are read only after a frame, when the layout has taken in the new texts.
    Frame();
    const Vector2 a = small->transform()->size();
    const Vector2 b = large->transform()->size();
    EXPECT_LT(a.x, 400.0f);
    EXPECT_FLOAT_EQ(b.x, Toast::kMaxWidth);
    EXPECT_GT(b.y, a.y) << "a long message wraps onto more lines";
}

TEST_F(LoadingTest, OneOverlayHowEverOftenShownAndOneHideRemovesIt) {
    Loading* first = Loading::Show("LoadingCanvas");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Loading::Show("LoadingCanvas"), first);
    EXPECT_EQ(loadingHost_->childCount(), 1u);
    Ref<GameObject> object = first->gameObject();
    Ref<Loading> firstRef = first;
    Loading::Hide();
    // Hide clears the current overlay at once, while the object itself is checked for only after
    // the next frame.
    EXPECT_EQ(Loading::Current(), nullptr);
    Frame();
    EXPECT_FALSE(object);
    EXPECT_EQ(loadingHost_->childCount(), 0u);
    Loading::Hide();  // nothing there: nothing happens

    Loading* again = Loading::Show("LoadingCanvas");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->gameObject()->activeInHierarchy());
    // The old reference stays empty, so the overlay shown again is a new one and not the hidden
    // one revived.
    EXPECT_FALSE(firstRef);
}

TEST_F(LoadingTest, HideThenShowInOneFrameLeavesAnOverlay) {
    Loading::Show("LoadingCanvas");
    Frame();
    Loading::Hide();
    // Whether this is the old overlay or a new one is left open. Whichever Show returned must be
    // the current one and still be active after the frame in which the hidden one would go.
    Loading* shown = Loading::Show("LoadingCanvas");
    Frame();
    ASSERT_NE(Loading::Current(), nullptr);
    EXPECT_EQ(Loading::Current(), shown);
    EXPECT_TRUE(shown->gameObject()->activeInHierarchy());
}

TEST_F(LoadingTest, MovesToTheHostAskedForAndStaysOnTop) {
    Loading* overlay = Loading::Show("DialogCanvas");
    EXPECT_EQ(overlay->gameObject()->parent(), dialogHost_);
    // The same pointer comes back: asking for another host moves the overlay and does not build a
    // second one.
    EXPECT_EQ(Loading::Show("LoadingCanvas"), overlay);
    EXPECT_EQ(overlay->gameObject()->parent(), loadingHost_);
    Toast::Show("under it", "LoadingCanvas");
    // The toast was added after the overlay and so lies over it. Showing the overlay again, even
    // in the host it is already in, must make it the last child once more.
    Loading::Show("LoadingCanvas");
    EXPECT_EQ(loadingHost_->GetChild(loadingHost_->childCount() - 1), overlay->gameObject());
}

}  // namespace
}  // namespace ts::testuikit
