/*
 * Gives a headless run a software-rendered surface whose pixels can be read back or saved as a
 * PNG. In EveryFrame mode the render system is handed the renderer and Capture only reads; in
 * OnCapture mode it is not, and Capture draws the scene itself. Size changes reach the engine as
 * Resize events in its input queue.
 */
#include "engine/driver/HeadlessScreen.h"

#include "engine/core/Engine.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/ui/UISystem.h"

namespace ts {

namespace {

void AnnounceSize(Engine& engine, int width, int height) {
    InputEvent resize;
    resize.type = InputEventType::Resize;
    resize.width = width;
    resize.height = height;
    engine.input().Push(std::move(resize));
}

}  // namespace

Result<std::unique_ptr<HeadlessScreen>> HeadlessScreen::Create(Engine& engine, int width, int height,
                                                               HeadlessDrawing drawing) {
    auto renderer = Renderer::CreateSoftware(width, height);
    if (!renderer) return Fail(renderer.error());
    std::unique_ptr<HeadlessScreen> screen(new HeadlessScreen(engine, drawing));
    screen->renderer_ = std::move(*renderer);
    UISystem::Install(engine);
    RenderSystem& render = RenderSystem::Install(engine);
    if (drawing == HeadlessDrawing::EveryFrame) render.SetRenderer(screen->renderer_.get());
    AnnounceSize(engine, width, height);
    return screen;
}

HeadlessScreen::~HeadlessScreen() {
    // Another renderer may have been attached since, and an OnCapture screen did not attach its
    // own, so only a matching pointer is cleared.
    if (RenderSystem* render = RenderSystem::Of(engine_); render && render->renderer() == renderer_.get())
        render->SetRenderer(nullptr);
}

Result<TexturePtr> HeadlessScreen::Capture() {
    if (drawing_ == HeadlessDrawing::OnCapture) {
        const RenderSystem* render = RenderSystem::Of(engine_);
        // Without a render system there is no clear colour to take, so the frame starts from
        // black.
        renderer_->BeginFrame(render ? render->clearColor : Color::Black());
        DrawScene(engine_, *renderer_);
        renderer_->FinishFrame();
    }
    return renderer_->ReadPixels();
}

Status HeadlessScreen::SaveScreenshot(const std::filesystem::path& file) {
    auto pixels = Capture();
    if (!pixels) return Fail(pixels.error());
    return SavePng(**pixels, file);
}

Status HeadlessScreen::Resize(int width, int height) {
    if (Status resized = renderer_->Resize(width, height); !resized) return resized;
    AnnounceSize(engine_, width, height);
    return {};
}

}  // namespace ts
