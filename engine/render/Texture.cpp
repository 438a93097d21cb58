/*
 * Builds textures from files, encoded bytes, a paint function or a single colour, and reads single
 * pixels back. The factories all end in FromSurface, which takes over the surface and settles it
 * as RGBA32, the layout that the edge bleeding and PixelAt rely on when they step through memory
 * four bytes at a time. Images decoded by SDL_image also go through Decoded, which alters hidden
 * pixels before the pointer reaches the caller.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/render/SdlLibraries.h"

namespace ts {

namespace {

// Atomic, so textures created on different threads still get distinct ids; counting starts at 1.
std::atomic<uint64_t> nextTextureId{1};

// Clamps before scaling, so 1.5 becomes 255 and -0.2 becomes 0 instead of wrapping in the cast;
// 0.5 rounds to 128.
uint8_t ToByte(float channel) {
    return static_cast<uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

// Gives fully transparent pixels next to visible ones the mean colour of those neighbours.
// Blending is straight alpha, so a filtered sample between a visible pixel and an invisible one
// would otherwise pick up the invisible pixel's colour (usually black) as a dark fringe.
void BleedIntoTransparentPixels(SDL_Surface* s, int passes) {
    const int w = s->w, h = s->h;
    // A tightly packed copy, w * 4 bytes per row, whereas surface rows lie `pitch` bytes apart;
    // that is why the two are indexed differently below.
    std::vector<uint8_t> source(static_cast<size_t>(w) * h * 4);
    std::vector<bool> filled(static_cast<size_t>(w) * h);
    auto* pixels = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < h; ++y) {
        std::memcpy(&source[static_cast<size_t>(y) * w * 4], pixels + static_cast<size_t>(y) * s->pitch,
                    static_cast<size_t>(w) * 4);
        for (int x = 0; x < w; ++x)
            filled[static_cast<size_t>(y) * w + x] = source[(static_cast<size_t>(y) * w + x) * 4 + 3] > 0;
    }
    for (int pass = 0; pass < passes; ++pass) {
        // Pixels filled in this pass are marked in `next` only, so they do not feed their
        // neighbours until the following pass. Colour thus spreads exactly one pixel per pass,
        // whatever the scan order.
        std::vector<bool> next = filled;
        bool changed = false;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const size_t i = static_cast<size_t>(y) * w + x;
                if (filled[i]) continue;
                int r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const size_t j = static_cast<size_t>(ny) * w + nx;
                        if (!filled[j]) continue;
                        r += source[j * 4], g += source[j * 4 + 1], b += source[j * 4 + 2], ++n;
                    }
                if (n == 0) continue;
                uint8_t* out = pixels + static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * 4;
                // Writes the surface and the copy together, because the next pass averages from
                // the copy. Alpha is left at 0, so the pixel stays invisible. Division truncates:
                // red values 255, 100 and 0 give 355 / 3 = 118.
                out[0] = source[i * 4] = static_cast<uint8_t>(r / n);  // RGBA32 is R, G, B, A in memory
                out[1] = source[i * 4 + 1] = static_cast<uint8_t>(g / n);
                out[2] = source[i * 4 + 2] = static_cast<uint8_t>(b / n);
                next[i] = true;
                changed = true;
            }
        }
        filled.swap(next);
        // A pass that fills nothing means later ones would not either, as in a fully opaque or
        // fully transparent image.
        if (!changed) break;
    }
}

// Writes through surface() although the texture is const, which works because nobody else holds
// the new texture yet. It must follow FromSurface, since the bleeding assumes four-byte RGBA
// pixels. A failed result passes through untouched.
Result<TexturePtr> Decoded(Result<TexturePtr> texture) {
    if (texture) BleedIntoTransparentPixels((*texture)->surface(), 2);
    return texture;
}

}  // namespace

Texture::Texture(SDL_Surface* surface, std::string name)
    : surface_(surface),
      width_(surface->w),
      height_(surface->h),
      id_(nextTextureId++),
      name_(std::move(name)) {}

Texture::~Texture() {
    SDL_FreeSurface(surface_);
}

Result<TexturePtr> Texture::FromSurface(SDL_Surface* surface, std::string name) {
    if (!surface) return Fail("no image: " + name);
    SDL_Surface* rgba = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        // The original is freed whether or not the conversion worked, so a caller must not touch
        // its surface after this call.
        SDL_FreeSurface(surface);
        if (!rgba) return Fail("cannot convert image " + name + ": " + SDL_GetError());
    }
    // Alpha blending happens when a renderer draws, never when the pixels are copied.
    SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_NONE);
    // Uses plain new because the constructor is private, out of reach of std::make_shared.
    return TexturePtr(new Texture(rgba, std::move(name)));
}

Result<TexturePtr> Texture::LoadFile(const std::filesystem::path& file) {
    EnsureImageLibrary();
    SDL_Surface* surface = IMG_Load(file.string().c_str());
    if (!surface) return Fail("cannot read image " + file.string() + ": " + IMG_GetError());
    return Decoded(FromSurface(surface, file.string()));
}

Result<TexturePtr> Texture::LoadBytes(std::span<const uint8_t> bytes, std::string name) {
    EnsureImageLibrary();
    if (bytes.empty()) return Fail("empty image: " + name);
    // SDL takes the size as an int, so larger spans are refused before the narrowing cast.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return Fail("image too large: " + name);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_image close the stream, on failure too. The stream reads `bytes` in place,
    // so they have to stay valid until decoding is done.
    SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!surface) return Fail("cannot decode image " + name + ": " + IMG_GetError());
    return Decoded(FromSurface(surface, std::move(name)));
}

Result<TexturePtr> Texture::Paint(int width, int height, const std::function<Color(int x, int y)>& paint,
                                  std::string name) {
    if (width <= 0 || height <= 0) return Fail("empty image: " + name);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return Fail("cannot make image " + name + ": " + SDL_GetError());
    for (int y = 0; y < height; ++y) {
        // Rows are found through `pitch`, counted in bytes, since a row may be padded beyond width
        // * 4; hence the byte pointer first, then the cast to whole pixels.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                static_cast<size_t>(y) * surface->pitch);
        for (int x = 0; x < width; ++x) {
            const Color c = paint(x, y);
            row[x] = SDL_MapRGBA(surface->format, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
        }
    }
    return FromSurface(surface, std::move(name));
}

TexturePtr Texture::Solid(int width, int height, Color color, std::string name) {
    // Sizes below 1 are raised to 1, so Solid(0, 5, ...) gives a 1 by 5 texture where Paint would
    // fail.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                          SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(
        surface, nullptr,
        SDL_MapRGBA(surface->format, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)));
    return std::move(FromSurface(surface, std::move(name))).value();
}

Color Texture::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    const auto* row =
        static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch;
    const uint32_t pixel = *reinterpret_cast<const uint32_t*>(row + static_cast<size_t>(x) * 4);
    uint8_t r, g, b, a;
    // Unpacks through the surface's format, so the result does not depend on the machine's byte
    // order.
    SDL_GetRGBA(pixel, surface_->format, &r, &g, &b, &a);
    return Color::FromBytes(r, g, b, a);
}

}  // namespace ts
