#pragma once
// Fonts: one font face per script, found through fontconfig by language, opened with SDL_ttf
// at the pixel sizes text asks for.
//
// Mixed text ("Level 12 关卡 स्तर") is drawn run by run, each run in the face of its script:
// Han, Kana and Hangul in the CJK face, Devanagari in the Devanagari face, everything else in
// the Latin face. Faces are asked for by language (":lang=zh-cn", ":lang=hi", ":lang=en"), since
// asking by family finds a Latin-only face for "sans". A character the script's face lacks is
// drawn with the first face that has it.
//
// Sizes are pixels: SDL_ttf opens fonts at 72 dpi, where a point is a pixel. Opened fonts are
// cached per (script, size). UI thread only.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

typedef struct _TTF_Font TTF_Font;

namespace ts {

enum class Script : uint8_t { Latin, Cjk, Devanagari };
inline constexpr int kScriptCount = 3;

// The script a code point belongs to, or nothing for characters every script shares (spaces,
// digits, ASCII punctuation), which take the script of the text around them.
std::optional<Script> ScriptOf(char32_t codePoint);
// Whether a line may break before and after this character without a space (CJK ideographs and
// kana, which wrap per character).
bool BreaksPerCharacter(char32_t codePoint);

struct FontFace {
    std::string file;  // empty when nothing was found
    int index = 0;     // face inside a collection (.ttc)
    std::string family;
};

struct FontFaces {
    std::array<FontFace, kScriptCount> faces;

    // Asks fontconfig for each script's face by language.
    static FontFaces FromFontconfig();
    const FontFace& of(Script s) const { return faces[static_cast<size_t>(s)]; }
};

class FontLibrary {
public:
    explicit FontLibrary(FontFaces faces);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The process's library of the system faces (fontconfig), made on first use.
    static FontLibrary& Shared();

    const FontFaces& faces() const { return faces_; }
    // The font of a script at a pixel size (clamped to 1..512), or null when its face cannot be
    // opened (logged once).
    TTF_Font* Get(Script script, int pixelSize);
    // The script whose face draws this code point: `preferred` when its face has the glyph, else
    // the first face that has it, else `preferred`.
    Script FaceFor(char32_t codePoint, Script preferred, int pixelSize);
    // Ids for cache keys: the same id means the same face file.
    int FaceId(Script script) const { return faceIds_[static_cast<size_t>(script)]; }

private:
    FontFaces faces_;
    std::array<int, kScriptCount> faceIds_{};
    std::unordered_map<uint32_t, TTF_Font*> open_;
    std::array<bool, kScriptCount> reported_{};
};

}  // namespace ts
