#include "engine/graphics/RenderSystem.h"

#include "engine/core/Engine.h"
#include "engine/render/GraphicPainter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace ts {

RenderSystem& RenderSystem::Install(Engine& engine) {
    if (RenderSystem* existing = Of(engine)) return *existing;
    return engine.AddSystem<RenderSystem>();
}

RenderSystem* RenderSystem::Of(const Engine& engine) {
    return engine.GetSystem<RenderSystem>();
}

void RenderSystem::Draw(Engine& engine) {
    if (!renderer_) return;
    renderer_->BeginFrame(clearColor);
    DrawScene(engine, *renderer_);
    renderer_->FinishFrame();
    ++framesDrawn_;
}

void DrawScene(Engine& engine, Renderer& renderer) {
    UISystem* ui = UISystem::Of(engine);
    if (!ui) return;
    const UIDrawList& list = ui->drawList();
    Engine::TraversalGuard guard(engine);
    GraphicPainter painter(renderer);
    const size_t baseClipDepth = renderer.clipDepth();
    for (const UIDrawItem& item : list.items()) {
        const GraphicDrawState state = list.DrawStateOf(item);
        if (state.groupAlpha <= 0.0f) continue;
        if (state.clipped) {
            if (state.clip.width <= 0 || state.clip.height <= 0) continue;
            renderer.PushClip(state.clip);
        }
        painter.Begin(item.graphic->rectTransform()->localToWorldMatrix(), state.groupAlpha);
        item.graphic->Draw(painter, state);
        while (renderer.clipDepth() > baseClipDepth) renderer.PopClip();
    }
}

}  // namespace ts
