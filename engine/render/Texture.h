#pragma once
// Texture: an immutable image in memory, the asset that sprites, raw images and text runs share.
//
// A texture holds its pixels (32-bit RGBA, straight alpha) independently of any renderer, so it
// can be loaded, downloaded or generated before a window exists, read back pixel by pixel (alpha
// hit tests, "image download with readable pixels"), and drawn by several renderers. Each
// Renderer uploads a texture the first time it draws it and keeps the upload until the texture
// dies (see Renderer).
//
// Textures are shared as `std::shared_ptr<const Texture>`; nothing changes them after creation.
// Pixel coordinates count from the top-left corner (as files store them); UV coordinates, as
// meshes and sprites use them, count from the bottom-left (u right, v up).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "engine/Result.h"
#include "engine/math/Color.h"

struct SDL_Surface;

namespace ts {

class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Decodes a PNG or JPEG file.
    static Result<std::shared_ptr<const Texture>> LoadFile(const std::filesystem::path& file);
    // Decodes PNG or JPEG bytes (a download, an embedded file).
    static Result<std::shared_ptr<const Texture>> LoadBytes(std::span<const uint8_t> bytes,
                                                            std::string name = "bytes");
    // Takes ownership of a surface, converting it to RGBA if it is in another format.
    static Result<std::shared_ptr<const Texture>> FromSurface(SDL_Surface* surface, std::string name);
    // A generated texture: pixel (x, y), counted from the top-left corner, is paint(x, y).
    static Result<std::shared_ptr<const Texture>> Paint(int width, int height,
                                                        const std::function<Color(int x, int y)>& paint,
                                                        std::string name);
    // A texture of one colour (tests, placeholders, plain panels).
    static std::shared_ptr<const Texture> Solid(int width, int height, Color color,
                                                std::string name = "solid");

    int width() const { return width_; }
    int height() const { return height_; }
    // Unique for the life of the process; renderers key their uploads by it.
    uint64_t id() const { return id_; }
    // Where it came from (file path, URL, "text:…"), for log lines.
    const std::string& name() const { return name_; }

    // The pixel at (x, y), counted from the top-left corner; clear outside the texture.
    Color PixelAt(int x, int y) const;
    // The RGBA surface (read only; renderers upload from it).
    SDL_Surface* surface() const { return surface_; }

private:
    Texture(SDL_Surface* surface, std::string name);

    SDL_Surface* surface_;
    int width_;
    int height_;
    uint64_t id_;
    std::string name_;
};

using TexturePtr = std::shared_ptr<const Texture>;

}  // namespace ts
