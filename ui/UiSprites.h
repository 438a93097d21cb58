#pragma once
// UiSprites: sprites of the generated UI art with the 9-slice borders the asset manifest gives
// (the manifest also knows the sounds' lengths).

#include <string_view>

#include "engine/render/Sprite.h"

namespace ts {

class AssetManifest;

class UiSprites {
public:
    UiSprites() = delete;

    // The sprite at a resource path with the border the manifest gives it (none when absent),
    // or null when there is no such image.
    static SpritePtr Load(std::string_view resourcePath);
    static SpriteBorder BorderOf(std::string_view resourcePath);
    // The asset manifest beside the texture cache's resource folders, read once.
    static const AssetManifest& Manifest();
};

}  // namespace ts
