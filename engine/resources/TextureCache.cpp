/*
 * Turns resource paths into shared textures and sprites, reading an image file only when no live
 * texture for that path is cached. LoadSprite goes through Load, which looks in the weak cache
 * first and asks Find for a file only on a miss. Load also remembers the paths it has reported, so
 * repeated failures stay quiet until SetFolders clears that set.
 */
#include "engine/resources/TextureCache.h"

#include <system_error>

#include "engine/Log.h"
#include "engine/platform/Folders.h"

namespace ts {

namespace fs = std::filesystem;

TextureCache::TextureCache(std::vector<fs::path> folders) : folders_(std::move(folders)) {}

TextureCache& TextureCache::Shared() {
    static TextureCache cache(DefaultResourceFolders(Environment::System()));
    return cache;
}

void TextureCache::SetFolders(std::vector<fs::path> folders) {
    folders_ = std::move(folders);
    reportedMissing_.clear();
}

fs::path TextureCache::Find(std::string_view resourcePath) const {
    // A resource path is relative and stays inside its folder.
    const fs::path relative(resourcePath);
    if (resourcePath.empty() || relative.is_absolute()) return {};
    for (const auto& part : relative)
        if (part == "..") return {};
    std::error_code ec;
    for (const fs::path& folder : folders_) {
        // Folder order outranks extension order: a .jpeg in the first folder wins over a .png in
        // the second.
        for (const char* ext : {".png", ".jpg", ".jpeg"}) {
            fs::path file = folder / relative;
            // The extension is appended, not replaced, so "icon.v2" becomes "icon.v2.png".
            file += ext;
            if (fs::is_regular_file(file, ec)) return file;
        }
        if (relative.has_extension() && fs::is_regular_file(folder / relative, ec)) return folder / relative;
    }
    return {};
}

TexturePtr TextureCache::Load(std::string_view resourcePath) {
    std::string key(resourcePath);
    // An expired entry fails lock() and falls through to a fresh load, which overwrites it below.
    if (auto it = textures_.find(key); it != textures_.end())
        if (TexturePtr alive = it->second.lock()) return alive;
    const fs::path file = Find(resourcePath);
    if (file.empty()) {
        if (reportedMissing_.insert(key).second) Log::Warning("no image for resource \"" + key + "\"");
        return nullptr;
    }
    auto loaded = Texture::LoadFile(file);
    if (!loaded) {
        if (reportedMissing_.insert(key).second) Log::Warning(loaded.error());
        return nullptr;
    }
    textures_[key] = *loaded;
    return *loaded;
}

SpritePtr TextureCache::LoadSprite(std::string_view resourcePath, SpriteBorder border) {
    TexturePtr texture = Load(resourcePath);
    return texture ? Sprite::FromTexture(std::move(texture), border) : nullptr;
}

}  // namespace ts
