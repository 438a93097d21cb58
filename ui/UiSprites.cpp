/*
 * Looks up an image's 9-slice border in the asset manifest and passes it with the path to the
 * shared texture cache.
 */
#include "ui/UiSprites.h"

#include "engine/resources/AssetManifest.h"
#include "engine/resources/TextureCache.h"

namespace ts {

const AssetManifest& UiSprites::Manifest() {
    // Built on the first call from the folders the cache has then, so those must be set up
    // earlier; later changes to them are not picked up.
    static const AssetManifest manifest = AssetManifest::LoadBeside(TextureCache::Shared().folders());
    return manifest;
}

SpriteBorder UiSprites::BorderOf(std::string_view resourcePath) {
    const AssetEntry* entry = Manifest().Find(resourcePath);
    // An unknown path or an entry that is not an image gets the default border.
    if (!entry || entry->kind != AssetEntry::Kind::Image) return {};
    return {entry->left, entry->bottom, entry->right, entry->top};
}

SpritePtr UiSprites::Load(std::string_view resourcePath) {
    return TextureCache::Shared().LoadSprite(resourcePath, BorderOf(resourcePath));
}

}  // namespace ts
