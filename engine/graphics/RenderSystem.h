#pragma once
// RenderSystem: the engine's draw stage. Every frame it clears the renderer, draws the UI
// system's draw list back to front (each graphic with its object's world transform, the alpha
// of the canvas groups above it, clipped to the rect masks above it) and finishes the frame.
// A window driver shows it afterwards (Renderer::Present), so it can read the pixels first.
//
//     RenderSystem& render = RenderSystem::Install(engine);
//     render.SetRenderer(renderer.get());   // null: frames are not drawn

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

    void SetRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* renderer() const { return renderer_; }
    // The colour behind everything.
    Color clearColor = Color::Black();
    // Frames drawn so far.
    int framesDrawn() const { return framesDrawn_; }

    void Draw(Engine& engine) override;
    void Shutdown(Engine&) override { renderer_ = nullptr; }

private:
    Renderer* renderer_ = nullptr;
    int framesDrawn_ = 0;
};

// Draws the UI of every loaded scene onto the renderer (no clear, no present).
void DrawScene(Engine& engine, Renderer& renderer);

}  // namespace ts
