/*
 * Sorts code points into scripts, finds a system font for each script through fontconfig, and
 * opens and caches those fonts at the requested sizes. FontFaces supplies the file and index of
 * each face, and FontLibrary opens them on demand in Get. FaceFor builds on Get to find a face
 * that really has a glyph, so asking about a character may open fonts. Get falls back to the Latin
 * face when another script's face cannot be opened.
 */
#include "engine/render/Fonts.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "engine/Log.h"
#include "engine/render/SdlLibraries.h"

namespace ts {

// The ranges are tested before the catch-all at the end, so whatever they do not claim counts as
// Latin: U+0416, a Cyrillic letter, gives Latin, while '7' gives none.
std::optional<Script> ScriptOf(char32_t c) {
    if ((c >= 0x0900 && c <= 0x097F) || (c >= 0xA8E0 && c <= 0xA8FF) || (c >= 0x1CD0 && c <= 0x1CFF))
        return Script::Devanagari;
    if ((c >= 0x1100 && c <= 0x11FF) ||  // Hangul Jamo
        (c >= 0x2E80 && c <= 0x2FDF) ||  // CJK radicals
        (c >= 0x3000 && c <= 0x303F) ||  // CJK symbols and punctuation
        (c >= 0x3040 && c <= 0x30FF) ||  // Hiragana, Katakana
        (c >= 0x3100 && c <= 0x31FF) ||  // Bopomofo, Hangul compatibility, Kana ext.
        (c >= 0x3200 && c <= 0x4DBF) ||  // enclosed CJK, ext. A
        (c >= 0x4E00 && c <= 0x9FFF) ||  // unified ideographs
        (c >= 0xAC00 && c <= 0xD7AF) ||  // Hangul syllables
        (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
        (c >= 0xFE30 && c <= 0xFE4F) ||  // CJK compatibility forms
        (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
        (c >= 0x20000 && c <= 0x3FFFF))  // supplementary ideographs
        return Script::Cjk;
    if (c < 0x80) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return Script::Latin;
        return std::nullopt;
    }
    if (c == 0x00A0 || (c >= 0x2000 && c <= 0x206F)) return std::nullopt;  // spaces, general punctuation
    return Script::Latin;
}

bool BreaksPerCharacter(char32_t c) {
    const auto script = ScriptOf(c);
    return script == Script::Cjk && !(c >= 0xAC00 && c <= 0xD7AF);  // Hangul wraps at spaces
}

namespace {

// Any failure leaves `file` empty, which Get treats as no font. Fontconfig returns its closest
// match, so a result does not prove that the font covers the language.
FontFace MatchLanguage(FcConfig* config, const char* query) {
    FontFace face;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(query));
    if (!pattern) return face;
    // FcFontMatch expects a pattern that has been through both substitutions; they apply the
    // user's configuration and fill in defaults.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    if (match) {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        int index = 0;
        // The returned strings belong to `match`, so they are copied into the face before the
        // pattern is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            face.file = reinterpret_cast<char*>(file);
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
            face.family = reinterpret_cast<char*>(family);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) face.index = index;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return face;
}

}  // namespace

FontFaces FontFaces::FromFontconfig() {
    FontFaces out;
    if (!FcInit()) {
        Log::Error("fontconfig cannot start");
        return out;
    }
    FcConfig* config = FcConfigGetCurrent();
    out.faces[static_cast<size_t>(Script::Latin)] = MatchLanguage(config, "sans-serif:lang=en");
    out.faces[static_cast<size_t>(Script::Cjk)] = MatchLanguage(config, "sans-serif:lang=zh-cn");
    out.faces[static_cast<size_t>(Script::Devanagari)] = MatchLanguage(config, "sans-serif:lang=hi");
    return out;
}

FontLibrary::FontLibrary(FontFaces faces) : faces_(std::move(faces)) {
    // Scripts that share a face file share the id, so their runs share cached textures.
    for (int s = 0; s < kScriptCount; ++s) {
        // If Latin and CJK resolve to the same file and index while Devanagari differs, the ids
        // are 0, 0 and 2. The index matters because one collection file can hold several faces.
        faceIds_[s] = s;
        for (int earlier = 0; earlier < s; ++earlier)
            if (faces_.faces[earlier].file == faces_.faces[s].file &&
                faces_.faces[earlier].index == faces_.faces[s].index)
                faceIds_[s] = faceIds_[earlier];
    }
}

FontLibrary::~FontLibrary() {
    // The library may outlive SDL_ttf at process exit; closing then would touch freed state.
    if (TTF_WasInit())
        for (auto& [key, font] : open_) TTF_CloseFont(font);
}

FontLibrary& FontLibrary::Shared() {
    static FontLibrary* library = new FontLibrary(FontFaces::FromFontconfig());  // lives until exit
    return *library;
}

TTF_Font* FontLibrary::Get(Script script, int pixelSize) {
    // The clamp also protects the key: the size fills the low 16 bits and the face id sits above
    // them. Id 1 at 24 pixels gives 65536 + 24 = 65560.
    pixelSize = std::clamp(pixelSize, 1, 512);
    const uint32_t key = static_cast<uint32_t>(FaceId(script)) << 16 | static_cast<uint32_t>(pixelSize);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    const size_t s = static_cast<size_t>(script);
    const FontFace& face = faces_.faces[s];
    TTF_Font* font = nullptr;
    if (EnsureFontLibrary() && !face.file.empty())
        font = TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index);
    if (!font) {
        // Text is drawn again and again, so the flag limits the error to one log line per script.
        if (!reported_[s]) {
            reported_[s] = true;
            Log::Error("cannot open font \"" + face.file +
                       "\": " + (face.file.empty() ? "none found" : TTF_GetError()));
        }
        // The recursion goes one level at most, because a failure for Latin itself returns null.
        if (script != Script::Latin) return Get(Script::Latin, pixelSize);
        return nullptr;
    }
    // The font is configured before it is cached, since a later hit returns it without further
    // setup.
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (script == Script::Devanagari) {
        // With HarfBuzz inside SDL_ttf this shapes conjuncts and vowel signs; without it the
        // calls fail harmlessly and glyphs are placed one by one.
        TTF_SetFontScriptName(font, "Deva");
        TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
    }
    open_.emplace(key, font);
    return font;
}

Script FontLibrary::FaceFor(char32_t codePoint, Script preferred, int pixelSize) {
    if (codePoint < 0x80) return preferred;  // every face has ASCII
    const auto has = [&](Script s) {
        // Get may return the Latin font in place of a missing face, so this tests the font that
        // would really be used for the script.
        TTF_Font* font = Get(s, pixelSize);
        return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(codePoint));
    };
    if (has(preferred)) return preferred;
    // The other scripts are tried in enum order, so Latin comes before CJK and CJK before
    // Devanagari.
    for (int s = 0; s < kScriptCount; ++s)
        if (static_cast<Script>(s) != preferred && has(static_cast<Script>(s))) return static_cast<Script>(s);
    return preferred;
}

}  // namespace ts
