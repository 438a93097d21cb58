// The two tickers on the simulated clock, built from their shared templates: when the vertical
// one rolls and which texts it shows, what hiding, an empty adapter and a new screen size do to
// it; how far and how fast the marquee runs, and how it stops.

#include <string>
#include <vector>

#include "UiKitFixture.h"
#include "engine/graphics/Text.h"
#include "engine/resources/Resources.h"
#include "ui/HorizontalScrollTextView.h"
#include "ui/VerticalScrollTextView.h"

namespace ts::testuikit {
namespace {

using ::testing::ElementsAre;

// Drives both tickers with fixed 0.02 s frames and measures when they move, how far, and which
// texts they ask their adapter for. The vertical ticker alternates between a pause and a roll:
// UntilRoll steps through the first and UntilRest through the second, and both return the
// simulated time spent. A roll moves a two-line container up by one line, then puts it back with
// the next text on top. The marquee tests build on this fixture and follow the label's local x
// through a pass.
class ScrollTextViewTest : public UiKitTest {
protected:
    ScrollTextViewTest() { driver_.SetFrameSeconds(0.02); }

    // The ticker's window at the top of the screen, 900 × 64 canvas units.
    VerticalScrollTextView* MakeVertical() {
        GameObject* root = Resources::Instantiate("Prefer/Base/VerticalScrollText", canvasObject_);
        EXPECT_NE(root, nullptr);
        if (!root) return nullptr;
        RectTransform* rt = root->transform();
        // Anchored to the top edge, 200 units below it, so a change of screen height moves the
        // window in world space.
        rt->SetAnchors({0.5f, 1}, {0.5f, 1});
        rt->SetAnchoredPosition({0, -200});
        return root->GetComponent<VerticalScrollTextView>();
    }

    // Steps until the ticker starts a roll; the simulated time it waited, or -1 after `limit`.
    double UntilRoll(VerticalScrollTextView* view, double limit = 10) {
        // Real time rather than game time, so the measured wait doesn't depend on the time scale.
        // A ticker that is already rolling gives 0.
        const double start = engine_.time().realtimeExact();
        while (!view->isRolling()) {
            // The -1 lies far from any expected wait, so a ticker that never rolls fails the
            // caller's check instead of hanging the test.
            if (engine_.time().realtimeExact() - start > limit) return -1;
            Frame();
        }
        return engine_.time().realtimeExact() - start;
    }
    double UntilRest(VerticalScrollTextView* view) {
        // This wait also ends after 10 s, and the time returned then misses what the caller
        // expects.
        const double start = engine_.time().realtimeExact();
        while (view->isRolling() && engine_.time().realtimeExact() - start < 10) Frame();
        return engine_.time().realtimeExact() - start;
    }

    static Vector2 TopLeft(RectTransform* rt) { return rt->GetWorldCorners()[1]; }
    static std::string Upper(VerticalScrollTextView* v) { return v->textView->text; }
    static std::string Lower(VerticalScrollTextView* v) { return v->textView2->text; }
};

TEST_F(ScrollTextViewTest, VerticalTickerShowsEachTextInTurnEveryInterval) {
    VerticalScrollTextView* view = MakeVertical();
    ASSERT_NE(view, nullptr);
    const std::vector<std::string> texts = {"Ann passed level 3", "Bo passed level 7", "Cy passed level 2"};
    int asked = 0;
    view->SetAdapter(3, [&](int i) {
        ++asked;
        return texts.at(i);
    });
    RectTransform* container = view->scrollView.Get();
    // The container rests with its top edge on the window's, so the distance between the two tops
    // is how far a roll has got.
    auto* window = static_cast<RectTransform*>(container->parent());
    const float lineHeight = window->size().y;

    std::vector<std::string> shown;
    // Four rolls over three texts take the index past the end once: roll 2 shows texts[2] above
    // texts[0], and roll 3 starts again from texts[0].
    for (int roll = 0; roll < 4; ++roll) {
        // Cleared per roll, so the limit below holds for one pause and the start of its roll, not
        // for the sum.
        asked = 0;
        const double waited = UntilRoll(view);
        // The first wait starts at SetAdapter, later ones when the previous roll ended.
        EXPECT_NEAR(waited, 3.0, 0.03) << "roll " << roll;
        EXPECT_LE(asked, 2) << "texts are asked for one or two at a time";
        shown.push_back(Upper(view));
        EXPECT_EQ(Lower(view), texts[(roll + 1) % 3]);
        EXPECT_FLOAT_EQ(TopLeft(container).y, TopLeft(window).y) << "a roll starts from rest";
        // A roll takes 0.3 s. One frame moves the container 64 × 0.02 / 0.3, about 4.3 units,
        // which is where the tolerance of 4.5 comes from.
        Seconds(0.15);  // half way up, at constant speed
        EXPECT_NEAR(TopLeft(container).y - TopLeft(window).y, lineHeight / 2, 4.5f);  // within a frame
        EXPECT_NEAR(UntilRest(view), 0.15, 0.03);
        EXPECT_FLOAT_EQ(TopLeft(container).y, TopLeft(window).y) << "back at rest after the roll";
        EXPECT_EQ(Upper(view), texts[(roll + 1) % 3]) << "with the text that rolled in on top";
    }
    EXPECT_THAT(shown, ElementsAre(texts[0], texts[1], texts[2], texts[0]));
    // Four rolls from index 0 give 4 % 3 = 1.
    EXPECT_EQ(view->index(), 1);
}

TEST_F(ScrollTextViewTest, VerticalTickerWaitsInRealTimeAndRollsOneTextOntoItself) {
    VerticalScrollTextView* view = MakeVertical();
    ASSERT_NE(view, nullptr);
    // A pause in scaled time would last 3 / 0.25 = 12 s here, beyond the 10 s limit of UntilRoll.
    engine_.time().SetTimeScale(0.25f);  // a slowed game does not stretch the pause
    // With a single text the next index is again 0, so both lines hold the same string while it
    // rolls.
    view->SetAdapter(1, [](int) { return std::string("Only line"); });
    for (int roll = 0; roll < 2; ++roll) {
        EXPECT_NEAR(UntilRoll(view), 3.0, 0.03);
        EXPECT_EQ(Upper(view), "Only line");
        EXPECT_EQ(Lower(view), "Only line");
        UntilRest(view);
        EXPECT_EQ(Upper(view), "Only line");
    }
}

TEST_F(ScrollTextViewTest, VerticalTickerKeepsItsTextsOnAnEmptyAdapterAndStopsWhileHidden) {
    VerticalScrollTextView* view = MakeVertical();
    ASSERT_NE(view, nullptr);
    const std::vector<std::string> texts = {"first", "second"};
    int asked = 0;
    view->SetAdapter(2, [&](int i) {
        ++asked;
        return texts.at(i);
    });
    UntilRoll(view);
    UntilRest(view);
    EXPECT_EQ(view->index(), 1);
    // The adapter throws if it is called at all, so the test also shows that a count of zero asks
    // for no text.
    view->SetAdapter(0, [](int) -> std::string { throw std::logic_error("an empty list has no texts"); });
    EXPECT_EQ(view->count(), 2) << "an empty adapter leaves the ticker as it was";
    EXPECT_EQ(view->index(), 1);
    UntilRoll(view);
    EXPECT_EQ(Upper(view), "second");

    UntilRest(view);
    // Hidden at rest after the second roll, when the index has gone from 1 back to 0; hence
    // "first" further down.
    view->gameObject()->SetActive(false);
    asked = 0;
    // Long enough for two whole pauses and rolls, 6.6 s, had the ticker kept running.
    Seconds(8);
    EXPECT_EQ(asked, 0) << "a hidden ticker asks for nothing";
    view->gameObject()->SetActive(true);
    EXPECT_NEAR(UntilRoll(view), 3.0, 0.03) << "showing it starts a whole pause";
    EXPECT_EQ(Upper(view), "first") << "from the text it had reached";
}

TEST_F(ScrollTextViewTest, VerticalTickerTakesItsRestPositionAgainOnANewScreenSize) {
    VerticalScrollTextView* view = MakeVertical();
    ASSERT_NE(view, nullptr);
    view->SetAdapter(2, [](int i) { return std::to_string(i); });
    RectTransform* container = view->scrollView.Get();
    auto* window = static_cast<RectTransform*>(container->parent());
    // One frame lets the layout settle before the rest position is compared.
    Frame();
    EXPECT_EQ(TopLeft(container), TopLeft(window));
    // Only the height changes. The window follows the top edge, and the container has to take its
    // rest position from the window's new place.
    driver_.Resize(1080, 2340);
    Frame(2);
    EXPECT_EQ(TopLeft(container), TopLeft(window)) << "the window moved with the screen's top";
    // The tolerance is wider than elsewhere because the two frames after the resize may already
    // belong to the new pause.
    EXPECT_NEAR(UntilRoll(view), 3.0, 0.1) << "and the pause starts over";
    EXPECT_EQ(Upper(view), "0");
    UntilRest(view);
    EXPECT_EQ(TopLeft(container), TopLeft(window));
}

class MarqueeTest : public ScrollTextViewTest {
protected:
    // A 300-unit window with a 600-unit label that keeps its width.
    HorizontalScrollTextView* MakeMarquee() {
        GameObject* root = Resources::Instantiate("Prefer/Base/HorizontalScrollText", canvasObject_);
        EXPECT_NE(root, nullptr);
        if (!root) return nullptr;
        root->transform()->SetSizeDelta({300, 64});
        auto* view = root->GetComponent<HorizontalScrollTextView>();
        // Turned off before any adapter is set, so the label keeps the 600 units given below
        // whatever its text.
        view->fitWidth = false;
        view->textView->transform()->SetSizeDelta({600, 0});
        return view;
    }
    // The label's x inside its parent: 300 at the start of a pass, -600 once the label is wholly
    // past the left edge.
    static float X(HorizontalScrollTextView* v) { return v->textView->transform()->localPosition().x; }
};

TEST_F(MarqueeTest, RunsALabelFromTheRightEdgeOutPastTheLeftInWidthOver150Seconds) {
    HorizontalScrollTextView* view = MakeMarquee();
    ASSERT_NE(view, nullptr);
    view->SetAdapter(2, [](int i) { return "news " + std::to_string(i); });
    Frame(3);  // the step that starts the pass, and the tween's first frame
    ASSERT_TRUE(view->isPassing());
    // The label covers 900 units in 4 s, or 4.5 per frame, so 12 units allow for less than three
    // frames.
    EXPECT_NEAR(X(view), 300.0f, 12.0f);
    EXPECT_EQ(view->textView->text, "news 0");
    Seconds(2);
    EXPECT_NEAR(X(view), -150.0f, 12.0f) << "half of the 900 units in half of the 4 seconds";
    // Counts on from the middle of the pass, so about 2 s remain. The limit of 5 ends the loop if
    // the text never changes.
    double t = 0;
    while (view->textView->text == "news 0" && t < 5) {
        Frame();
        t += 0.02;
    }
    EXPECT_NEAR(t, 2.0, 0.06) << "the pass lasts 600 / 150 s";
    EXPECT_EQ(view->textView->text, "news 1");
    Frame(3);
    EXPECT_NEAR(X(view), 300.0f, 12.0f) << "the next text enters from the right";
    // A full pass and a little more, which brings the second of the two texts to its end.
    Seconds(4.1);
    EXPECT_EQ(view->textView->text, "news 0") << "after the last text comes the first";
}

TEST_F(MarqueeTest, StopLoopFinishesThePassAndStaysOnItsText) {
    HorizontalScrollTextView* view = MakeMarquee();
    ASSERT_NE(view, nullptr);
    view->SetAdapter(3, [](int i) { return "item " + std::to_string(i); });
    Seconds(1);
    // Called 1 s into a 4 s pass. The 3.5 s that follow take it past the end, where the label must
    // stay with its text unchanged.
    view->StopLoop();
    EXPECT_TRUE(view->isPassing()) << "the pass under way goes on";
    Seconds(3.5);
    EXPECT_FALSE(view->isPassing());
    EXPECT_EQ(view->textView->text, "item 0");
    EXPECT_NEAR(X(view), -600.0f, 0.5f);
    // Longer than a whole pass, so a further one would have shown itself by now.
    Seconds(5);
    EXPECT_FALSE(view->isPassing()) << "no pass follows";
    EXPECT_EQ(view->index(), 0);
}

TEST_F(MarqueeTest, FitsTheLabelToItsText) {
    HorizontalScrollTextView* view = MakeMarquee();
    ASSERT_NE(view, nullptr);
    // Switched back on before SetAdapter, because the width is read straight after it without a
    // frame in between.
    view->fitWidth = true;
    view->SetAdapter(2, [](int i) { return i == 0 ? std::string("short") : std::string(60, 'W'); });
    const float shortWidth = view->textView->transform()->size().x;
    EXPECT_GT(shortWidth, 20.0f);
    EXPECT_LT(shortWidth, 300.0f);
    // The short pass ends after its own width / 150 seconds.
    Seconds(shortWidth / 150.0f + 0.2f);
    EXPECT_EQ(view->textView->text, std::string(60, 'W'));
    // Wider than the window by far, which shows that the label is fitted again for the second
    // text.
    EXPECT_GT(view->textView->transform()->size().x, 1000.0f);
}

TEST_F(MarqueeTest, TickersDestroyedMidMoveNeverAskForTextsAgain) {
    HorizontalScrollTextView* marquee = MakeMarquee();
    VerticalScrollTextView* ticker = MakeVertical();
    ASSERT_NE(marquee, nullptr);
    ASSERT_NE(ticker, nullptr);
    int asked = 0;
    // Both tickers count into the same variable, so one zero at the end covers the two of them.
    const auto texts = [&asked](int i) {
        ++asked;
        return std::to_string(i);
    };
    marquee->SetAdapter(2, texts);
    ticker->SetAdapter(2, texts);
    // The vertical ticker first rolls after about 3 s, while the marquee's first pass of 4 s is
    // still running. That is how both can be caught in mid-move.
    UntilRoll(ticker);
    // 0.06 s into a roll of 0.3 s, so it is well under way when the objects are destroyed.
    Frame(3);
    ASSERT_TRUE(ticker->isRolling());
    ASSERT_TRUE(marquee->isPassing());
    Destroy(ticker->gameObject());
    Destroy(marquee->gameObject());
    Frame();
    // Cleared after the frame that carries out the destruction, so what counts is a request made
    // by something left running.
    asked = 0;
    Seconds(10);
    EXPECT_EQ(asked, 0);
}

}  // namespace
}  // namespace ts::testuikit
