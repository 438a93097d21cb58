#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>

#include "engine/render/SdlLibraries.h"

namespace ts {

namespace {

std::atomic<uint64_t> nextTextureId{1};

uint8_t ToByte(float channel) {
    return static_cast<uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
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
        SDL_FreeSurface(surface);
        if (!rgba) return Fail("cannot convert image " + name + ": " + SDL_GetError());
    }
    // Alpha blending happens when a renderer draws, never when the pixels are copied.
    SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_NONE);
    return TexturePtr(new Texture(rgba, std::move(name)));
}

Result<TexturePtr> Texture::LoadFile(const std::filesystem::path& file) {
    EnsureImageLibrary();
    SDL_Surface* surface = IMG_Load(file.string().c_str());
    if (!surface) return Fail("cannot read image " + file.string() + ": " + IMG_GetError());
    return FromSurface(surface, file.string());
}

Result<TexturePtr> Texture::LoadBytes(std::span<const uint8_t> bytes, std::string name) {
    EnsureImageLibrary();
    if (bytes.empty()) return Fail("empty image: " + name);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!surface) return Fail("cannot decode image " + name + ": " + IMG_GetError());
    return FromSurface(surface, std::move(name));
}

TexturePtr Texture::Solid(int width, int height, Color color, std::string name) {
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
    SDL_GetRGBA(pixel, surface_->format, &r, &g, &b, &a);
    return Color::FromBytes(r, g, b, a);
}

}  // namespace ts
