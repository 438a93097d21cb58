/*
 * Lets litehtml lay out and show an HTML page through the engine's painter, with text from the
 * engine's fonts and pictures from data addresses, the web or the resource folders. During layout
 * litehtml creates fonts by handle, measures words and loads images; while drawing it hands over
 * text, backgrounds, borders and clips in document coordinates, where y grows downwards. These are
 * flipped into the painter's space, where y grows upwards, around the top left corner given to
 * BeginDraw. The drawing calls do nothing unless they come between BeginDraw and EndDraw. Pictures
 * from the web arrive later through a callback, which then tells the owner that the page has
 * changed.
 */
#include "engine/webview/HtmlContainer.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <litehtml/url.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/Encoding.h"
#include "engine/Log.h"
#include "engine/Utf8.h"
#include "engine/render/Fonts.h"
#include "engine/render/GraphicPainter.h"
#include "engine/render/TextRunCache.h"
#include "engine/resources/TextureCache.h"

namespace ts {
namespace {

// The bits add up to 0 to 3 (3 is bold italic), which is also the slot in the array of
// FontsOfStyle, so a further bit needs a larger array there.
enum FontStyleBits { kBold = 1, kItalic = 2 };

// The face of `family` in this style, when the system has one (else the regular face, styled by
// SDL_ttf).
FontFace StyledFace(const FontFace& regular, int style, bool& synthetic) {
    // Stays true on every way out that finds no real face, so that OpenStyled lets SDL_ttf
    // embolden or slant the regular one.
    synthetic = true;
    if (regular.family.empty() || !FcInit()) return regular;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(regular.family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, style & kBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, style & kItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Fontconfig expects both substitutions before a match: the first applies the user's
    // configuration, the second fills in what the pattern leaves open.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    // Begins as a copy of the regular face, so a failed or rejected match still returns something
    // that can be opened.
    FontFace face = regular;
    if (match) {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        int index = 0, weight = 0, slant = 0;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        // Fontconfig answers with the nearest font it has, not necessarily the one asked for, so
        // weight, slant and family are all checked here. Without this a family that has no bold
        // would be replaced by another family, or its regular face would pass for bold. Anything
        // from demibold up counts as bold.
        const bool weightOk = (style & kBold) ? weight >= FC_WEIGHT_DEMIBOLD : weight < FC_WEIGHT_DEMIBOLD;
        const bool slantOk = (style & kItalic) ? slant != FC_SLANT_ROMAN : slant == FC_SLANT_ROMAN;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
            regular.family == reinterpret_cast<char*>(family) && weightOk && slantOk) {
            // A collection file holds several faces; the index picks the matched one and stays 0
            // when the pattern names none.
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            face.file = reinterpret_cast<char*>(file);
            face.index = index;
            synthetic = false;
        }
        // The file and family strings belong to the match, so it may go only after they have been
        // read into the face.
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return face;
}

// The text layer's faces in one of the four styles; process-wide, like FontLibrary::Shared, so
// the run cache (keyed by library) shares rasterised runs between pages.
struct StyledFonts {
    // Null until FontsOfStyle has filled the slot; this is what marks a style as ready.
    FontLibrary* library = nullptr;
    // By script: true where no real face was found and SDL_ttf has to fake the style.
    std::array<bool, kScriptCount> synthetic{};
    int style = 0;
};

// Builds a style on its first use and returns the same slot from then on. The array is static, so
// the address that create_font keeps in each Font stays good. `style` must be 0 to 3. Style 0 is
// the shared library itself, with no synthetic faces.
StyledFonts& FontsOfStyle(int style) {
    static std::array<StyledFonts, 4> styles;
    StyledFonts& s = styles[static_cast<size_t>(style)];
    if (s.library) return s;
    s.style = style;
    if (style == 0) {
        s.library = &FontLibrary::Shared();
        return s;
    }
    FontFaces faces = FontLibrary::Shared().faces();
    for (int i = 0; i < kScriptCount; ++i) {
        bool synthetic = true;
        faces.faces[static_cast<size_t>(i)] =
            StyledFace(faces.faces[static_cast<size_t>(i)], style, synthetic);
        s.synthetic[static_cast<size_t>(i)] = synthetic;
    }
    s.library = new FontLibrary(std::move(faces));  // lives until exit, like the shared one
    return s;
}

// Opens a face and, where its style is synthetic, sets that style on the font. Measuring and
// drawing both come through here, so a faked bold is as wide in layout as on screen. SDL_ttf drops
// its cached glyphs when a style is set, hence the comparison first.
TTF_Font* OpenStyled(StyledFonts& fonts, Script script, int pixelSize) {
    TTF_Font* font = fonts.library->Get(script, pixelSize);
    if (font && fonts.synthetic[static_cast<size_t>(script)]) {
        const int want =
            (fonts.style & kBold ? TTF_STYLE_BOLD : 0) | (fonts.style & kItalic ? TTF_STYLE_ITALIC : 0);
        if (TTF_GetFontStyle(font) != want) TTF_SetFontStyle(font, want);
    }
    return font;
}

// A stretch of text drawn with a single face. The text keeps the original bytes, and the runs of a
// word joined in order give the word back.
struct Run {
    Script face;
    std::string text;
};

// Runs of the word being measured or drawn (UI thread only).
std::vector<Run>& ScratchRuns() {
    // One buffer serves text_width and draw_text, so neither may call the other while it still
    // walks the runs. draw_list_marker is fine: its measuring is over before its drawing starts.
    static std::vector<Run> runs;
    return runs;
}

// The pixel size of a PNG, JPEG or GIF from its header, without decoding it.
std::optional<std::pair<uint32_t, uint32_t>> ImageDimensions(std::span<const uint8_t> b) {
    // Big-endian readers for PNG and JPEG; they do not check bounds, so each use below must first
    // make sure of the size.
    const auto be16 = [&](size_t i) { return static_cast<uint32_t>(b[i] << 8 | b[i + 1]); };
    const auto be32 = [&](size_t i) { return be16(i) << 16 | be16(i + 2); };
    // In a PNG the width and height are the first fields of the IHDR chunk, at bytes 16 and 20, so
    // 24 bytes are enough.
    if (b.size() >= 24 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G')
        return std::pair{be32(16), be32(20)};
    // GIF stores the size little-endian right after its six-byte signature: bytes 0x40 0x01 give
    // 0x0140, which is 320.
    if (b.size() >= 10 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F')
        return std::pair{static_cast<uint32_t>(b[6] | b[7] << 8), static_cast<uint32_t>(b[8] | b[9] << 8)};
    if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
        // Walks the JPEG segments until a frame header turns up. Nine bytes past the marker's
        // start must exist, which covers the last one read, at i + 8.
        for (size_t i = 2; i + 9 < b.size();) {
            if (b[i] != 0xFF) return std::nullopt;
            const uint8_t marker = b[i + 1];
            // Extra 0xFF bytes may pad a marker, so step over one and look again.
            if (marker == 0xFF) {
                ++i;
                continue;
            }
            // The markers from C0 to CF start a frame and carry the size, except C4 (Huffman
            // tables), C8 (reserved) and CC (arithmetic coding tables).
            const bool frame =
                marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            // After the two marker bytes come a two-byte length, one byte of precision, then the
            // height and the width: height at i + 5, width at i + 7, hence the swapped order.
            if (frame) return std::pair{be16(i + 7), be16(i + 5)};
            // The stored length counts its own two bytes but not the marker's, so a segment of
            // length 16 moves i on by 18. The step is at least 2, so the loop always ends.
            i += 2 + be16(i + 2);
        }
    }
    return std::nullopt;
}

// Decodes an image of the page, refusing pictures whose pixels would not fit a sane budget (a
// small file can claim a huge size).
TexturePtr DecodeImage(std::span<const uint8_t> bytes, const std::string& name) {
    constexpr uint64_t kMaxPixels = uint64_t{4096} * 4096;
    const auto size = ImageDimensions(bytes);
    // The product is taken in 64 bits, as two 32-bit sides could overflow. The limit is 16,777,216
    // pixels: 8192 by 2048 just fits. A format ImageDimensions does not know is refused as well.
    if (!size || size->first == 0 || size->second == 0 || uint64_t{size->first} * size->second > kMaxPixels) {
        Log::Warning("web view: not an image of a usable size: " + name.substr(0, 80));
        return nullptr;
    }
    auto texture = Texture::LoadBytes(bytes, name);
    if (!texture) {
        Log::Warning("web view: cannot decode image " + name.substr(0, 80));
        return nullptr;
    }
    return *texture;
}

// Splits text into runs of one face each: characters every script shares take the script of the
// text before them (or after them, at the start).
void SplitRuns(FontLibrary& fonts, std::string_view text, int pixelSize, std::vector<Run>& runs) {
    // Works in two passes, because characters at the start without a script need the first script
    // found further on. If "(" has none, "(" followed by a Chinese character and a Latin letter
    // gives two runs: the bracket with the Chinese character, then the letter. Text with no script
    // at all becomes one Latin run, and empty text gives no runs.
    runs.clear();
    struct Piece {
        size_t begin, end;
        std::optional<Script> script;
    };
    std::vector<Piece> pieces;
    std::optional<Script> first;
    for (size_t i = 0; i < text.size();) {
        const size_t begin = i;
        const char32_t cp = utf8::NextOrReplacement(text, i);
        auto script = ScriptOf(cp);
        if (script) {
            // The script is replaced by the one whose face the library picks for this character at
            // this size, so runs are split by face and not strictly by script.
            script = fonts.FaceFor(cp, *script, pixelSize);
            if (!first) first = script;
        }
        pieces.push_back({begin, i, script});
    }
    Script current = first.value_or(Script::Latin);
    for (const Piece& p : pieces) {
        if (p.script) current = *p.script;
        if (runs.empty() || runs.back().face != current) runs.push_back({current, {}});
        runs.back().text.append(text.substr(p.begin, p.end - p.begin));
    }
}

Color ToColor(litehtml::web_color c) {
    return Color::FromBytes(c.red, c.green, c.blue, c.alpha);
}

// Lowers only the letters of `s`, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

bool IsWebUrl(std::string_view url) {
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

// The bytes of a data: address ("data:image/png;base64,...."), or nothing when it is broken.
// Base64 is read forgivingly, as browsers do: blanks are skipped, the "=" fill may be left out
// and the URL-safe letters "-" and "_" stand for "+" and "/".
std::optional<std::vector<uint8_t>> DecodeDataUrl(std::string_view url) {
    const size_t comma = url.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    // Skips the five characters of "data:", so the caller must have checked for that prefix, as
    // load_image does. The first comma ends the description; later ones belong to the data.
    const std::string_view meta = url.substr(5, comma - 5);
    const std::string_view data = url.substr(comma + 1);
    if (meta.size() >= 7 && StartsWithNoCase(meta.substr(meta.size() - 7), ";base64")) {
        std::string text;
        text.reserve(data.size() + 2);
        for (char c : data) {
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
            text += c == '-' ? '+' : c == '_' ? '/' : c;
        }
        // Restores a missing fill up to a multiple of four: six letters get "==", seven get "=".
        // Text that already ends in "=" is passed on as it is.
        if (!text.empty() && text.size() % 4 != 0 && text.back() != '=')
            text.append(4 - text.size() % 4, '=');
        Result<Bytes> bytes = Base64Decode(text);
        if (!bytes) return std::nullopt;
        return std::move(bytes).value();
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(data.size());
    for (size_t i = 0; i < data.size(); ++i) {
        // An escape needs two more characters. "%41" becomes the single byte 65, while a "%" that
        // is cut short or followed by anything but hex digits is kept literally.
        const int hi = i + 2 < data.size() && data[i] == '%' ? HexDigitValue(data[i + 1]) : -1;
        const int lo = hi >= 0 ? HexDigitValue(data[i + 2]) : -1;
        if (lo >= 0) {
            bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
            i += 2;
        } else {
            bytes.push_back(static_cast<uint8_t>(data[i]));
        }
    }
    return bytes;
}

// Takes the largest value that still fits, over and over; the pairs such as 900 and 4 are in the
// table so that no digit is repeated four times. 14 gives "x" and then "iv". Numbers outside 1 to
// 3999 are written in decimal.
std::string ToRoman(int n, bool upper) {
    static constexpr std::pair<int, const char*> kDigits[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    std::string out;
    if (n <= 0 || n >= 4000) return std::to_string(n);
    for (const auto& [value, digits] : kDigits)
        for (; n >= value; n -= value) out += digits;
    if (upper) std::transform(out.begin(), out.end(), out.begin(), ::toupper);
    return out;
}

// Counts a to z, then aa, ab and so on. There is no zero digit, hence the n - 1: 28 first gives 27
// % 26 = 1, "b", leaving 27 / 26 = 1, which gives "a" in front, so "ab". Zero and negative numbers
// are written in decimal.
std::string ToLetters(int n, bool upper) {
    if (n <= 0) return std::to_string(n);
    std::string out;
    for (; n > 0; n = (n - 1) / 26)
        out.insert(out.begin(), static_cast<char>((upper ? 'A' : 'a') + (n - 1) % 26));
    return out;
}

}  // namespace

// A font as the page sees it. Its size, metrics and widths are in document pixels; draw_text works
// out the output size from the painter's scale each time.
struct HtmlContainer::Font {
    StyledFonts* fonts;
    int size;
    unsigned decoration;
    litehtml::font_metrics metrics;
    std::unordered_map<std::string, int> widths;  // measured words
};

HtmlContainer::HtmlContainer() = default;

// Stops the downloads still under way, and no others, since web_ may be serving other users too.
HtmlContainer::~HtmlContainer() {
    if (web_)
        for (auto& [key, image] : images_)
            if (image.loading && image.request) web_->Abort(image.request);
}

// Handles are the index plus one, so that 0 can mean no font. A deleted font yields null too,
// because its slot has been emptied.
HtmlContainer::Font* HtmlContainer::FontOf(litehtml::uint_ptr handle) const {
    if (handle == 0 || handle > fonts_.size()) return nullptr;
    return fonts_[handle - 1].get();
}

litehtml::uint_ptr HtmlContainer::create_font(const char* /*faceName*/, int size, int weight,
                                              litehtml::font_style italic, unsigned int decoration,
                                              litehtml::font_metrics* fm) {
    // Two weights are all there is: 600 and above is bold, anything lighter regular. The face name
    // is ignored; the faces come from the engine's own library.
    const int style = (weight >= 600 ? kBold : 0) | (italic == litehtml::fontStyleItalic ? kItalic : 0);
    auto font = std::make_unique<Font>();
    font->fonts = &FontsOfStyle(style);
    font->size = std::clamp(size, 1, 512);
    font->decoration = decoration;
    if (TTF_Font* ttf = OpenStyled(*font->fonts, Script::Latin, font->size)) {
        font->metrics.ascent = TTF_FontAscent(ttf);
        // SDL_ttf gives the descent as a negative number below the baseline; litehtml and
        // draw_text want it positive.
        font->metrics.descent = -TTF_FontDescent(ttf);
        font->metrics.height = TTF_FontHeight(ttf);
        int minx, maxx, miny, maxy, advance;
        // The top of the letter x above the baseline is the x-height; half the size stands in when
        // the face cannot measure it.
        font->metrics.x_height =
            TTF_GlyphMetrics32(ttf, 'x', &minx, &maxx, &miny, &maxy, &advance) == 0 ? maxy : font->size / 2;
    } else {
        // Estimates for when no font opens, so that layout still gets usable lines: size 20 gives
        // ascent 16, descent 4 and x-height 10.
        font->metrics.ascent = font->size * 4 / 5;
        font->metrics.descent = font->size / 5;
        font->metrics.height = font->size;
        font->metrics.x_height = font->size / 2;
    }
    // Asks litehtml to draw the blanks between words as well; without that an underline would
    // break at each space.
    font->metrics.draw_spaces = italic == litehtml::fontStyleItalic || decoration != 0;
    if (fm) *fm = font->metrics;
    fonts_.push_back(std::move(font));
    // The size after the push is the new index plus one, just what FontOf expects.
    return fonts_.size();
}

void HtmlContainer::delete_font(litehtml::uint_ptr handle) {
    // Handles are indexes; the slot stays so later handles keep their meaning.
    if (handle > 0 && handle <= fonts_.size()) fonts_[handle - 1].reset();
}

int HtmlContainer::text_width(const char* text, litehtml::uint_ptr handle) {
    Font* font = FontOf(handle);
    if (!font || !text || !*text) return 0;
    // Layout asks for the same words again and again, so each is measured once per font.
    if (auto it = font->widths.find(text); it != font->widths.end()) return it->second;
    std::vector<Run>& runs = ScratchRuns();
    SplitRuns(*font->fonts->library, text, font->size, runs);
    int width = 0;
    for (const Run& run : runs) {
        int w = 0, h = 0;
        if (TTF_Font* ttf = OpenStyled(*font->fonts, run.face, font->size))
            if (TTF_SizeUTF8(ttf, run.text.c_str(), &w, &h) == 0) width += w;
    }
    // Bounds the memory a long-lived page can take; a cleared width is simply measured again.
    if (font->widths.size() > 50000) font->widths.clear();
    font->widths.emplace(text, width);
    return width;
}

void HtmlContainer::BeginDraw(GraphicPainter& painter, Vector2 documentTopLeft) {
    painter_ = &painter;
    origin_ = documentTopLeft;
    // The count covers one drawing only; EndDraw uses it to take back the clips still open.
    pushedClips_ = 0;
}

void HtmlContainer::EndDraw() {
    while (pushedClips_ > 0) del_clip();
    // Must come after the clips are popped: del_clip does nothing without a painter, so the loop
    // above would never end.
    painter_ = nullptr;
}

// Turns a document rectangle into a painter one. With the origin at (100, 500), a box at (10, 20)
// of 30 by 40 covers x 110 to 140 and y 440 to 480. Empty and fully transparent boxes are dropped.
void HtmlContainer::FillDocumentRect(float x, float y, float width, float height, litehtml::web_color color) {
    if (!painter_ || width <= 0 || height <= 0 || color.alpha == 0) return;
    Mesh& mesh = painter_->ScratchMesh();
    mesh.AddRect({origin_.x + x, origin_.y - y - height}, {origin_.x + x + width, origin_.y - y},
                 ToColor(color));
    painter_->DrawMesh(mesh, nullptr);
}

const TexturePtr& HtmlContainer::RunTexture(FontLibrary& fonts, Script face, int pixelSize,
                                            const std::string& text) {
    // The library's address keeps bold and regular runs of the same text apart; it can stand in a
    // key because the styled libraries live until exit. The text goes last, so a slash inside it
    // cannot blur the fields before it. Use the returned reference before the next call, which may
    // clear the map.
    std::string key = std::to_string(reinterpret_cast<uintptr_t>(&fonts));
    key += '/';
    key += std::to_string(static_cast<int>(face));
    key += '/';
    key += std::to_string(pixelSize);
    key += '/';
    key += text;
    if (auto it = runTextures_.find(key); it != runTextures_.end()) return it->second;
    // The shared run cache holds runs only while someone does: the page holds the runs it drew,
    // so an unchanged page never rasterises again. A page that drew very many is let go of.
    if (runTextures_.size() >= kMaxHeldRuns) runTextures_.clear();
    return runTextures_.emplace(std::move(key), TextRunCache::Shared().Get(fonts, face, pixelSize, text))
        .first->second;
}

void HtmlContainer::draw_text(litehtml::uint_ptr, const char* text, litehtml::uint_ptr handle,
                              litehtml::web_color color, const litehtml::position& pos) {
    Font* font = FontOf(handle);
    if (!painter_ || !font || !text || !*text) return;
    const float scale = painter_->pixelScale();
    if (scale <= 0) return;
    // Rasterises at the output size rather than stretching: size 16 at scale 1.5 is drawn from
    // 24-pixel glyphs. Everything measured at this size is divided by the scale again to get
    // document units.
    const int pixelSize =
        std::clamp(static_cast<int>(std::lround(static_cast<float>(font->size) * scale)), 1, 512);
    const float baseline = static_cast<float>(pos.bottom() - font->metrics.descent);
    std::vector<Run>& runs = ScratchRuns();
    SplitRuns(*font->fonts->library, text, pixelSize, runs);
    const Matrix2D& m = painter_->matrix();
    // Snapping to whole pixels makes sense only without rotation or skew, which is when both
    // off-diagonal terms are practically zero.
    const bool axisAligned = std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f;
    const Matrix2D inverse = m.Inverse();
    const Color tint = ToColor(color);
    float x = static_cast<float>(pos.x);
    for (const Run& run : runs) {
        TTF_Font* ttf = OpenStyled(*font->fonts, run.face, pixelSize);
        if (!ttf) continue;
        const TexturePtr& texture = RunTexture(*font->fonts->library, run.face, pixelSize, run.text);
        int advance = 0, h = 0;
        TTF_SizeUTF8(ttf, run.text.c_str(), &advance, &h);
        if (texture) {
            // The ascent is that of this run's own face, so runs of different faces in one word
            // stand on the same baseline.
            const float ascent = static_cast<float>(TTF_FontAscent(ttf)) / scale;
            Vector2 topLeft{origin_.x + x, origin_.y - (baseline - ascent)};
            if (axisAligned) {
                // Whole output pixels keep glyphs sharp.
                const Vector2 world = m.MultiplyPoint(topLeft);
                topLeft = inverse.MultiplyPoint({std::round(world.x), std::round(world.y)});
            }
            const Vector2 size{static_cast<float>(texture->width()) / scale,
                               static_cast<float>(texture->height()) / scale};
            Mesh& mesh = painter_->ScratchMesh();
            mesh.AddRect({topLeft.x, topLeft.y - size.y}, {topLeft.x + size.x, topLeft.y}, tint);
            painter_->DrawMesh(mesh, texture);
        }
        // Moves on even when the run gave no texture, so the text after it keeps its place.
        x += static_cast<float>(advance) / scale;
    }
    // The lines below span the width really drawn, which can differ slightly from the laid-out one
    // because the glyphs were measured at the output size.
    const float width = x - static_cast<float>(pos.x);
    const float thickness = std::max(1.0f, static_cast<float>(font->size) / 14.0f);
    if (font->decoration & litehtml::font_decoration_underline)
        FillDocumentRect(static_cast<float>(pos.x), baseline + thickness, width, thickness, color);
    if (font->decoration & litehtml::font_decoration_linethrough)
        FillDocumentRect(static_cast<float>(pos.x),
                         baseline - static_cast<float>(font->metrics.x_height) * 0.5f, width, thickness,
                         color);
    if (font->decoration & litehtml::font_decoration_overline)
        FillDocumentRect(static_cast<float>(pos.x), static_cast<float>(pos.y), width, thickness, color);
}

void HtmlContainer::DrawDisc(float cx, float cy, float radius, float innerRadius, litehtml::web_color color) {
    if (!painter_ || radius <= 0) return;
    // Rings of vertices from the inside out; the outermost (and, for a ring, the innermost) is
    // clear, so the edges fade over about one output pixel instead of stepping.
    constexpr int kSegments = 24;
    const float scale = painter_->pixelScale();
    // The fade reaches this far to either side of the edge, so it is 1.2 output pixels wide; at
    // scale 2 that is 0.3 document units each way.
    const float feather = scale > 0 ? 0.6f / scale : 0.6f;
    const Color solid = ToColor(color), clear = solid.WithAlpha(0);
    std::vector<std::pair<float, Color>> rings;
    if (innerRadius > 0) {
        rings.push_back({std::max(0.0f, innerRadius - feather), clear});
        rings.push_back({innerRadius + feather, solid});
    } else {
        rings.push_back({0.0f, solid});
    }
    // The maximum keeps the radii from running backwards when the marker is smaller than the fade.
    rings.push_back({std::max(rings.back().first, radius - feather), solid});
    rings.push_back({radius + feather, clear});
    Mesh& mesh = painter_->ScratchMesh();
    const Vector2 center{origin_.x + cx, origin_.y - cy};
    const int ringCount = static_cast<int>(rings.size());
    for (int i = 0; i < kSegments; ++i) {
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kSegments;
        const Vector2 dir{std::cos(angle), std::sin(angle)};
        for (const auto& [r, c] : rings) mesh.AddVertex({center.x + dir.x * r, center.y + dir.y * r}, c);
    }
    // Joins each spoke to the next with two triangles per pair of rings; the modulo ties the last
    // spoke to the first. Vertices are numbered spoke by spoke, so spoke i begins at i *
    // ringCount, counted from an empty mesh.
    for (int i = 0; i < kSegments; ++i) {
        const int a = i * ringCount, b = ((i + 1) % kSegments) * ringCount;
        for (int k = 0; k + 1 < ringCount; ++k) {
            mesh.AddTriangle(a + k, b + k, a + k + 1);
            mesh.AddTriangle(b + k, b + k + 1, a + k + 1);
        }
    }
    painter_->DrawMesh(mesh, nullptr);
}

void HtmlContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
    const litehtml::position& p = marker.pos;
    const float cx = static_cast<float>(p.x) + static_cast<float>(p.width) * 0.5f;
    const float cy = static_cast<float>(p.y) + static_cast<float>(p.height) * 0.5f;
    const float r = static_cast<float>(std::min(p.width, p.height)) * 0.5f;
    switch (marker.marker_type) {
        case litehtml::list_style_type_none:
            return;
        case litehtml::list_style_type_disc:
            DrawDisc(cx, cy, r, 0, marker.color);
            return;
        case litehtml::list_style_type_circle:
            // A circle is an outline 1.2 units thick: radius 4 leaves a hole of 2.8. At a radius
            // of 1.2 or less the hole is 0 and DrawDisc fills it.
            DrawDisc(cx, cy, r, std::max(0.0f, r - 1.2f), marker.color);
            return;
        case litehtml::list_style_type_square:
            FillDocumentRect(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.width),
                             static_cast<float>(p.height), marker.color);
            return;
        default:
            break;
    }
    std::string label;
    switch (marker.marker_type) {
        case litehtml::list_style_type_lower_alpha:
        case litehtml::list_style_type_lower_latin:
            label = ToLetters(marker.index, false);
            break;
        case litehtml::list_style_type_upper_alpha:
        case litehtml::list_style_type_upper_latin:
            label = ToLetters(marker.index, true);
            break;
        case litehtml::list_style_type_lower_roman:
            label = ToRoman(marker.index, false);
            break;
        case litehtml::list_style_type_upper_roman:
            label = ToRoman(marker.index, true);
            break;
        default:
            label = std::to_string(marker.index);
            break;
    }
    label += '.';
    Font* font = FontOf(marker.font);
    if (!font) return;
    // The number ends a little before the item's text, like the box of a bullet.
    const int width = text_width(label.c_str(), marker.font);
    litehtml::position at = p;
    // Aligns the label to the right edge of the marker box: with the box at 10, 30 wide, and a
    // label 18 wide, it starts at 22. A wider label sticks out to the left.
    at.x = p.x + p.width - width;
    at.height = font->metrics.height;
    // draw_text puts the baseline one descent above the bottom of its box, so adding the descent
    // here makes the label's baseline meet the bottom of the marker box.
    at.y = p.y + p.height - font->metrics.height + font->metrics.descent;
    draw_text(hdc, label.c_str(), marker.font, marker.color, at);
}

// Trims blanks, then completes a relative address with the page's base. Text of blanks alone
// becomes empty, and an address with a scheme is returned as it is.
std::string HtmlContainer::Resolve(std::string_view url) const {
    std::string trimmed(url);
    trimmed.erase(0, trimmed.find_first_not_of(" \t\r\n"));
    trimmed.erase(trimmed.find_last_not_of(" \t\r\n") + 1);
    if (baseUrl_.empty() || trimmed.empty()) return trimmed;
    litehtml::url reference(trimmed);
    if (reference.has_scheme()) return trimmed;
    return litehtml::resolve(litehtml::url(baseUrl_), reference).string();
}

// The name under which an image is stored. Loading, measuring and drawing all have to build it
// here, or they would miss each other's entries. A base passed by litehtml wins over the page's
// own, and data addresses skip URL parsing.
std::string HtmlContainer::ImageKey(const char* src, const char* baseurl) const {
    std::string s = src ? src : "";
    if (StartsWithNoCase(s, "data:")) return s;
    const std::string base = baseurl && *baseurl ? baseurl : baseUrl_;
    if (base.empty()) return s;
    litehtml::url reference(s);
    if (reference.has_scheme()) return s;
    return litehtml::resolve(litehtml::url(base), reference).string();
}

// Null means the image was never asked for; an entry without a texture is still loading or could
// not be had.
const HtmlContainer::Image* HtmlContainer::FindImage(const char* src, const char* baseurl) const {
    auto it = images_.find(ImageKey(src, baseurl));
    return it == images_.end() ? nullptr : &it->second;
}

void HtmlContainer::load_image(const char* src, const char* baseurl, bool /*redraw_on_ready*/) {
    if (!src || !*src) return;
    const std::string key = ImageKey(src, baseurl);
    if (images_.contains(key)) return;
    // The entry is made before anything can fail, so a broken or refused image is not tried again
    // each time litehtml asks for it.
    Image& image = images_[key];
    if (StartsWithNoCase(key, "data:")) {
        if (auto bytes = DecodeDataUrl(key)) image.texture = DecodeImage(*bytes, "data: image");
        return;
    }
    if (IsWebUrl(key)) {
        if (!web_ && webSource_) web_ = webSource_();
        if (!web_) return;
        // Counts fetches begun, not finished, and warns once, on the first image over the limit.
        if (++remoteImages_ > kMaxRemoteImages) {
            if (remoteImages_ == kMaxRemoteImages + 1)
                Log::Warning("web view: the page has more than " + std::to_string(kMaxRemoteImages) +
                             " images to fetch; the rest are left out");
            return;
        }
        image.loading = true;
        std::weak_ptr<int> alive = alive_;
        WebRequest request = WebRequest::Get(key);
        // 8 MiB, or 8,388,608 bytes.
        request.maxResponseBytes = size_t{8} << 20;
        // Send never calls back from inside itself, so the id is stored before the callback resets
        // it to 0. The callback captures the key and not the entry, and looks the entry up again
        // when it runs.
        image.request = web_->Send(std::move(request), [this, alive, key](WebResult result) {
            // Has to come before any use of `this`: the weak pointer expires with the container,
            // and the callback might run after that.
            if (alive.expired()) return;
            auto it = images_.find(key);
            if (it == images_.end()) return;
            it->second.loading = false;
            it->second.request = 0;
            if (!result.ok()) {
                Log::Warning("web view: image " + key + ": " + result.error);
                return;
            }
            auto texture = Texture::LoadBytes(
                std::span(reinterpret_cast<const uint8_t*>(result.body.data()), result.body.size()), key);
            if (!texture) {
                Log::Warning("web view: cannot decode image " + key);
                return;
            }
            it->second.texture = *texture;
            // Called only once a texture is in place. Until then get_image_size answered 0 by 0,
            // so a page laid out earlier has no room for the picture unless it sets a size itself.
            if (onImageReady) onImageReady();
        });
        return;
    }
    if (litehtml::url(key).has_scheme()) return;  // file:, javascript: and the like are not loaded
    // A resource path, with or without the image file's extension.
    std::string path = key;
    for (std::string_view ext : {".png", ".jpg", ".jpeg"})
        if (path.size() > ext.size() && StartsWithNoCase(path.substr(path.size() - ext.size()), ext)) {
            // Removes one extension at most: "icons/star.png" becomes "icons/star", and
            // "a.png.jpg" becomes "a.png".
            path.resize(path.size() - ext.size());
            break;
        }
    // Only paths inside the resource folders: no way up, no absolute path, no drive.
    if (path.find("..") == std::string::npos && path.find_first_of("\\:") == std::string::npos &&
        path[0] != '/')
        image.texture = TextureCache::Shared().Load(path);
}

void HtmlContainer::get_image_size(const char* src, const char* baseurl, litehtml::size& sz) {
    // An image that is missing or still loading measures 0 by 0.
    sz.width = sz.height = 0;
    if (const Image* image = FindImage(src, baseurl); image && image->texture) {
        sz.width = image->texture->width();
        sz.height = image->texture->height();
    }
}

int HtmlContainer::loadedImages() const {
    return static_cast<int>(std::count_if(images_.begin(), images_.end(),
                                          [](const auto& e) { return e.second.texture != nullptr; }));
}

int HtmlContainer::loadingImages() const {
    return static_cast<int>(
        std::count_if(images_.begin(), images_.end(), [](const auto& e) { return e.second.loading; }));
}

void HtmlContainer::draw_background(litehtml::uint_ptr, const litehtml::background_paint& bg) {
    if (!painter_) return;
    const litehtml::position& clip = bg.clip_box;
    FillDocumentRect(static_cast<float>(clip.x), static_cast<float>(clip.y), static_cast<float>(clip.width),
                     static_cast<float>(clip.height), bg.color);
    if (bg.image.empty()) return;
    const Image* image = FindImage(bg.image.c_str(), bg.baseurl.c_str());
    if (!image || !image->texture) {
        // A grey box holds the place while the picture is on its way; one that failed shows just
        // the background colour.
        if (image && image->loading)
            FillDocumentRect(static_cast<float>(clip.x), static_cast<float>(clip.y),
                             static_cast<float>(clip.width), static_cast<float>(clip.height),
                             litehtml::web_color(224, 224, 224));
        return;
    }
    // A size of 0 or less from litehtml falls back to the picture's own width or height.
    const float w =
        static_cast<float>(bg.image_size.width > 0 ? bg.image_size.width : image->texture->width());
    const float h =
        static_cast<float>(bg.image_size.height > 0 ? bg.image_size.height : image->texture->height());
    const float x = static_cast<float>(bg.position_x), y = static_cast<float>(bg.position_y);
    // The picture may be larger than the box it belongs to, so it is cut to the clip box; the
    // del_clip below has to match this call.
    set_clip(clip, {}, true, true);
    Mesh& mesh = painter_->ScratchMesh();
    mesh.AddRect({origin_.x + x, origin_.y - y - h}, {origin_.x + x + w, origin_.y - y}, Color::White());
    painter_->DrawMesh(mesh, image->texture);
    del_clip();
}

// Every visible side is a solid bar inside the box, whatever its line style. Left and right are
// drawn last and over the full height, so their colours win in the corners.
void HtmlContainer::draw_borders(litehtml::uint_ptr, const litehtml::borders& b, const litehtml::position& p,
                                 bool) {
    const auto visible = [](const litehtml::border& side) {
        return side.width > 0 && side.style != litehtml::border_style_none &&
               side.style != litehtml::border_style_hidden;
    };
    const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
    const float w = static_cast<float>(p.width), h = static_cast<float>(p.height);
    if (visible(b.top)) FillDocumentRect(x, y, w, static_cast<float>(b.top.width), b.top.color);
    if (visible(b.bottom))
        FillDocumentRect(x, y + h - static_cast<float>(b.bottom.width), w, static_cast<float>(b.bottom.width),
                         b.bottom.color);
    if (visible(b.left)) FillDocumentRect(x, y, static_cast<float>(b.left.width), h, b.left.color);
    if (visible(b.right))
        FillDocumentRect(x + w - static_cast<float>(b.right.width), y, static_cast<float>(b.right.width), h,
                         b.right.color);
}

void HtmlContainer::set_base_url(const char* base_url) {
    // A relative base is completed with the one before it; an empty one leaves the old base in
    // force.
    if (base_url && *base_url) baseUrl_ = Resolve(base_url);
}

void HtmlContainer::on_anchor_click(const char* url, const litehtml::element::ptr&) {
    if (url && onLinkClicked) onLinkClicked(Resolve(url));
}

// Changes single bytes and never the length. The bytes of multi-byte UTF-8 characters fall outside
// both letter ranges, so they pass through untouched.
void HtmlContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
    // ASCII only: letter case elsewhere needs tables the page's scripts (CJK, Devanagari) lack anyway.
    if (tt == litehtml::text_transform_uppercase)
        std::transform(text.begin(), text.end(), text.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
    else if (tt == litehtml::text_transform_lowercase)
        std::transform(text.begin(), text.end(), text.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    else if (tt == litehtml::text_transform_capitalize && !text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 32);
}

void HtmlContainer::import_css(litehtml::tstring& text, const litehtml::tstring&, litehtml::tstring&) {
    text.clear();  // linked style sheets are not fetched: a page's own <style> applies
}

// Pushes the box as a clip in the space the painter's matrix leads to. An axis that is not valid
// is stretched far out both ways, so it does not cut. Corner radii are ignored.
void HtmlContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool valid_x,
                             bool valid_y) {
    if (!painter_) return;
    constexpr float kFar = 1e7f;
    const float x0 = valid_x ? origin_.x + static_cast<float>(pos.x) : -kFar;
    const float x1 = valid_x ? origin_.x + static_cast<float>(pos.right()) : kFar;
    const float y0 = valid_y ? origin_.y - static_cast<float>(pos.bottom()) : -kFar;
    const float y1 = valid_y ? origin_.y - static_cast<float>(pos.y) : kFar;
    const Matrix2D& m = painter_->matrix();
    Vector2 lo{kFar * 10, kFar * 10}, hi{-kFar * 10, -kFar * 10};
    // The matrix may flip or turn the box, so all four corners are transformed and the smallest
    // upright rectangle around them is used; for a turned box that is larger than the box itself.
    for (Vector2 corner : {Vector2{x0, y0}, Vector2{x0, y1}, Vector2{x1, y0}, Vector2{x1, y1}}) {
        const Vector2 w = m.MultiplyPoint(corner);
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
    }
    painter_->renderer().PushClip(Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
    ++pushedClips_;
}

void HtmlContainer::del_clip() {
    // A call without a matching set_clip does nothing, so clips pushed by others before the page
    // stay in place.
    if (!painter_ || pushedClips_ == 0) return;
    painter_->renderer().PopClip();
    --pushedClips_;
}

void HtmlContainer::get_client_rect(litehtml::position& client) const {
    client = litehtml::position(0, 0, viewportWidth_, viewportHeight_);
}

// Answers the page's media queries; the device is reported as being just as large as the viewport,
// so both kinds of width query agree.
void HtmlContainer::get_media_features(litehtml::media_features& media) const {
    media.type = litehtml::media_type_screen;
    media.width = media.device_width = viewportWidth_;
    media.height = media.device_height = viewportHeight_;
    // Bits per colour channel; together with monochrome 0 it describes an ordinary colour screen.
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    // 96 dots per inch is the CSS reference, at which one CSS pixel is one dot. It stays fixed
    // whatever the painter's scale.
    media.resolution = 96;
}

void HtmlContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
    language = "en";
    culture.clear();
}

}  // namespace ts
