/*
 * Turns a sprite and a rect into quads or a fan, and answers whether a pointer hits a visible
 * enough pixel. OnPopulateMesh handles the missing sprite and then picks one populate method by
 * type; those methods use the sprite without checking it, so they must be reached through that
 * test. SimpleRect and Slices serve both the drawing and the alpha hit test, so a change to either
 * moves the picture and its clickable area together. Geometry is in the RectTransform's local
 * space, and texture coordinates are taken from the sprite's part of its texture.
 */
#include "engine/graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/RectTransform.h"

namespace ts {

namespace {

constexpr float kReferencePixelsPerUnit = 100.0f;

Vector2 LerpIn(const Rect& r, Vector2 t) {
    return {r.x + r.width * t.x, r.y + r.height * t.y};
}

}  // namespace

Vector2 Image::NativeSize() const {
    if (!sprite) return {};
    // At 50 pixels per unit each pixel is 2 canvas units, so a 64-pixel-wide sprite is 128 wide.
    const float unitsPerPixel = kReferencePixelsPerUnit / sprite->pixelsPerUnit;
    return sprite->rect.size() * unitsPerPixel;
}

void Image::SetNativeSize() {
    if (!sprite) return;
    RectTransform* rt = rectTransform();
    // The anchors are brought together first, so that the size delta is the full size rather than
    // an addition to a span stretched between them.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(NativeSize());
}

void Image::OnPopulateMesh(Mesh& mesh) {
    const Rect r = rectTransform()->rect();
    if (!sprite) {
        mesh.AddRect(r.min(), r.max(), color);
        return;
    }
    switch (type) {
        case Type::Simple:
            PopulateSimple(mesh, r);
            break;
        case Type::Sliced:
            // Without borders there is nothing to keep unstretched, so one quad does the work of
            // nine.
            sprite->HasBorder() ? PopulateSliced(mesh, r) : PopulateSimple(mesh, r);
            break;
        case Type::Tiled:
            PopulateTiled(mesh, r);
            break;
        case Type::Filled:
            PopulateFilled(mesh, r);
            break;
    }
}

Rect Image::SimpleRect(Rect r) const {
    // Zero or negative sizes leave the rect as it is, which also keeps the ratios below from
    // dividing by zero.
    if (!preserveAspect || sprite->rect.width <= 0 || sprite->rect.height <= 0 || r.width <= 0 ||
        r.height <= 0)
        return r;
    const float spriteRatio = sprite->rect.width / sprite->rect.height;
    const Vector2 pivot = rectTransform()->pivot();
    // The sprite is wider in proportion than the rect, so width limits it. A 200 × 100 sprite in a
    // 100 × 100 rect gets height 50, and a pivot y of 0.5 moves it up by 25.
    if (spriteRatio > r.width / r.height) {
        const float h = r.width / spriteRatio;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        const float w = r.height * spriteRatio;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

void Image::PopulateSimple(Mesh& mesh, Rect r) const {
    r = SimpleRect(r);
    const Rect uv = sprite->uvRect();
    mesh.AddRect(r.min(), r.max(), color, uv.min(), uv.max());
}

Image::SliceGrid Image::Slices(Rect r) const {
    const Rect uv = sprite->uvRect();
    const SpriteBorder& b = sprite->border;
    // Sprite pixels to canvas units: at 100 pixels per unit and a multiplier of 2, a 20-pixel
    // border is 10 wide. The floor of 0.001 avoids a division by zero.
    const float scale =
        kReferencePixelsPerUnit / sprite->pixelsPerUnit / std::max(1e-3f, pixelsPerUnitMultiplier);
    float left = b.left * scale, right = b.right * scale, bottom = b.bottom * scale, top = b.top * scale;
    // Borders that do not fit the rect shrink in proportion.
    if (left + right > r.width && left + right > 0) {
        // Borders of 30 and 10 in a rect 20 wide give k = 0.5, so 15 and 5; the middle column is
        // left with no width.
        const float k = r.width / (left + right);
        left *= k, right *= k;
    }
    if (bottom + top > r.height && bottom + top > 0) {
        const float k = r.height / (bottom + top);
        bottom *= k, top *= k;
    }
    const float tw = static_cast<float>(sprite->texture->width()),
                th = static_cast<float>(sprite->texture->height());
    // Texture edges use the original border pixels, not the shrunk ones, so a squeezed border
    // still shows its whole artwork.
    return SliceGrid{{r.x, r.x + left, r.xMax() - right, r.xMax()},
                     {r.y, r.y + bottom, r.yMax() - top, r.yMax()},
                     {uv.x, uv.x + b.left / tw, uv.xMax() - b.right / tw, uv.xMax()},
                     {uv.y, uv.y + b.bottom / th, uv.yMax() - b.top / th, uv.yMax()}};
}

void Image::PopulateSliced(Mesh& mesh, Rect r) const {
    const SliceGrid g = Slices(r);
    for (int yi = 0; yi < 3; ++yi) {
        for (int xi = 0; xi < 3; ++xi) {
            if (!fillCenter && xi == 1 && yi == 1) continue;
            // Cells without area, from a zero border or a fully squeezed middle, add no vertices.
            if (g.xs[xi + 1] - g.xs[xi] <= 0 || g.ys[yi + 1] - g.ys[yi] <= 0) continue;
            mesh.AddRect({g.xs[xi], g.ys[yi]}, {g.xs[xi + 1], g.ys[yi + 1]}, color, {g.us[xi], g.vs[yi]},
                         {g.us[xi + 1], g.vs[yi + 1]});
        }
    }
}

namespace {

// Where `p` falls along one axis of a slice grid, as a texture coordinate.
float ThroughSlices(float p, const float (&edges)[4], const float (&uvs)[4]) {
    for (int i = 0; i < 3; ++i) {
        // The last cell also takes points beyond the final edge; the clamp then holds them at its
        // far coordinate, as it holds points before the first edge at the near one.
        if (p <= edges[i + 1] || i == 2) {
            const float span = edges[i + 1] - edges[i];
            // An empty cell would divide by zero, so it answers with its starting coordinate.
            const float t = span > 0 ? (p - edges[i]) / span : 0.0f;
            return uvs[i] + (uvs[i + 1] - uvs[i]) * std::clamp(t, 0.0f, 1.0f);
        }
    }
    return uvs[3];
}

}  // namespace

bool Image::IsRaycastLocationValid(Vector2 screenPoint) const {
    if (alphaHitTestMinimumThreshold <= 0.0f || !sprite || !sprite->texture) return true;
    const Matrix2D& world = rectTransform()->localToWorldMatrix();
    // A transform scaled to zero on an axis has no inverse and covers no area, so nothing can be
    // hit.
    if (world.Determinant() == 0.0f) return false;
    const Vector2 p = world.Inverse().MultiplyPoint(screenPoint);
    const Rect r = rectTransform()->rect();
    Vector2 uv;
    if (type == Type::Sliced && sprite->HasBorder()) {
        const SliceGrid g = Slices(r);
        uv = {ThroughSlices(p.x, g.xs, g.us), ThroughSlices(p.y, g.ys, g.vs)};
    } else {
        // With preserveAspect the empty strips beside a simple sprite are outside `drawn` and let
        // the pointer through.
        const Rect drawn = type == Type::Simple ? SimpleRect(r) : r;
        if (!drawn.Contains(p) || drawn.width <= 0 || drawn.height <= 0) return false;
        Vector2 t{(p.x - drawn.x) / drawn.width, (p.y - drawn.y) / drawn.height};
        if (type == Type::Tiled) {
            const Vector2 tile = NativeSize() / std::max(1e-3f, pixelsPerUnitMultiplier);
            // Folds the point back into one tile: 70 units from the left with tiles 32 wide leaves
            // 6, so t.x is 0.1875.
            if (tile.x > 0 && tile.y > 0)
                t = {std::fmod(p.x - drawn.x, tile.x) / tile.x, std::fmod(p.y - drawn.y, tile.y) / tile.y};
        }
        const Rect spriteUv = sprite->uvRect();
        uv = {spriteUv.x + spriteUv.width * t.x, spriteUv.y + spriteUv.height * t.y};
    }
    const TexturePtr& texture = sprite->texture;
    // A coordinate of exactly 1 would give an index equal to the width, one past the last pixel;
    // the clamp brings it back.
    const int x = std::clamp(static_cast<int>(uv.x * texture->width()), 0, texture->width() - 1);
    // v grows upwards while pixel rows count from the top, hence 1 - v.
    const int y = std::clamp(static_cast<int>((1.0f - uv.y) * texture->height()), 0, texture->height() - 1);
    return texture->PixelAt(x, y).a >= alphaHitTestMinimumThreshold;
}

void Image::PopulateTiled(Mesh& mesh, Rect r) const {
    const Rect uv = sprite->uvRect();
    const Vector2 tile = NativeSize() / std::max(1e-3f, pixelsPerUnitMultiplier);
    if (tile.x <= 0 || tile.y <= 0 || r.width <= 0 || r.height <= 0) return;
    const float columns = std::ceil(r.width / tile.x), rows = std::ceil(r.height / tile.y);
    if (columns * rows > 10000) {  // a runaway tile count: draw it stretched instead
        PopulateSimple(mesh, r);
        return;
    }
    for (float y = r.y; y < r.yMax(); y += tile.y) {
        const float y1 = std::min(y + tile.y, r.yMax());
        // A tile cut by the rect shows only the matching part of the sprite instead of a squeezed
        // whole. In a rect 100 long, tiles of 32 leave a last piece of 4, which takes 4/32 of the
        // UV span.
        const float v1 = uv.y + uv.height * (y1 - y) / tile.y;
        for (float x = r.x; x < r.xMax(); x += tile.x) {
            const float x1 = std::min(x + tile.x, r.xMax());
            const float u1 = uv.x + uv.width * (x1 - x) / tile.x;
            mesh.AddRect({x, y}, {x1, y1}, color, uv.min(), {u1, v1});
        }
    }
}

void Image::PopulateFilled(Mesh& mesh, Rect r) const {
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f) return;
    const Rect uv = sprite->uvRect();
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        Vector2 t0{0, 0}, t1{1, 1};
        // Zero fills from the left or bottom, and any other origin from the opposite side: an
        // amount of 0.25 then covers 0.75 to 1. The same fractions cut rect and UVs, so the sprite
        // is cropped, not stretched.
        if (fillOrigin == 0)
            t1[axis] = amount;
        else
            t0[axis] = 1.0f - amount;
        mesh.AddRect(LerpIn(r, t0), LerpIn(r, t1), color, LerpIn(uv, t0), LerpIn(uv, t1));
        return;
    }
    // Radial: a fan from the centre over the part of the unit square the sweep covers, mapped
    // onto the rect and the sprite's UVs.
    constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
    const float start =
        270.0f + 90.0f * static_cast<float>(std::clamp(fillOrigin, 0, 3));  // Bottom, Right, Top, Left
    const float dir = fillClockwise ? -1.0f : 1.0f;
    const float sweep = amount * 360.0f;
    const auto boundary = [](float degrees) {
        const float dx = std::cos(degrees * kDegrees), dy = std::sin(degrees * kDegrees);
        // Lengthens the ray until its larger component is 0.5, which puts the point on the edge of
        // the unit square; 45 degrees gives the corner (1, 1).
        const float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
        return Vector2{0.5f + dx * t, 0.5f + dy * t};
    };
    std::vector<Vector2> points{boundary(start)};
    // Fan edges are straight, so each corner the sweep passes needs its own point, or the shape
    // would be cut across there.
    float corners[4] = {45, 135, 225, 315};
    std::vector<float> passed;
    for (float corner : corners) {
        // Distance from the start in the sweep's direction, wrapped to 0..360. Clockwise from the
        // bottom (270), the corner at 225 is 45 away and the one at 315 is 315 away, so a half
        // fill passes only 225 and 135.
        float delta = std::fmod(dir * (corner - start), 360.0f);
        if (delta < 0) delta += 360.0f;
        if (delta > 0 && delta < sweep) passed.push_back(delta);
    }
    // The corners are listed by angle, not in the order the sweep meets them; unsorted points
    // would make the fan fold over itself.
    std::sort(passed.begin(), passed.end());
    for (float delta : passed) points.push_back(boundary(start + dir * delta));
    // A full sweep ends where it started, so this point closes the fan.
    points.push_back(boundary(start + dir * sweep));
    const int centre = mesh.AddVertex(LerpIn(r, {0.5f, 0.5f}), color, LerpIn(uv, {0.5f, 0.5f}));
    int previous = mesh.AddVertex(LerpIn(r, points[0]), color, LerpIn(uv, points[0]));
    for (size_t i = 1; i < points.size(); ++i) {
        const int next = mesh.AddVertex(LerpIn(r, points[i]), color, LerpIn(uv, points[i]));
        mesh.AddTriangle(centre, previous, next);
        previous = next;
    }
}

}  // namespace ts
