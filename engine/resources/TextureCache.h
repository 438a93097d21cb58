#pragma once
// TextureCache: textures and sprites by resource path ("Image/icon/diamond"), loaded once.
//
// A resource path names a file under one of the resource folders without its extension; the
// cache tries ".png", then ".jpg" and ".jpeg", in each folder in order. Entries are held weakly:
// a texture stays cached while anything uses it, and the next Load after the last user let go
// reads the file again. A missing or broken file is logged once per path and gives null.
//
//     TextureCache& textures = TextureCache::Shared();
//     SpritePtr icon = textures.LoadSprite("Image/icon/diamond");

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace ts {

class TextureCache {
public:
    explicit TextureCache(std::vector<std::filesystem::path> folders = {});

    // The process's cache, searching DefaultResourceFolders (engine/platform/Folders.h) of the
    // system environment.
    static TextureCache& Shared();

    void SetFolders(std::vector<std::filesystem::path> folders);
    const std::vector<std::filesystem::path>& folders() const { return folders_; }

    // The texture of a resource path, or null when no folder has a readable image for it.
    TexturePtr Load(std::string_view resourcePath);
    // The whole texture as a sprite with these borders, or null.
    SpritePtr LoadSprite(std::string_view resourcePath, SpriteBorder border = {});
    // The file a resource path resolves to, if any.
    std::filesystem::path Find(std::string_view resourcePath) const;

private:
    std::vector<std::filesystem::path> folders_;
    std::unordered_map<std::string, std::weak_ptr<const Texture>> textures_;
    std::unordered_set<std::string> reportedMissing_;
};

}  // namespace ts
