// Labels: faces chosen per script, wrapping, best fit, the visible-character count, caching.

#include <SDL_ttf.h>

#include <array>

#include "engine/graphics/Text.h"
#include "engine/render/TextRunCache.h"
#include "tests/render/RenderFixture.h"

namespace ts::testrender {
namespace {

class TextTest : public RenderTest {
protected:
    Text* Label(std::string text, float w, float h, int size = 24) {
        Text* label = Add<Text>(canvas_->gameObject(), "Label", 0, 0, w, h);
        label->text = std::move(text);
        label->fontSize = size;
        return label;
    }
};

TEST(FontsTest, EachScriptHasItsOwnFace) {
    const FontFaces& faces = FontLibrary::Shared().faces();
    for (Script s : {Script::Latin, Script::Cjk, Script::Devanagari})
        EXPECT_FALSE(faces.of(s).file.empty()) << static_cast<int>(s);
    EXPECT_NE(faces.of(Script::Cjk).file, faces.of(Script::Latin).file);
    EXPECT_NE(faces.of(Script::Devanagari).file, faces.of(Script::Latin).file);
    ASSERT_NE(FontLibrary::Shared().Get(Script::Cjk, 20), nullptr);
    EXPECT_TRUE(TTF_GlyphIsProvided32(FontLibrary::Shared().Get(Script::Cjk, 20), U'关'));
    EXPECT_TRUE(TTF_GlyphIsProvided32(FontLibrary::Shared().Get(Script::Devanagari, 20), U'स'));
}

TEST_F(TextTest, EachScriptDrawsInkWithItsFace) {
    struct Case {
        const char* text;
        std::vector<Script> faces;  // of the runs of the single line
    };
    const Case cases[] = {
        {"Tilestack", {Script::Latin}},
        {"关卡通过", {Script::Cjk}},
        {"स्तर पूरा", {Script::Devanagari}},
        {"Level 12 关卡 स्तर", {Script::Latin, Script::Cjk, Script::Devanagari}},
    };
    Text* label = Label("", 200, 60);
    label->horizontalOverflow = HorizontalWrapMode::Overflow;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        label->text = c.text;
        Frame();
        const TextLayoutResult& layout = label->Layout();
        ASSERT_EQ(layout.lines.size(), 1u);
        std::vector<Script> faces;
        for (const TextRun& run : layout.lines[0].runs) faces.push_back(run.face);
        EXPECT_EQ(faces, c.faces);
        EXPECT_GT(Inked(0, 0, kSize, 60), 100);
        EXPECT_EQ(Inked(0, 60, kSize, kSize), 0);  // nothing outside the upper-left anchored box
    }
}

TEST_F(TextTest, NarrowerRectsWrapIntoMoreLines) {
    const char* texts[] = {"The quick brown fox jumps over the lazy dog again and again",
                           "每天都有新的关卡等着你来挑战，快来试试吧"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Text* label = Label(text, 180, 400);
        size_t wide = label->Layout().lines.size();
        label->rectTransform()->SetSizeDelta({90, 400});
        size_t narrow = label->Layout().lines.size();
        EXPECT_GE(wide, 2u);
        EXPECT_GT(narrow, wide);
        for (const TextLine& line : label->Layout().lines) EXPECT_LE(line.width, 90.5f);
        EXPECT_EQ(label->VisibleCharacterCount(), CountCodePoints(text));
        Destroy(label->gameObject());
        Frame();
    }
}

TEST_F(TextTest, ClosingPunctuationNeverStartsALine) {
    Text* label = Label("一二三四五，六七八九十。", 100, 400, 20);
    for (float width : {60.0f, 80.0f, 100.0f, 101.0f, 120.0f}) {
        label->rectTransform()->SetSizeDelta({width, 400});
        const TextLayoutResult& layout = label->Layout();
        ASSERT_GE(layout.lines.size(), 2u) << width;
        for (const TextLine& line : layout.lines) {
            ASSERT_FALSE(line.runs.empty());
            EXPECT_NE(line.runs[0].text.rfind("，", 0), 0u) << width;
            EXPECT_NE(line.runs[0].text.rfind("。", 0), 0u) << width;
        }
    }
}

TEST_F(TextTest, PreferredSizeFollowsTheText) {
    Text* label = Label("Preferred width of one line", 100, 30, 20);
    const float oneLine = label->PreferredWidth();
    EXPECT_GT(oneLine, 100);
    const float tall = label->PreferredHeight();  // wrapped at 100 units
    label->rectTransform()->SetSizeDelta({oneLine + 1, 30});
    EXPECT_LT(label->PreferredHeight(), tall);
    EXPECT_FLOAT_EQ(label->PreferredWidth(), oneLine);
}

TEST_F(TextTest, AlignmentPlacesTheBlock) {
    Text* label = Label("Hi", 200, 200, 30);
    label->alignment = TextAnchor::LowerRight;
    Frame();
    EXPECT_EQ(Inked(0, 100, kSize, kSize), 0);
    EXPECT_EQ(Inked(0, 0, 100, kSize), 0);
    EXPECT_GT(Inked(100, 0, kSize, 100), 50);
    label->alignment = TextAnchor::MiddleCenter;
    Frame();
    EXPECT_EQ(Inked(0, 0, kSize, 60), 0);
    EXPECT_GT(Inked(60, 60, 140, 140), 50);
}

TEST_F(TextTest, LineSpacingAndVerticalOverflow) {
    Text* label = Label("one\ntwo\nthree", 200, 30, 20);  // room for one line
    const TextLayoutResult& truncated = label->Layout();
    ASSERT_EQ(truncated.lines.size(), 1u);
    EXPECT_EQ(truncated.visibleCharacters, 4);  // "one" and its line break
    EXPECT_FALSE(truncated.fits);
    label->verticalOverflow = VerticalWrapMode::Overflow;
    ASSERT_EQ(label->Layout().lines.size(), 3u);
    const float step = label->Layout().lines[1].top - label->Layout().lines[0].top;
    label->lineSpacing = 2.0f;
    EXPECT_NEAR(label->Layout().lines[1].top - label->Layout().lines[0].top, 2 * step, 0.01f);
    EXPECT_EQ(label->VisibleCharacterCount(), 13);
}

TEST_F(TextTest, BestFitShrinksUntilTheTextFits) {
    Text* label = Label("A label whose text is far too long for its small box", 120, 40);
    label->SetBestFit(6, 40);
    const TextLayoutResult& layout = label->Layout();
    EXPECT_TRUE(layout.fits);
    EXPECT_LT(layout.fontSize, 40);
    EXPECT_GE(layout.fontSize, 6);
    EXPECT_EQ(layout.visibleCharacters, layout.totalCharacters);
    const int fitted = layout.fontSize;
    label->resizeTextMaxSize = fitted;  // the size found fits; one more does not
    label->resizeTextMinSize = fitted + 1;
    label->resizeTextMaxSize = fitted + 1;
    EXPECT_FALSE(label->Layout().fits);
    label->text = "Short";
    label->SetBestFit(6, 20);
    EXPECT_EQ(label->Layout().fontSize, 20);
}

TEST_F(TextTest, VisibleCharactersCountWhatTheRectShows) {
    struct Case {
        const char* text;
        float width;
        HorizontalWrapMode wrap;
        bool all;  // whether every character shows
    };
    const Case cases[] = {
        {"Short", 200, HorizontalWrapMode::Wrap, true},
        {"0x8f3a6b2c9d4e1f7a0b5c8d2e6f9a3b7c1d4e8f2a", 150, HorizontalWrapMode::Wrap, false},
        {"0x8f3a6b2c9d4e1f7a0b5c8d2e6f9a3b7c1d4e8f2a", 150, HorizontalWrapMode::Overflow, false},
        {"一二三四五六七八九十一二三四五六七八九十", 150, HorizontalWrapMode::Wrap, false},
        {"two words", 200, HorizontalWrapMode::Overflow, true},
        {"", 100, HorizontalWrapMode::Wrap, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Text* label = Label(c.text, c.width, 30, 20);  // one line of 20-unit text
        label->horizontalOverflow = c.wrap;
        const int total = CountCodePoints(c.text);
        const int visible = label->VisibleCharacterCount();
        if (c.all) {
            EXPECT_EQ(visible, total);
        } else {
            EXPECT_GT(visible, 3);
            EXPECT_LT(visible, total);
            // The visible prefix fits the width and one more character does not.
            Text* probe = Label(std::string(FirstCodePoints(c.text, visible)), 1000, 30, 20);
            probe->horizontalOverflow = HorizontalWrapMode::Overflow;
            EXPECT_LE(probe->Layout().width, c.width + 0.5f);
            probe->text = std::string(FirstCodePoints(c.text, visible + 1));
            EXPECT_GT(probe->Layout().width, c.width);
            Destroy(probe->gameObject());
        }
        Destroy(label->gameObject());
        Frame();
    }
}

TEST_F(TextTest, CaretsRoundTripThroughPositions) {
    for (const char* text : {"Hello world, again", "价格 12.50 美元", "स्तर बारह पूरा हुआ"}) {
        SCOPED_TRACE(text);
        Text* label = Label(text, 120, 200, 20);  // wraps into two lines or more
        const int n = CountCodePoints(text);
        float lastX = -1;
        int lastLine = 0;
        for (int k = 0; k <= n; ++k) {
            const Text::Caret caret = label->CaretAt(k);
            ASSERT_GE(caret.line, 0);
            EXPECT_GE(caret.line, lastLine);
            if (caret.line == lastLine) {
                EXPECT_GE(caret.top.x, lastX - 0.01f) << k;
            }
            EXPECT_GT(caret.top.y, caret.bottom.y);
            lastX = caret.top.x;
            lastLine = caret.line;
            // A point just inside the caret's line, at its x, finds a caret at the same place.
            const int back = label->CaretIndexAt({caret.top.x, caret.top.y - 2});
            EXPECT_NEAR(label->CaretAt(back).top.x, caret.top.x, 0.01f) << k;
            EXPECT_EQ(label->CaretAt(back).line, caret.line) << k;
        }
        EXPECT_GE(lastLine, 1);
        Destroy(label->gameObject());
        Frame();
    }
}

TEST_F(TextTest, TextIsRasterisedAtTheCanvasScaleAndStretchedWithItsObject) {
    Text* label = Label("Crisp", 100, 50, 20);
    Frame();
    EXPECT_EQ(label->Layout().pixelSize, 20);
    canvas_->scaleFactor = 2;  // two screen pixels per canvas unit
    Frame();
    EXPECT_EQ(label->Layout().pixelSize, 40);
    EXPECT_EQ(label->Layout().fontSize, 20);
    const auto inkBox = [&] {  // x0, y0, x1, y1 of the pixels that are not background
        std::array<int, 4> box{kSize, kSize, -1, -1};
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (At(x, y).r > 0.5f)
                    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x),
                           std::max(box[3], y)};
        return box;
    };
    const std::array<int, 4> crisp = inkBox();
    canvas_->scaleFactor = 1;
    label->rectTransform()->SetLocalScale(2.0f);  // the same size on screen, by the object's scale
    Frame();
    EXPECT_EQ(label->Layout().pixelSize, 20);
    const std::array<int, 4> stretched = inkBox();
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(stretched[i], crisp[i], 3) << i;  // the same place and size
    const size_t rasterised = TextRunCache::Shared().rasterised();
    for (float scale : {1.5f, 1.2f, 1.0f}) {  // animating the scale rasterises nothing
        label->rectTransform()->SetLocalScale(scale);
        Frame();
    }
    EXPECT_EQ(TextRunCache::Shared().rasterised(), rasterised);
}

TEST_F(TextTest, UnchangedLabelsNeverRasteriseOrUploadAgain) {
    Text* label = Label("Same text every frame", 200, 60);
    Text* twin = Label("Same text every frame", 200, 60);  // shares the run
    twin->rectTransform()->SetAnchoredPosition({0, 100});
    Frame();
    const size_t rasterised = TextRunCache::Shared().rasterised();
    Frame();
    label->color = Color{1, 0, 0, 1};  // a tint is not a new run
    Frame();
    EXPECT_EQ(TextRunCache::Shared().rasterised(), rasterised);
    EXPECT_EQ(renderer_->stats().uploads, 0);
    EXPECT_GT(Count(0, 0, kSize, 60, Color{1, 0, 0, 1}), 0);
    label->text = "Changed";
    Frame();
    EXPECT_EQ(TextRunCache::Shared().rasterised(), rasterised + 1);
}

}  // namespace
}  // namespace ts::testrender
