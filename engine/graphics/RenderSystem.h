#pragma once
// RenderSystem: the engine's draw stage. Every frame it clears the renderer, draws the UI
// system's draw list back to front (each graphic with its object's world transform, the alpha
// of the canvas groups above it, clipped to the rect masks above it) and finishes the frame.
// A window driver shows it afterwards (Renderer::Present), so it can read the pixels first.
//
// Unchanged frames. With `SetSkipUnchangedFrames(true)` (the window does this) a frame whose
// digest — the renderer's size, the clear colour and, for every graphic of the draw list, its
// place in the list, world transform, rect, draw state and own content (Graphic::AddToDrawHash) —
// equals the last drawn frame's is not drawn at all, and the driver does not present it: a still
// screen costs the digest, not a redraw. A graphic that cannot describe its content makes every
// frame it is in drawn. ForceRedraw draws the next frame whatever its digest (screenshots, a
// window uncovered or its device reset).
//
//     RenderSystem& render = RenderSystem::Install(engine);
//     render.SetRenderer(renderer.get());   // null: frames are not drawn

#include <cstdint>
#include <optional>

#include "engine/core/EngineSystem.h"
#include "engine/math/Color.h"

namespace ts {

class Engine;
class Renderer;

class RenderSystem final : public EngineSystem {
public:
    // The engine's render system, added on first use.
    static RenderSystem& Install(Engine& engine);
    static RenderSystem* Of(const Engine& engine);

    void SetRenderer(Renderer* renderer) {
        renderer_ = renderer;
        forceRedraw_ = true;  // a new target holds none of the last frame
    }
    Renderer* renderer() const { return renderer_; }
    // The colour behind everything.
    Color clearColor = Color::Black();
    // Frames drawn so far, and frames left undrawn because nothing had changed.
    int framesDrawn() const { return framesDrawn_; }
    int framesSkipped() const { return framesSkipped_; }

    void SetSkipUnchangedFrames(bool skip) { skipUnchanged_ = skip; }
    void ForceRedraw() { forceRedraw_ = true; }
    // Whether the last frame was drawn (false: skipped as unchanged, or no renderer).
    bool drewLastFrame() const { return drewLastFrame_; }

    void Draw(Engine& engine) override;
    void Shutdown(Engine&) override { renderer_ = nullptr; }

private:
    Renderer* renderer_ = nullptr;
    int framesDrawn_ = 0;
    int framesSkipped_ = 0;
    bool skipUnchanged_ = false;
    bool forceRedraw_ = true;
    bool drewLastFrame_ = false;
    uint64_t lastDigest_ = 0;
};

// The digest of the frame DrawScene would draw now; none when a graphic cannot describe its
// content.
std::optional<uint64_t> FrameDigest(Engine& engine, const Renderer& renderer, Color clearColor);

// Draws the UI of every loaded scene onto the renderer (no clear, no present).
void DrawScene(Engine& engine, Renderer& renderer);

}  // namespace ts
