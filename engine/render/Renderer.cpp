/*
 * Draws meshes given in y-up world pixels through SDL, into a window or a memory surface. A frame
 * runs from BeginFrame, which reads the output size and resets the clip stack, through
 * DrawTriangles calls to FinishFrame, which flushes SDL's queue and at intervals sweeps the upload
 * cache. DrawTriangles takes its SDL texture from that cache, converts the vertices into scratch
 * buffers and walks the indices, sending plain rectangles through TryDrawRect and gathering the
 * rest for FlushGeometry. Clipping and drawing both flip y against height_, so the size has to be
 * current before either runs.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/render/SdlLibraries.h"

namespace ts {

namespace {

// Serves for pixel positions and for UVs alike, so its meaning depends on the unit being compared.
constexpr float kEpsilon = 1e-3f;

// Clamps first, because casting an out-of-range float to a byte is undefined, then adds a half to
// round to nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t ToByte(float channel) {
    return static_cast<uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
}

SDL_Color ToSdl(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

bool Near(float a, float b) {
    return std::fabs(a - b) < kEpsilon;
}

bool NearInteger(float v) {
    return std::fabs(v - std::round(v)) < kEpsilon;
}

bool SameColor(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Whether indices[i..i+6) are the two triangles Mesh::AddRect emits for four consecutive vertices.
bool IsRectPattern(std::span<const int> idx, size_t i, size_t vertexCount) {
    if (i + 6 > idx.size()) return false;
    const int b = idx[i];
    // The bound keeps the fourth corner, b + 3, inside the vertex array: with 8 vertices b may be
    // at most 4. DrawTriangles relies on this when it passes a bare pointer to four vertices.
    return b >= 0 && static_cast<size_t>(b) + 4 <= vertexCount && idx[i + 1] == b + 1 &&
           idx[i + 2] == b + 2 && idx[i + 3] == b + 2 && idx[i + 4] == b + 3 && idx[i + 5] == b;
}

}  // namespace

// The order matters: textures belong to the SDL renderer, and a software renderer draws into
// surface_, so each goes before what it depends on. The null checks let this also clean up a
// half-built object when CreateSoftware fails midway.
Renderer::~Renderer() {
    ReleaseAllUploads();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

Result<std::unique_ptr<Renderer>> Renderer::CreateSoftware(int width, int height) {
    if (width <= 0 || height <= 0) return Fail("software renderer needs a positive size");
    std::unique_ptr<Renderer> r(new Renderer());
    r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!r->surface_) return Fail(std::string("cannot create frame surface: ") + SDL_GetError());
    r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
    if (!r->renderer_) return Fail(std::string("cannot create software renderer: ") + SDL_GetError());
    r->width_ = width;
    r->height_ = height;
    SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
    return r;
}

Result<std::unique_ptr<Renderer>> Renderer::CreateForWindow(SDL_Window* window, VSync vsync) {
    if (!window) return Fail("no window");
    Uint32 flags = SDL_RENDERER_ACCELERATED;
    if (vsync == VSync::On) flags |= SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, flags);
    // Second try without the acceleration flag, so a machine with no hardware driver can still get
    // a renderer; the vsync choice is kept.
    if (!sdl) sdl = SDL_CreateRenderer(window, -1, vsync == VSync::On ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (!sdl) return Fail(std::string("cannot create window renderer: ") + SDL_GetError());
    std::unique_ptr<Renderer> r(new Renderer());
    r->renderer_ = sdl;
    r->window_ = window;
    SDL_GetRendererOutputSize(sdl, &r->width_, &r->height_);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    return r;
}

Status Renderer::Resize(int width, int height) {
    // A window's size is whatever SDL reports, so the arguments are ignored here.
    if (!isSoftware()) {
        SDL_GetRendererOutputSize(renderer_, &width_, &height_);
        return {};
    }
    if (width == width_ && height == height_) return {};
    // Built before anything is torn down: if this fails, the old surface, renderer and uploads are
    // still in place.
    auto fresh = CreateSoftware(width, height);
    if (!fresh) return Fail(fresh.error());
    // The cached textures were made by the old SDL renderer and cannot be used with the new one,
    // so they go while their owner still exists.
    ReleaseAllUploads();
    // The fresh renderer takes over the old surface and renderer and frees them as it goes.
    std::swap(renderer_, (*fresh)->renderer_);
    std::swap(surface_, (*fresh)->surface_);
    width_ = width;
    height_ = height;
    return {};
}

void Renderer::BeginFrame(Color clear) {
    if (!isSoftware()) SDL_GetRendererOutputSize(renderer_, &width_, &height_);
    stats_.drawCalls = stats_.triangles = stats_.uploads = 0;
    clips_.clear();
    // With the stack just emptied, this lifts SDL's clip rectangle and resets clipEmpty_, in case
    // the last frame ended with a clip still pushed.
    ApplyClip();
    const SDL_Color c = ToSdl(clear);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void Renderer::FinishFrame() {
    SDL_RenderFlush(renderer_);
    // The sweep walks the whole cache, so it waits for thirty frames; an upload can outlive its
    // texture by about that long.
    if (++framesSinceSweep_ >= 30) ReleaseDeadUploads();
    stats_.liveUploads = uploads_.size();
}

void Renderer::Present() {
    if (window_) SDL_RenderPresent(renderer_);
}

// Looks the texture up by id and uploads it on a miss. uploads_ keeps ownership of the returned
// pointer, so callers must not destroy it or hold it across a sweep. Null means the upload failed;
// nothing is cached then, and the next draw tries again.
SDL_Texture* Renderer::UploadOf(const TexturePtr& texture) {
    auto it = uploads_.find(texture->id());
    if (it != uploads_.end()) return it->second.sdl;
    SDL_Texture* sdl = SDL_CreateTextureFromSurface(renderer_, texture->surface());
    if (!sdl) {
        Log::Warning("cannot upload texture " + texture->name() + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sdl, SDL_ScaleModeLinear);
    // The entry holds only a weak reference, so the cache does not keep the texture alive and the
    // sweep can see that it has died.
    uploads_.emplace(texture->id(), Upload{texture, sdl});
    ++stats_.uploads;
    return sdl;
}

void Renderer::ReleaseDeadUploads() {
    framesSinceSweep_ = 0;
    for (auto it = uploads_.begin(); it != uploads_.end();) {
        if (it->second.texture.expired()) {
            SDL_DestroyTexture(it->second.sdl);
            it = uploads_.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::ReleaseAllUploads() {
    for (auto& [id, upload] : uploads_) SDL_DestroyTexture(upload.sdl);
    uploads_.clear();
}

void Renderer::PushClip(const Rect& worldRect) {
    Rect next = worldRect;
    if (!clips_.empty()) {
        const Rect& top = clips_.back();
        const float x0 = std::max(top.x, next.x), y0 = std::max(top.y, next.y);
        const float x1 = std::min(top.xMax(), next.xMax()), y1 = std::min(top.yMax(), next.yMax());
        // Clamping turns disjoint rectangles into an empty clip instead of a negative size: 0..100
        // against 150..200 gives x0 = 150, x1 = 100 and width 0.
        next = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips_.push_back(next);
    ApplyClip();
}

void Renderer::PopClip() {
    if (clips_.empty()) return;
    clips_.pop_back();
    ApplyClip();
}

std::optional<Rect> Renderer::clip() const {
    if (clips_.empty()) return std::nullopt;
    return clips_.back();
}

// Has to run after every change to clips_, since SDL's rectangle and clipEmpty_ are both derived
// from the top entry.
void Renderer::ApplyClip() {
    clipEmpty_ = false;
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const Rect& c = clips_.back();
    // Rounds the edges, not the size, so two clips that share an edge meet on the same pixel: 10.4
    // to 20.6 becomes 10 to 21, a width of 11.
    const int x0 = static_cast<int>(std::lround(c.x)), x1 = static_cast<int>(std::lround(c.xMax()));
    // Flipping y swaps the edges: with an output 600 high, a clip from y 100 to 300 gets top 300
    // and bottom 500.
    const int top = static_cast<int>(std::lround(FlipY(c.yMax()))),
              bottom = static_cast<int>(std::lround(FlipY(c.y)));
    if (x1 <= x0 || bottom <= top) {
        // SDL keeps its former rectangle here; the flag is what stops drawing, as DrawTriangles
        // returns at once while it is set.
        clipEmpty_ = true;
        return;
    }
    const SDL_Rect r{x0, top, x1 - x0, bottom - top};
    SDL_RenderSetClipRect(renderer_, &r);
}

void Renderer::FillRect(const Rect& rect, Color color) {
    // Going through DrawTriangles gives the fill the same clipping, y flip and statistics as a
    // mesh.
    Mesh quad;
    quad.AddRect(rect.min(), rect.max(), color);
    DrawTriangles(nullptr, quad.vertices, quad.indices);
}

// Draws four corners with one SDL fill or copy. On false nothing has been drawn, so the caller can
// submit the same quad as triangles without doubling it.
bool Renderer::TryDrawRect(SDL_Texture* texture, const TexturePtr& source, const Vertex* q) {
    // Corners as AddRect lays them out: min, (min.x, max.y), max, (max.x, min.y).
    const Vector2 p0 = q[0].position, p1 = q[1].position, p2 = q[2].position, p3 = q[3].position;
    if (!Near(p0.x, p1.x) || !Near(p2.x, p3.x) || !Near(p0.y, p3.y) || !Near(p1.y, p2.y)) return false;
    if (p2.x <= p0.x || p2.y <= p0.y) return false;  // mirrored: let geometry handle it
    // Colours are compared as bytes, the form SDL receives, so tiny float differences between
    // corners do not rule out a rectangle.
    const SDL_Color c0 = ToSdl(q[0].color);
    for (int i = 1; i < 4; ++i)
        if (!SameColor(c0, ToSdl(q[i].color))) return false;
    // SDL wants the top-left corner, which is the smallest x and the flipped largest y: y 100 to
    // 150 in a 600 high output starts at 450.
    const SDL_FRect dst{p0.x, FlipY(p2.y), p2.x - p0.x, p2.y - p0.y};
    if (!texture) {
        SDL_SetRenderDrawColor(renderer_, c0.r, c0.g, c0.b, c0.a);
        SDL_RenderFillRectF(renderer_, &dst);
        return true;
    }
    const Vector2 t0 = q[0].uv, t1 = q[1].uv, t2 = q[2].uv, t3 = q[3].uv;
    if (!Near(t0.x, t1.x) || !Near(t2.x, t3.x) || !Near(t0.y, t3.y) || !Near(t1.y, t2.y)) return false;
    if (t2.x <= t0.x || t2.y <= t0.y) return false;
    const float w = static_cast<float>(source->width()), h = static_cast<float>(source->height());
    // UVs count from the bottom but source rows from the top: v from 0.5 to 1 on a 64 high texture
    // gives sy = 0 and sh = 32.
    const float sx = t0.x * w, sw = (t2.x - t0.x) * w, sy = (1.0f - t2.y) * h, sh = (t2.y - t0.y) * h;
    // SDL_RenderCopyF takes its source in whole pixels, so a fractional source is left to
    // geometry, whose UVs are floats.
    if (!NearInteger(sx) || !NearInteger(sw) || !NearInteger(sy) || !NearInteger(sh)) return false;
    const SDL_Rect src{static_cast<int>(std::lround(sx)), static_cast<int>(std::lround(sy)),
                       static_cast<int>(std::lround(sw)), static_cast<int>(std::lround(sh))};
    if (src.w <= 0 || src.h <= 0) return false;
    SDL_SetTextureColorMod(texture, c0.r, c0.g, c0.b);
    SDL_SetTextureAlphaMod(texture, c0.a);
    SDL_RenderCopyF(renderer_, texture, &src, &dst);
    return true;
}

// Clears only the indices. The vertices stay, because later indices in the same DrawTriangles call
// still refer to them.
void Renderer::FlushGeometry(SDL_Texture* texture) {
    if (scratchIndices_.empty()) return;
    if (texture) {
        // TryDrawRect leaves its colour set on the shared texture; this resets it so that it
        // cannot tint geometry that carries its own vertex colours.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    SDL_RenderGeometry(renderer_, texture, scratchVertices_.data(), static_cast<int>(scratchVertices_.size()),
                       scratchIndices_.data(), static_cast<int>(scratchIndices_.size()));
    ++stats_.drawCalls;
    scratchIndices_.clear();
}

void Renderer::DrawTriangles(const TexturePtr& texture, std::span<const Vertex> vertices,
                             std::span<const int> indices) {
    if (clipEmpty_ || vertices.empty() || indices.size() < 3) return;
    SDL_Texture* sdlTexture = nullptr;
    if (texture) {
        sdlTexture = UploadOf(texture);
        // A failed upload drops the mesh rather than drawing it as plain colour.
        if (!sdlTexture) return;
    }
    // All vertices are converted once up front, so the caller's indices can be copied unchanged; v
    // is flipped along with y.
    scratchVertices_.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        scratchVertices_[i] =
            SDL_Vertex{{v.position.x, FlipY(v.position.y)}, ToSdl(v.color), {v.uv.x, 1.0f - v.uv.y}};
    }
    scratchIndices_.clear();
    stats_.triangles += static_cast<int>(indices.size() / 3);
    size_t i = 0;
    while (i + 3 <= indices.size()) {
        // Tested at every triangle boundary, so rectangles that follow loose triangles are found
        // too.
        if (IsRectPattern(indices, i, vertices.size())) {
            const Vertex* quad = &vertices[static_cast<size_t>(indices[i])];
            // Keep submission order: earlier triangles go out before the rectangle.
            if (!scratchIndices_.empty()) FlushGeometry(sdlTexture);
            if (TryDrawRect(sdlTexture, texture, quad)) {
                ++stats_.drawCalls;
                i += 6;
                continue;
            }
            // A refused quad joins the batch and goes out with the triangles after it, or just
            // before the next rectangle.
            scratchIndices_.insert(scratchIndices_.end(), indices.begin() + i, indices.begin() + i + 6);
            i += 6;
            continue;
        }
        // An index out of range drops its own triangle only; the rest of the mesh is still drawn.
        bool valid = true;
        for (size_t k = 0; k < 3; ++k)
            if (indices[i + k] < 0 || static_cast<size_t>(indices[i + k]) >= vertices.size()) valid = false;
        if (valid)
            scratchIndices_.insert(scratchIndices_.end(), indices.begin() + i, indices.begin() + i + 3);
        i += 3;
    }
    FlushGeometry(sdlTexture);
}

Result<TexturePtr> Renderer::ReadPixels() {
    // SDL queues draws, and the software path reads surface_ directly, so without the flush recent
    // draws could be absent from the copy.
    SDL_RenderFlush(renderer_);
    if (isSoftware()) {
        SDL_Surface* copy = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGBA32, 0);
        return Texture::FromSurface(copy, "frame");
    }
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!frame) return Fail(std::string("cannot read frame: ") + SDL_GetError());
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, frame->pixels, frame->pitch) != 0) {
        SDL_FreeSurface(frame);
        return Fail(std::string("cannot read frame: ") + SDL_GetError());
    }
    return Texture::FromSurface(frame, "frame");
}

Status Renderer::SaveScreenshot(const std::filesystem::path& file) {
    auto pixels = ReadPixels();
    if (!pixels) return Fail(pixels.error());
    return SavePng(**pixels, file);
}

Status SavePng(const Texture& image, const std::filesystem::path& file) {
    EnsureImageLibrary();
    if (IMG_SavePNG(image.surface(), file.string().c_str()) != 0)
        return Fail("cannot write " + file.string() + ": " + IMG_GetError());
    return {};
}

}  // namespace ts
