/*
 * Breaks text into lines for a box, places them by alignment, and maps between caret indices and x
 * positions. LayoutText decodes the text once into a Layouter and calls Run for one size or, with
 * best fit, for several. Run has BreakLines cut the text into measured segments and fill lines
 * with them, then MakeLine joins each line's segments into runs of one face. Sizes and positions
 * are in output pixels, while character indices count code points of the whole text, so the caret
 * functions need the same layout the text was drawn with.
 */
#include "engine/render/TextLayout.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/Utf8.h"

namespace ts {

namespace {

constexpr float kTolerance = 0.5f;  // pixels a line may exceed its box by rounding

// The ideographic space U+3000 counts as a space; a no-break space does not, so it never becomes a
// Space segment.
bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

// Characters that may not start a line: closing CJK punctuation, and ASCII closers after CJK.
bool IsCloser(char32_t c) {
    switch (c) {
        case 0x3001:
        case 0x3002:
        case 0xFF0C:
        case 0xFF0E:
        case 0xFF1A:
        case 0xFF1B:
        case 0xFF01:
        case 0xFF1F:
        case 0xFF09:
        case 0x300D:
        case 0x300F:
        case 0x3011:
        case 0x3009:
        case 0x300B:
        case 0x2019:
        case 0x201D:
        case 0x2026:
        case 0x30FC:
        case ',':
        case '.':
        case '!':
        case '?':
        case ';':
        case ':':
        case ')':
        case ']':
        case '}':
        case '%':
            return true;
        default:
            return false;
    }
}

enum class Kind : uint8_t { Word, Space, Newline };

// Lets the layout work in code point indices and still slice UTF-8: Slice turns a range of these
// into bytes through the offsets.
struct CodePoint {
    char32_t c;
    uint32_t byte;  // offset into the clean text
    Script face;
};

// The unit of line breaking. BreakLines may start a new line before a Word unless it is glued, and
// cuts inside one only when it does not fit.
struct Segment {
    uint32_t begin, end;  // code point range
    Kind kind;
    Script face;
    bool perCharacter = false;  // a CJK character: breaks are allowed around it
    bool glued = false;         // no break before it
    float width = 0;
};

struct LineBuild {
    std::vector<Segment> segments;
    int characters = 0;
};

// Holds the decoded text so that several sizes can be tried without decoding again. px_ is the
// size in force; Run sets it before anything is measured, and every width depends on it.
class Layouter {
public:
    Layouter(FontLibrary& fonts, std::string_view text) : fonts_(fonts) {
        clean_.reserve(text.size());
        for (size_t i = 0; i < text.size();) {
            const char32_t c = utf8::NextOrReplacement(text, i);
            // The offset is taken before the append, so it marks where this code point starts. The
            // script is a placeholder until AssignScripts runs.
            cps_.push_back({c, static_cast<uint32_t>(clean_.size()), Script::Latin});
            utf8::Append(clean_, c);
        }
        AssignScripts();
    }

    int codePoints() const { return static_cast<int>(cps_.size()); }

    TextLayoutResult Run(const TextSettings& s, int fontSize, Vector2 rectSize, float scale) {
        TextLayoutResult out;
        out.fontSize = fontSize;
        // The font is opened at the scaled size, so widths are true output pixels: size 14 at
        // scale 1.5 gives 21.
        out.pixelSize = std::clamp(static_cast<int>(std::lround(fontSize * scale)), 1, 512);
        out.totalCharacters = codePoints();
        px_ = out.pixelSize;
        TTF_Font* latin = fonts_.Get(Script::Latin, px_);
        if (!latin) {
            // Without a font there are no lines, and only empty text counts as fitting.
            out.fits = cps_.empty();
            return out;
        }
        const float maxW = rectSize.x * scale, maxH = rectSize.y * scale;
        const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
        const float fontHeight = static_cast<float>(TTF_FontHeight(latin));
        out.ascent = static_cast<float>(TTF_FontAscent(latin));
        out.fontHeight = fontHeight;
        out.lineHeight = static_cast<float>(TTF_FontLineSkip(latin)) * s.lineSpacing;

        std::vector<LineBuild> lines = BreakLines(wrap, maxW);

        bool fits = true;
        float blockHeight = 0;
        int consumed = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            const float top = static_cast<float>(i) * out.lineHeight;
            // The first line whose bottom passes the box ends the layout, and it counts as not
            // fitting so that best fit tries a smaller size. If even the first line is too tall,
            // no lines are returned.
            if (s.verticalOverflow == VerticalWrapMode::Truncate && top + fontHeight > maxH + kTolerance) {
                fits = false;
                break;
            }
            TextLine line = MakeLine(lines[i]);
            line.top = top;
            // Counts include trailing spaces and newlines, so first is an index into the whole
            // text even though the runs leave those characters out.
            line.first = consumed;
            consumed += line.characters;
            if (line.width > maxW + kTolerance) fits = false;
            out.visibleCharacters +=
                wrap || line.width <= maxW + kTolerance ? line.characters : CharactersWithin(lines[i], maxW);
            out.width = std::max(out.width, line.width);
            // Line spacing counts between lines but not below the last: three lines with line
            // height 20 and font height 18 make 2 * 20 + 18 = 58.
            blockHeight = top + fontHeight;
            out.lines.push_back(std::move(line));
        }
        if (blockHeight > maxH + kTolerance) fits = false;
        out.height = blockHeight;
        out.fits = fits;

        const int anchor = static_cast<int>(s.alignment);
        // Alignment 5 gives column 2 and row 1, so the factors are 1 and 0.5: right-aligned and
        // vertically centred.
        const int column = anchor % 3;
        const int row = anchor / 3;  // the nine alignments go row by row, three to a row
        const float hFactor = static_cast<float>(column) * 0.5f;
        const float vFactor = static_cast<float>(row) * 0.5f;
        const float yOffset = (maxH - blockHeight) * vFactor;
        for (TextLine& line : out.lines) {
            // The slack may be negative, which lets a line overflow evenly: a 140 wide line
            // centred in 100 starts at -20.
            line.x = (maxW - line.width) * hFactor;
            line.top += yOffset;
        }
        return out;
    }

private:
    void AssignScripts() {
        // Shared characters take the script before them; leading ones the first script after.
        std::optional<Script> current;
        for (const CodePoint& cp : cps_)
            if ((current = ScriptOf(cp.c))) break;
        const Script first = current.value_or(Script::Latin);
        Script last = first;
        for (CodePoint& cp : cps_) {
            if (auto s = ScriptOf(cp.c)) last = *s;
            cp.face = last;
        }
        // Forces ResolveFaces to run on the next layout, since the faces set here take no account
        // of which glyphs a font has.
        resolvedFor_ = -1;
    }

    void ResolveFaces() {
        // Glyph coverage barely depends on size; check it once per layout size.
        if (resolvedFor_ == px_) return;
        for (CodePoint& cp : cps_) {
            const Script script = ScriptOf(cp.c).value_or(cp.face);
            // ASCII keeps the face of the text around it without a lookup; other characters ask
            // the library which face to use at this size.
            cp.face = cp.c < 0x80 ? cp.face : fonts_.FaceFor(cp.c, script, px_);
        }
        resolvedFor_ = px_;
    }

    // An index equal to the number of code points stands for the end of the text, so a range may
    // run up to the last character.
    std::string_view Slice(uint32_t begin, uint32_t end) const {
        const uint32_t from = begin < cps_.size() ? cps_[begin].byte : static_cast<uint32_t>(clean_.size());
        const uint32_t to = end < cps_.size() ? cps_[end].byte : static_cast<uint32_t>(clean_.size());
        return std::string_view(clean_).substr(from, to - from);
    }

    float Measure(Script face, std::string_view text) {
        if (text.empty()) return 0;
        TTF_Font* font = fonts_.Get(face, px_);
        if (!font) return 0;
        int w = 0, h = 0;
        // SDL_ttf needs a terminating zero, which a view into clean_ does not have.
        std::string copy(text);
        TTF_SizeUTF8(font, copy.c_str(), &w, &h);
        return static_cast<float>(w);
    }

    // Splits the text into newlines, stretches of spaces and words, covering each code point
    // exactly once and in order. BreakLines and the character counts depend on that.
    std::vector<Segment> Segments() {
        std::vector<Segment> segs;
        for (uint32_t i = 0; i < cps_.size(); ++i) {
            const char32_t c = cps_[i].c;
            const Script face = cps_[i].face;
            if (c == '\n' || c == '\r') {
                uint32_t end = i + 1;
                // A carriage return and line feed make one break of two characters, so the line
                // count is right and the indices still match the text.
                if (c == '\r' && end < cps_.size() && cps_[end].c == '\n') ++end;
                segs.push_back({i, end, Kind::Newline, face});
                i = end - 1;
                continue;
            }
            if (IsSpace(c)) {
                if (!segs.empty() && segs.back().kind == Kind::Space && segs.back().face == face)
                    segs.back().end = i + 1;
                else
                    segs.push_back({i, i + 1, Kind::Space, face});
                continue;
            }
            Segment* prev = segs.empty() ? nullptr : &segs.back();
            const bool perChar = BreaksPerCharacter(c);
            if (prev && prev->kind == Kind::Word && IsCloser(c) && prev->face == face) {
                prev->end = i + 1;  // a closer stays with what it closes
                continue;
            }
            // Neighbouring characters grow one word as long as neither side breaks per character.
            // A change of face needs a new segment, because each is measured with one font.
            if (prev && prev->kind == Kind::Word && !perChar && !prev->perCharacter) {
                if (prev->face == face) {
                    prev->end = i + 1;
                    continue;
                }
                Segment seg{i, i + 1, Kind::Word, face};
                seg.glued = true;  // another face inside one word
                segs.push_back(seg);
                continue;
            }
            Segment seg{i, i + 1, Kind::Word, face};
            seg.perCharacter = perChar;
            segs.push_back(seg);
        }
        // Measured last, because segments grow while they are being built and a string's width
        // need not be the sum of its characters' widths.
        for (Segment& seg : segs)
            if (seg.kind != Kind::Newline) seg.width = Measure(seg.face, Slice(seg.begin, seg.end));
        return segs;
    }

    // How many leading code points of the segment fit `width` (at least one).
    uint32_t FittingPrefix(const Segment& seg, float width) {
        const uint32_t n = seg.end - seg.begin;
        TTF_Font* font = fonts_.Get(seg.face, px_);
        // Starting from one code point even when none fits is what guarantees that the cutting
        // loop in BreakLines moves forward.
        uint32_t guess = 1;
        if (font && width > 0) {
            int extent = 0, count = 0;
            std::string text(Slice(seg.begin, seg.end));
            if (TTF_MeasureUTF8(font, text.c_str(), static_cast<int>(width), &extent, &count) == 0)
                guess = static_cast<uint32_t>(std::clamp(count, 1, static_cast<int>(n)));
        }
        // Shaping can join characters into one glyph, so check the guess against real prefix widths.
        const auto fits = [&](uint32_t k) {
            return Measure(seg.face, Slice(seg.begin, seg.begin + k)) <= width + kTolerance;
        };
        while (guess > 1 && !fits(guess)) --guess;
        while (guess < n && fits(guess + 1)) ++guess;
        return guess;
    }

    // Fills lines greedily. It starts with one line, so empty text gives one empty line, and a
    // final newline gives an empty line after it for the caret.
    std::vector<LineBuild> BreakLines(bool wrap, float maxW) {
        ResolveFaces();
        std::vector<Segment> segs = Segments();
        std::vector<LineBuild> lines(1);
        float width = 0;    // of the line's content up to its last word
        // Kept apart from width because these spaces take up room only if another word follows on
        // the same line.
        float pending = 0;  // spaces after the last word
        const auto newLine = [&] {
            lines.emplace_back();
            width = pending = 0;
        };
        const auto hasWords = [&] {
            for (const Segment& s : lines.back().segments)
                if (s.kind == Kind::Word) return true;
            return false;
        };
        for (size_t k = 0; k < segs.size(); ++k) {
            Segment seg = segs[k];
            const int chars = static_cast<int>(seg.end - seg.begin);
            if (seg.kind == Kind::Newline) {
                lines.back().characters += chars;
                newLine();
                continue;
            }
            if (seg.kind == Kind::Space) {
                lines.back().segments.push_back(seg);
                lines.back().characters += chars;
                pending += seg.width;
                continue;
            }
            // With maxW 100, a content width of 60, pending 5 and a word of 40, 105 exceeds 100.5
            // and the word moves down. The spaces stay on the line above, where MakeLine leaves
            // them out of the width. A line without words is not left, since moving on would gain
            // little but an empty line.
            if (wrap && hasWords() && !seg.glued && width + pending + seg.width > maxW + kTolerance)
                newLine();
            // Also reached by a glued piece that does not fit the rest of its line, as it may not
            // move down whole. Stopping at one code point ends the loop even when the box is
            // narrower than a character.
            while (wrap && seg.width > maxW - width - pending + kTolerance && seg.end - seg.begin > 1) {
                // Too wide for any line: cut it between characters.
                const uint32_t take = FittingPrefix(seg, std::max(0.0f, maxW - width - pending));
                Segment head = seg;
                head.end = seg.begin + take;
                head.width = Measure(seg.face, Slice(head.begin, head.end));
                lines.back().segments.push_back(head);
                lines.back().characters += static_cast<int>(take);
                newLine();
                seg.begin = head.end;
                // The remainder now starts a line of its own, so nothing ties it to the segment
                // before it.
                seg.glued = false;
                seg.width = Measure(seg.face, Slice(seg.begin, seg.end));
            }
            lines.back().segments.push_back(seg);
            lines.back().characters += static_cast<int>(seg.end - seg.begin);
            width += pending + seg.width;
            pending = 0;
        }
        return lines;
    }

    // Joins neighbouring segments of one face into a run and measures the run as a whole, so
    // kerning across segment borders counts and the width may differ from the sum of the segments.
    // Trailing spaces leave the runs but stay in characters.
    TextLine MakeLine(const LineBuild& build) {
        TextLine line;
        line.characters = build.characters;
        size_t count = build.segments.size();
        while (count > 0 && build.segments[count - 1].kind == Kind::Space) --count;  // trailing spaces
        size_t i = 0;
        float x = 0;
        while (i < count) {
            const Script face = build.segments[i].face;
            const uint32_t begin = build.segments[i].begin;
            uint32_t end = build.segments[i].end;
            size_t j = i + 1;
            // A run continues while the face stays and the code points are contiguous.
            while (j < count && build.segments[j].face == face && build.segments[j].begin == end)
                end = build.segments[j++].end;
            TextRun run;
            run.face = face;
            run.first = static_cast<int>(begin);
            run.count = static_cast<int>(end - begin);
            run.text = std::string(Slice(begin, end));
            run.x = x;
            run.width = Measure(face, run.text);
            x += run.width;
            line.runs.push_back(std::move(run));
            i = j;
        }
        line.width = x;
        return line;
    }

    // Counts the characters of an unwrapped line that lie within the box, stopping at the first
    // segment that does not fit whole.
    int CharactersWithin(const LineBuild& build, float maxW) {
        int counted = 0;
        float x = 0;
        for (const Segment& seg : build.segments) {
            if (seg.kind == Kind::Newline) break;
            if (x + seg.width <= maxW + kTolerance) {
                counted += static_cast<int>(seg.end - seg.begin);
                x += seg.width;
                continue;
            }
            if (maxW - x > 0) {
                const uint32_t take = FittingPrefix(seg, maxW - x);
                // FittingPrefix returns at least one code point even if it is too wide, so its
                // answer is measured again before it counts.
                if (Measure(seg.face, Slice(seg.begin, seg.begin + take)) <= maxW - x + kTolerance)
                    counted += static_cast<int>(take);
            }
            break;
        }
        return counted;
    }

    FontLibrary& fonts_;
    std::string clean_;
    std::vector<CodePoint> cps_;
    int px_ = 0;
    int resolvedFor_ = -1;
};

}  // namespace

TextLayoutResult LayoutText(FontLibrary& fonts, std::string_view text, const TextSettings& settings,
                            Vector2 rectSize, float pixelScale) {
    Layouter layouter(fonts, text);
    if (pixelScale <= 0) pixelScale = 1;
    if (!settings.bestFit) return layouter.Run(settings, settings.fontSize, rectSize, pixelScale);
    // Raises the limits where needed so that 1 <= lo <= hi holds for the search.
    const int lo = std::max(1, settings.minSize), hi = std::max(lo, settings.maxSize);
    TextLayoutResult best = layouter.Run(settings, hi, rectSize, pixelScale);
    if (best.fits) return best;
    // The largest size that fits, found by bisection over [lo, hi).
    int good = lo - 1, bad = hi;
    TextLayoutResult found;
    while (bad - good > 1) {
        const int mid = good + (bad - good) / 2;
        TextLayoutResult attempt = layouter.Run(settings, mid, rectSize, pixelScale);
        if (attempt.fits) {
            good = mid;
            found = std::move(attempt);
        } else {
            bad = mid;
        }
    }
    // If no size fits, the text is laid out at the smallest one and overflows or is truncated
    // there.
    return good >= lo ? found : layouter.Run(settings, lo, rectSize, pixelScale);
}

namespace {

float PrefixWidth(FontLibrary& fonts, const TextLayoutResult& layout, const TextRun& run, int count) {
    if (count <= 0) return 0;
    // Uses the stored width for a whole run, so a caret at its end meets the start of the next run
    // exactly.
    if (count >= run.count) return run.width;
    TTF_Font* font = fonts.Get(run.face, layout.pixelSize);
    if (!font) return 0;
    const std::string prefix(FirstCodePoints(run.text, count));
    int w = 0, h = 0;
    TTF_SizeUTF8(font, prefix.c_str(), &w, &h);
    return static_cast<float>(w);
}

}  // namespace

// Finds the run that holds the index and measures the text before it: index 7 in a run starting at
// 5 measures two code points. Indices past the last run, such as trailing spaces, give the line's
// right end.
float CaretX(FontLibrary& fonts, const TextLayoutResult& layout, const TextLine& line, int index) {
    for (const TextRun& run : line.runs) {
        if (index <= run.first) return line.x + run.x;
        if (index <= run.first + run.count)
            return line.x + run.x + PrefixWidth(fonts, layout, run, index - run.first);
    }
    return line.x + line.width;
}

int CaretIndexAt(FontLibrary& fonts, const TextLayoutResult& layout, const TextLine& line, float x) {
    // An empty line has no runs to measure, so its own first index is the only sensible answer.
    if (line.runs.empty()) return line.first;
    int best = line.runs.front().first;
    float bestDistance = std::fabs(x - (line.x + line.runs.front().x));
    for (const TextRun& run : line.runs) {
        for (int k = 0; k <= run.count; ++k) {
            const float caret = line.x + run.x + PrefixWidth(fonts, layout, run, k);
            const float distance = std::fabs(x - caret);
            // The strict comparison keeps the earlier index on a tie. For x = 14 between carets at
            // 10 and 20, the distances 4 and 6 choose the left one.
            if (distance < bestDistance) best = run.first + k, bestDistance = distance;
            if (caret > x) break;  // further carets only move away
        }
    }
    return best;
}

int LineOfCaret(const TextLayoutResult& layout, int index) {
    if (layout.lines.empty()) return -1;
    int found = 0;
    for (size_t i = 0; i < layout.lines.size(); ++i)
        if (layout.lines[i].first <= index) found = static_cast<int>(i);
    return found;
}

int CountCodePoints(std::string_view text) {
    return static_cast<int>(utf8::CodePointCount(text));
}

std::string_view FirstCodePoints(std::string_view text, int count) {
    // A negative count is treated as zero; cast directly to size_t it would become huge and select
    // the whole text.
    return utf8::Prefix(text, count > 0 ? static_cast<size_t>(count) : 0);
}

}  // namespace ts
