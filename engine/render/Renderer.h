#pragma once
// Renderer: the one drawing path, over SDL_Renderer.
//
// Two kinds share every line of drawing code: a window renderer (what a player sees) and a
// software renderer that draws into a memory surface without any video driver (headless runs and
// tests). Both read back the same pixels, so a headless screenshot is the picture a player gets.
//
// Coordinates are world space: screen pixels of the output, origin at the bottom-left, y up
// (the scene tree's convention); the renderer flips to SDL's top-left origin itself. Vertex
// colours and textures are straight alpha and blend with SDL_BLENDMODE_BLEND everywhere.
//
// Textures. A Texture is uploaded the first time it is drawn and the upload is kept, keyed by
// the texture's id, until the texture dies (swept at the end of a frame), so static content never
// creates textures per frame. Uploads belong to this renderer and die with it.
//
// Clipping. A stack of world rectangles (PushClip intersects with the top, PopClip restores);
// geometry is cut to the top. An empty clip draws nothing.
//
// Threading: UI thread only, like everything that touches SDL.

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/Result.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Vertex;

namespace ts {

enum class VSync { Off, On };

struct RenderStats {
    int drawCalls = 0;       // SDL draw calls issued this frame
    int triangles = 0;       // triangles submitted this frame
    int uploads = 0;         // textures uploaded this frame
    size_t liveUploads = 0;  // textures currently uploaded
};

class Renderer {
public:
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // A software renderer drawing into a memory surface of this size; needs no video driver.
    static Result<std::unique_ptr<Renderer>> CreateSoftware(int width, int height);
    // A renderer for a window (hardware accelerated when available). The window must outlive it.
    static Result<std::unique_ptr<Renderer>> CreateForWindow(SDL_Window* window, VSync vsync);

    bool isSoftware() const { return surface_ != nullptr; }
    // The output size in pixels (a window's drawable size, high-DPI included).
    int width() const { return width_; }
    int height() const { return height_; }
    // Resizes a software renderer's surface (uploads are dropped); for a window renderer it reads
    // the drawable size again.
    Status Resize(int width, int height);

    // Starts a frame: reads the output size, resets clipping and clears to `clear`.
    void BeginFrame(Color clear = Color::Black());
    // Ends the drawing of a frame: carries out every queued draw (the pixels can be read now)
    // and now and then releases the uploads of textures that died.
    void FinishFrame();
    // Shows the finished frame in the window (nothing for a software renderer). The pixels of
    // a shown frame are gone: read them before.
    void Present();

    // Triangles in world coordinates; `texture` may be null for plain colour. Runs of quads laid
    // out as Mesh::AddRect lays them out take SDL's rectangle path when they are axis-aligned and
    // evenly coloured; everything else goes through SDL_RenderGeometry.
    void DrawTriangles(const TexturePtr& texture, std::span<const Vertex> vertices,
                       std::span<const int> indices);
    void FillRect(const Rect& rect, Color color);

    void PushClip(const Rect& worldRect);
    void PopClip();
    // The current clip, if any rectangle is pushed.
    std::optional<Rect> clip() const;
    size_t clipDepth() const { return clips_.size(); }

    // The pixels drawn so far this frame (RGBA), for screenshots and tests.
    Result<TexturePtr> ReadPixels();
    // Writes the frame drawn so far as a PNG file.
    Status SaveScreenshot(const std::filesystem::path& file);

    // Releases every upload (after a device reset lost them); textures upload again when drawn.
    void ReleaseUploads() { ReleaseAllUploads(); }

    const RenderStats& stats() const { return stats_; }
    SDL_Renderer* sdl() const { return renderer_; }

private:
    Renderer() = default;
    struct Upload {
        std::weak_ptr<const Texture> texture;
        SDL_Texture* sdl = nullptr;
    };

    SDL_Texture* UploadOf(const TexturePtr& texture);
    void ReleaseDeadUploads();
    void ReleaseAllUploads();
    void ApplyClip();
    bool TryDrawRect(SDL_Texture* texture, const TexturePtr& source, const Vertex* quad);
    void FlushGeometry(SDL_Texture* texture);
    float FlipY(float y) const { return static_cast<float>(height_) - y; }

    SDL_Renderer* renderer_ = nullptr;
    SDL_Window* window_ = nullptr;    // for window renderers
    SDL_Surface* surface_ = nullptr;  // for software renderers
    int width_ = 0;
    int height_ = 0;
    std::unordered_map<uint64_t, Upload> uploads_;
    std::vector<Rect> clips_;
    bool clipEmpty_ = false;
    std::vector<SDL_Vertex> scratchVertices_;
    std::vector<int> scratchIndices_;
    RenderStats stats_;
    int framesSinceSweep_ = 0;
};

// Writes RGBA pixels as a PNG file.
Status SavePng(const Texture& image, const std::filesystem::path& file);

}  // namespace ts
