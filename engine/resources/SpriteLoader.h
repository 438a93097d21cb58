#pragma once
// LoadSprite: a sprite by resource path for code, with the 9-slice border the asset manifest
// gives the image (templates get the same through their sprite fields).

#include <string_view>

#include "engine/render/Sprite.h"

namespace ts {

// The sprite of the shared texture cache, with its manifest border; null (logged) when missing.
SpritePtr LoadSprite(std::string_view path);

}  // namespace ts
