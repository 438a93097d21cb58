#pragma once
// Text: a label. Lays its text out in its rect (see TextLayout.h for wrapping, alignment,
// truncation and best fit) and draws each run from the shared run cache, tinted with its colour.
//
// Font sizes are canvas units; the text is rasterised at the canvas's scale (screen pixels per
// canvas unit), so it is crisp at any screen size. The scale and rotation of the object and its
// parents stretch and turn the rasterised runs instead, as an animation would expect, so a
// scaling dialog does not rasterise its labels every frame. The layout and the run textures are
// kept until the text, its settings, its rect size or the canvas scale change, so an unchanged
// label costs a few quads per frame and nothing else.
//
// `VisibleCharacterCount()` answers how many characters of the text the label shows with its
// current settings and rect, which is what the ellipsis helper cuts by.

#include <string>
#include <vector>

#include "engine/render/Fonts.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace ts {

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;  // canvas units
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;  // best fit between the two sizes below
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    FontLibrary* fonts = nullptr;  // null: the system fonts (FontLibrary::Shared)

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    void SetBestFit(int minSize, int maxSize) {
        resizeTextForBestFit = true;
        resizeTextMinSize = minSize;
        resizeTextMaxSize = maxSize;
    }
    // The fields above as the layout takes them.
    TextSettings settings() const;

    // The layout for the current rect at the current screen scale.
    const TextLayoutResult& Layout();
    // Characters shown with the current settings in the current rect.
    int VisibleCharacterCount() { return Layout().visibleCharacters; }
    // The width the text needs on one line per paragraph, and the height it needs at the rect's
    // width, in canvas units (for layout groups and content-size fitting).
    float PreferredWidth();
    float PreferredHeight();

    // Caret geometry for editing, in local units: the caret before code point `index` runs from
    // `bottom` to `top` (index clamped to the visible lines); and the caret index nearest to a
    // local point.
    struct Caret {
        Vector2 bottom, top;
        int line = -1;
    };
    Caret CaretAt(int index);
    int CaretIndexAt(Vector2 localPoint);

    void Draw(GraphicPainter& painter, const GraphicDrawState& state) override;
    bool AddToDrawHash(DrawHash& hash) override;

private:
    FontLibrary& library() const;
    float ScreenScale() const;
    const TextLayoutResult& LayoutAt(float pixelScale);

    struct CacheKey {
        std::string text;
        TextSettings settings;
        Vector2 size;
        float scale = 0;
        const FontLibrary* fonts = nullptr;
        bool operator==(const CacheKey&) const = default;
    };
    CacheKey key_;
    bool cached_ = false;
    TextLayoutResult layout_;
    std::vector<TexturePtr> runTextures_;  // of layout_'s runs, line by line
    bool runsReady_ = false;
};

}  // namespace ts
