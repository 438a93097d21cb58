#include "ui/UiSprites.h"

#include "engine/render/TextureCache.h"
#include "engine/resources/AssetManifest.h"

namespace ts {

SpriteBorder UiSprites::BorderOf(std::string_view resourcePath) {
    const AssetEntry* entry = AssetManifest::Shared().Find(resourcePath);
    if (!entry || entry->kind != AssetEntry::Kind::Image) return {};
    return {entry->left, entry->bottom, entry->right, entry->top};
}

SpritePtr UiSprites::Load(std::string_view resourcePath) {
    return TextureCache::Shared().LoadSprite(resourcePath, BorderOf(resourcePath));
}

}  // namespace ts
