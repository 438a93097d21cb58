#pragma once
// Sprite: a rectangle of a texture with 9-slice borders and a pivot, what an Image draws.
//
// `rect` is in texture pixels with its origin at the texture's bottom-left corner (y up, as
// UVs); `border` holds the widths of the fixed edges in pixels (left, bottom, right, top) that a
// sliced image keeps at their size while the centre stretches. A sprite is a small value that
// shares its texture.

#include <memory>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture.h"

namespace ts {

struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
    constexpr bool operator==(const SpriteBorder&) const = default;
};

struct Sprite {
    TexturePtr texture;
    Rect rect;            // in texture pixels, origin bottom-left
    SpriteBorder border;  // 9-slice edges in pixels
    Vector2 pivot = Vector2::Half();
    float pixelsPerUnit = 100.0f;

    // The whole texture, no borders.
    static std::shared_ptr<const Sprite> FromTexture(TexturePtr texture, SpriteBorder border = {});

    bool HasBorder() const { return !border.IsZero(); }
    // UV rectangle of `rect` (0..1 across the texture).
    Rect uvRect() const;
};

using SpritePtr = std::shared_ptr<const Sprite>;

inline SpritePtr Sprite::FromTexture(TexturePtr texture, SpriteBorder border) {
    auto sprite = std::make_shared<Sprite>();
    if (texture)
        sprite->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    sprite->border = border;
    sprite->texture = std::move(texture);
    return sprite;
}

inline Rect Sprite::uvRect() const {
    if (!texture || texture->width() == 0 || texture->height() == 0) return {0, 0, 1, 1};
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

}  // namespace ts
