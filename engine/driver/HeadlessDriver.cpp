/*
 * Runs engine frames at a fixed simulated time step into a software renderer that it owns. Create
 * makes the renderer first, then installs the UI and render systems and queues the screen size; a
 * frame is the engine's run followed by the renderer's EndFrame.
 */
#include "engine/driver/HeadlessDriver.h"

#include "engine/core/Engine.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/ui/UISystem.h"

namespace ts {

Result<std::unique_ptr<HeadlessDriver>> HeadlessDriver::Create(Engine& engine, HeadlessOptions options) {
    auto renderer = Renderer::CreateSoftware(options.width, options.height);
    if (!renderer) return Fail(renderer.error());
    std::unique_ptr<HeadlessDriver> driver(new HeadlessDriver(engine, options));
    driver->renderer_ = std::move(*renderer);
    UISystem::Install(engine).queue().Push(input::ScreenResize{options.width, options.height});
    RenderSystem::Install(engine).SetRenderer(driver->renderer_.get());
    return driver;
}

HeadlessDriver::~HeadlessDriver() {
    // Detached only if the render system still points at this renderer, so one attached later
    // stays in place.
    if (RenderSystem* render = RenderSystem::Of(engine_); render && render->renderer() == renderer_.get())
        render->SetRenderer(nullptr);
}

void HeadlessDriver::RunFrames(int count) {
    for (int i = 0; i < count; ++i) {
        engine_.RunFrame(options_.frameSeconds);
        renderer_->EndFrame();
    }
}

Status HeadlessDriver::SaveScreenshot(const std::filesystem::path& file) {
    return renderer_->SaveScreenshot(file);
}

Status HeadlessDriver::Resize(int width, int height) {
    // A failed resize returns before options_ change and before the UI is told.
    if (Status resized = renderer_->Resize(width, height); !resized) return resized;
    options_.width = width;
    options_.height = height;
    UISystem::Install(engine_).queue().Push(input::ScreenResize{width, height});
    return {};
}

}  // namespace ts
