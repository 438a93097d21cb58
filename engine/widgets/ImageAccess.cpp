/*
 * Hands a picture to whichever kind of graphic can take it, trying ISpriteTarget first and then
 * the engine's Image, if its header was there at build time.
 */
#include "engine/widgets/ImageAccess.h"

#if __has_include("engine/graphics/Image.h")
#include "engine/graphics/Image.h"
#define TS_HAVE_IMAGE 1
#endif

namespace ts::ImageAccess {

bool SetSprite(Graphic* graphic, const std::any& sprite) {
    // A null graphic fails the casts and gives false.
    if (auto* t = dynamic_cast<ISpriteTarget*>(graphic)) {
        t->SetSpriteValue(sprite);
        return true;
    }
#ifdef TS_HAVE_IMAGE
    if (auto* image = dynamic_cast<Image*>(graphic)) {
        if (!sprite.has_value())
            image->sprite = nullptr;
        else if (const auto* s = std::any_cast<SpritePtr>(&sprite))
            image->sprite = *s;
        return true;
    }
#endif
    return false;
}

}  // namespace ts::ImageAccess
