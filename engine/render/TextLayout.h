#pragma once
// TextLayout: breaks a text into lines and runs for a rectangle, in output pixels.
//
// The text is split into runs of one face each (see Fonts.h). Lines break at '\n'; with
// wrapping, also between words (at spaces) and between CJK characters, never before closing CJK
// punctuation; a word wider than the whole line breaks between characters. Spaces where a line
// wraps are dropped from both lines. Lines are `lineSpacing` × the Latin face's line skip apart.
//
// Vertical truncation keeps the lines that fit the rectangle's height whole; the characters of
// the kept lines (and with horizontal overflow, the characters that fit the width on each kept
// line) are the "visible characters", the count the ellipsis helper needs. Best fit tries canvas
// sizes from `maxSize` down to `minSize` and takes the largest whose layout fits both ways.
//
// All lengths are output pixels; `pixelScale` converts the canvas units of font sizes and rect.

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/render/Fonts.h"

namespace ts {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
    int fontSize = 14;  // canvas units
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;

    constexpr bool operator==(const TextSettings&) const = default;
};

struct TextRun {
    Script face = Script::Latin;
    std::string text;  // UTF-8
    float x = 0;       // from the line's left end
    float width = 0;
    int first = 0;  // code point index of its first character in the text
    int count = 0;  // code points
};

struct TextLine {
    std::vector<TextRun> runs;
    float x = 0;         // left end, from the rect's left edge (alignment applied)
    float top = 0;       // from the rect's top edge, downwards
    float width = 0;     // without trailing spaces
    int first = 0;       // code point index of the line's first character in the text
    int characters = 0;  // code points the line consumed (its spaces and line break included)
};

struct TextLayoutResult {
    std::vector<TextLine> lines;  // the visible lines only (truncated ones are left out)
    int fontSize = 0;             // canvas units, after best fit
    int pixelSize = 0;            // the size the runs are drawn at
    float ascent = 0;             // of the Latin face: baseline below a line's top
    float fontHeight = 0;         // of the Latin face: a line's box, top to bottom
    float lineHeight = 0;         // from one line's top to the next
    float width = 0;              // widest visible line
    float height = 0;             // of the visible lines
    int totalCharacters = 0;
    int visibleCharacters = 0;
    bool fits = true;  // nothing was truncated and nothing overflows
};

// Lays `text` out for a rect of `rectSize` canvas units drawn at `pixelScale` pixels per unit.
TextLayoutResult LayoutText(FontLibrary& fonts, std::string_view text, const TextSettings& settings,
                            Vector2 rectSize, float pixelScale = 1.0f);

// Caret positions, for editing: the x (pixels from the rect's left edge) of the caret before
// code point `index` on `line`, and the caret index on `line` nearest to `x`.
float CaretX(FontLibrary& fonts, const TextLayoutResult& layout, const TextLine& line, int index);
int CaretIndexAt(FontLibrary& fonts, const TextLayoutResult& layout, const TextLine& line, float x);
// The visible line that holds the caret before code point `index` (the last one for an index
// past them); -1 when no line is visible.
int LineOfCaret(const TextLayoutResult& layout, int index);

// The number of code points of `text`, with every broken UTF-8 sequence counting as one.
int CountCodePoints(std::string_view text);
// The first `count` code points of `text`.
std::string_view FirstCodePoints(std::string_view text, int count);

}  // namespace ts
