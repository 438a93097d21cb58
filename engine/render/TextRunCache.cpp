/*
 * Turns a run of text into a texture, rasterising only when no live one exists. Get builds a key,
 * tries the weak entry stored under it, and otherwise renders with SDL_ttf, passes the surface on
 * to Texture::FromSurface and records the result weakly.
 */
#include "engine/render/TextRunCache.h"

#include <SDL_ttf.h>

#include "engine/Log.h"

namespace ts {

TextRunCache& TextRunCache::Shared() {
    static TextRunCache* cache = new TextRunCache();  // lives until exit, like the fonts
    return *cache;
}

TexturePtr TextRunCache::Get(FontLibrary& fonts, Script face, int pixelSize, const std::string& text) {
    if (text.empty()) return nullptr;
    std::string key;
    key.reserve(text.size() + 24);
    // The text goes last, after numeric parts, so a '/' inside it cannot be mistaken for a
    // separator.
    key += std::to_string(reinterpret_cast<uintptr_t>(&fonts));
    key += '/';
    key += std::to_string(fonts.FaceId(face));
    key += '/';
    key += std::to_string(pixelSize);
    key += '/';
    key += text;
    if (auto it = runs_.find(key); it != runs_.end())
        if (TexturePtr alive = it->second.lock()) return alive;
    TTF_Font* font = fonts.Get(face, pixelSize);
    if (!font) return nullptr;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) {
        Log::Warning(std::string("cannot draw text: ") + TTF_GetError());
        return nullptr;
    }
    auto texture = Texture::FromSurface(surface, "text:" + text);
    if (!texture) return nullptr;
    ++rasterised_;
    if (++insertsSincePrune_ >= 256) {
        insertsSincePrune_ = 0;
        // Expired entries keep their key strings until this scan, run once per 256 insertions.
        std::erase_if(runs_, [](const auto& entry) { return entry.second.expired(); });
    }
    runs_[key] = *texture;
    return *texture;
}

}  // namespace ts
