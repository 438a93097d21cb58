/*
 * Looks up an image's 9-slice border in a manifest kept between calls, then asks the shared
 * texture cache for the sprite.
 */
#include "engine/resources/SpriteLoader.h"

#include <filesystem>
#include <vector>

#include "engine/resources/AssetManifest.h"
#include "engine/resources/TextureCache.h"

namespace ts {

SpritePtr LoadSprite(std::string_view path) {
    // The manifest beside the texture cache's folders, read again when they change.
    static std::vector<std::filesystem::path> folders;
    static AssetManifest manifest;
    // Marks the first call: an empty folder list would equal the initial `folders`, and the
    // manifest would not be read.
    static bool loaded = false;
    TextureCache& textures = TextureCache::Shared();
    if (!loaded || folders != textures.folders()) {
        folders = textures.folders();
        manifest = AssetManifest::LoadBeside(folders);
        loaded = true;
    }
    SpriteBorder border;
    if (const AssetEntry* entry = manifest.Find(path))
        border = {entry->left, entry->bottom, entry->right, entry->top};
    return textures.LoadSprite(path, border);
}

}  // namespace ts
