#pragma once
// ImageAccess: how widgets put a picture (a drop-down option's flag) on an image graphic without
// depending on one image class. A picture travels as std::any: the engine's sprite handle for
// its Image, or whatever an ISpriteTarget graphic understands. An empty value means no picture.

#include <any>

#include "engine/ui/Graphic.h"

namespace ts {

class ISpriteTarget {
public:
    virtual ~ISpriteTarget() = default;
    virtual void SetSpriteValue(const std::any& sprite) = 0;
};

namespace ImageAccess {
// Sets the picture; false when the graphic takes no pictures.
bool SetSprite(Graphic* graphic, const std::any& sprite);
}  // namespace ImageAccess

}  // namespace ts
