/*
 * Lays a string out in output pixels and converts the result to local units for drawing, measuring
 * and caret work. Draw, Layout and the caret methods share one cached layout through LayoutAt,
 * while the preferred sizes are measured separately. The layout measures down from the top of the
 * rect and local y points up, so positions are divided by the scale and subtracted from the rect's
 * top. Run textures are fetched on the first Draw after a layout change and dropped with the
 * layout they belong to.
 */
#include "engine/graphics/Text.h"

#include <SDL_ttf.h>

#include <cmath>

#include "engine/render/GraphicPainter.h"
#include "engine/render/TextRunCache.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawHash.h"

namespace ts {

FontLibrary& Text::library() const {
    return fonts ? *fonts : FontLibrary::Shared();
}

float Text::ScreenScale() const {
    // The canvas's scale, not the object's: a label that is scaled or turned by an animation keeps
    // its glyphs and is stretched with its object, instead of being rasterised anew (and
    // shimmering as hinting changes) every frame.
    const Canvas* owner = canvas();
    const float scale = owner ? owner->appliedScale() : 1.0f;
    // Callers divide by this value, so a scale of 0 or less becomes 1.
    return scale > 0 ? scale : 1.0f;
}

TextSettings Text::settings() const {
    TextSettings s;
    s.fontSize = fontSize;
    s.lineSpacing = lineSpacing;
    s.alignment = alignment;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.bestFit = resizeTextForBestFit;
    s.minSize = resizeTextMinSize;
    s.maxSize = resizeTextMaxSize;
    return s;
}

const TextLayoutResult& Text::Layout() {
    return LayoutAt(ScreenScale());
}

const TextLayoutResult& Text::LayoutAt(float pixelScale) {
    // The key holds every input of LayoutText, the font library by address. Colour is left out
    // because it is applied only when drawing, so a colour tween keeps the layout.
    CacheKey key{text, settings(), rectTransform()->rect().size(), pixelScale, &library()};
    if (!cached_ || !(key == key_)) {
        // This reads the settings and size out of `key`, so it has to run before `key` is moved
        // into `key_`.
        layout_ = LayoutText(library(), text, key.settings, key.size, pixelScale);
        key_ = std::move(key);
        cached_ = true;
        runsReady_ = false;
        runTextures_.clear();
    }
    return layout_;
}

// Measures with a layout of its own, so the cached one used for drawing survives, but each call
// pays for a full layout. Pixels become canvas units at the end: 300 pixels at scale 1.5 are 200
// units.
float Text::PreferredWidth() {
    TextSettings one = settings();
    one.horizontalOverflow = HorizontalWrapMode::Overflow;
    one.verticalOverflow = VerticalWrapMode::Overflow;
    one.bestFit = false;
    const float scale = ScreenScale();
    return LayoutText(library(), text, one, rectTransform()->rect().size(), scale).width / scale;
}

float Text::PreferredHeight() {
    TextSettings tall = settings();
    // Horizontal overflow keeps its setting, so wrapping text is measured at the rect's current
    // width.
    tall.verticalOverflow = VerticalWrapMode::Overflow;
    tall.bestFit = false;
    const float scale = ScreenScale();
    return LayoutText(library(), text, tall, rectTransform()->rect().size(), scale).height / scale;
}

Text::Caret Text::CaretAt(int index) {
    const float scale = ScreenScale();
    const TextLayoutResult& layout = LayoutAt(scale);
    const Rect r = rectTransform()->rect();
    Caret caret;
    caret.line = LineOfCaret(layout, index);
    if (caret.line < 0) {
        // Nothing visible: the caret stands where the first line would.
        caret.top = {r.x, r.yMax()};
        caret.bottom = caret.top;
        return caret;
    }
    const TextLine& line = layout.lines[static_cast<size_t>(caret.line)];
    // For a rect with left edge -100 and top 20 at scale 2, a caret 60 pixels along a line that
    // starts 10 pixels down, with a font height of 30, gets x -70, top 15 and bottom 0.
    const float x = r.x + CaretX(library(), layout, line, index) / scale;
    caret.top = {x, r.yMax() - line.top / scale};
    caret.bottom = {x, caret.top.y - layout.fontHeight / scale};
    return caret;
}

int Text::CaretIndexAt(Vector2 localPoint) {
    const float scale = ScreenScale();
    const TextLayoutResult& layout = LayoutAt(scale);
    if (layout.lines.empty()) return 0;
    const Rect r = rectTransform()->rect();
    const float fromTop = (r.yMax() - localPoint.y) * scale;
    // Takes the last line that starts at or above the point: with tops at 0, 40 and 80, a point 55
    // pixels down picks the second. A point above the text keeps the first line and one below it
    // gets the last.
    size_t lineIndex = 0;
    for (size_t i = 0; i < layout.lines.size(); ++i)
        if (layout.lines[i].top <= fromTop) lineIndex = i;
    return ts::CaretIndexAt(library(), layout, layout.lines[lineIndex], (localPoint.x - r.x) * scale);
}

// The transform, rect and draw state are hashed by FrameDigest, so only the label's own content is
// added. A new field that affects the look must be added here too, or changing it alone can leave
// the old frame on screen.
bool Text::AddToDrawHash(DrawHash& hash) {
    hash.Add(std::string_view(text));
    hash.AddPlain(color);
    const TextSettings s = settings();
    hash.Add(s.fontSize);
    hash.Add(s.lineSpacing);
    hash.Add(s.alignment);
    hash.Add(s.horizontalOverflow);
    hash.Add(s.verticalOverflow);
    hash.Add(s.bestFit);
    hash.Add(s.minSize);
    hash.Add(s.maxSize);
    hash.Add(static_cast<const void*>(&library()));
    return true;
}

// The draw state goes unused because DrawScene has already handed the alpha to the painter and
// pushed the clip.
void Text::Draw(GraphicPainter& painter, const GraphicDrawState& /*state*/) {
    if (text.empty() || painter.pixelScale() <= 0) return;
    const float scale = ScreenScale();
    const TextLayoutResult& layout = LayoutAt(scale);
    FontLibrary& lib = library();
    if (!runsReady_) {
        runTextures_.clear();
        for (const TextLine& line : layout.lines)
            for (const TextRun& run : line.runs)
                runTextures_.push_back(TextRunCache::Shared().Get(lib, run.face, layout.pixelSize, run.text));
        runsReady_ = true;
    }
    const Rect r = rectTransform()->rect();
    const Matrix2D& m = painter.matrix();
    // True without rotation or skew; scaling and mirroring still count as aligned.
    const bool axisAligned = std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f;
    const Matrix2D inverse = m.Inverse();
    size_t index = 0;
    for (const TextLine& line : layout.lines) {
        for (const TextRun& run : line.runs) {
            // The index advances before the null check, because runs without a texture also hold a
            // slot in the list.
            const TexturePtr& texture = runTextures_[index++];
            if (!texture) continue;
            TTF_Font* font = lib.Get(run.face, layout.pixelSize);
            // Runs on one line can use faces with different ascents. Lowering each by the
            // difference puts them on one baseline: with a line ascent of 20 and a run ascent of
            // 16, the run moves down 4 pixels.
            const float runAscent = font ? static_cast<float>(TTF_FontAscent(font)) : layout.ascent;
            const float topPx = line.top + (layout.ascent - runAscent);
            const float leftPx = line.x + run.x;
            Vector2 topLeft{r.x + leftPx / scale, r.yMax() - topPx / scale};
            if (axisAligned) {
                // Whole output pixels keep glyphs sharp: sampling between pixels blurs them.
                const Vector2 world = m.MultiplyPoint(topLeft);
                // The rounding happens in output space and is mapped back, since the painter
                // applies the matrix again: an x of 100.4 lands on 100.
                topLeft = inverse.MultiplyPoint({std::round(world.x), std::round(world.y)});
            }
            const Vector2 size{static_cast<float>(texture->width()) / scale,
                               static_cast<float>(texture->height()) / scale};
            Mesh& mesh = painter.ScratchMesh();
            mesh.AddRect({topLeft.x, topLeft.y - size.y}, {topLeft.x + size.x, topLeft.y}, color);
            painter.DrawMesh(mesh, texture);
        }
    }
}

}  // namespace ts
