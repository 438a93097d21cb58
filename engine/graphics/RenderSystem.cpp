/*
 * Decides each frame whether the UI needs painting and, if so, paints the draw list onto the
 * renderer. With skipping on, Draw takes a hash from FrameDigest and compares it with the one kept
 * from the last drawn frame; a match ends the frame there unless a redraw was forced. Otherwise
 * BeginFrame, DrawScene and FinishFrame run in that order. FrameDigest and DrawScene walk the same
 * list, so anything that changes what DrawScene paints has to reach the hash as well.
 */
#include "engine/graphics/RenderSystem.h"

#include "engine/core/Engine.h"
#include "engine/render/GraphicPainter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/DrawHash.h"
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
    drewLastFrame_ = false;
    // Returning here leaves `forceRedraw_` set, so a redraw requested without a renderer still
    // happens once there is one.
    if (!renderer_) return;
    if (skipUnchanged_) {
        const std::optional<uint64_t> digest = FrameDigest(engine, *renderer_, clearColor);
        if (digest && *digest == lastDigest_ && !forceRedraw_) {
            ++framesSkipped_;
            return;
        }
        // An unknown digest never matches: the frame after it is drawn too.
        lastDigest_ = digest.value_or(lastDigest_ + 1);
    }
    forceRedraw_ = false;
    drewLastFrame_ = true;
    renderer_->BeginFrame(clearColor);
    DrawScene(engine, *renderer_);
    renderer_->FinishFrame();
    ++framesDrawn_;
}

std::optional<uint64_t> FrameDigest(Engine& engine, const Renderer& renderer, Color clearColor) {
    DrawHash hash;
    hash.Add(renderer.width());
    hash.Add(renderer.height());
    hash.AddPlain(clearColor);
    UISystem* ui = UISystem::Of(engine);
    if (!ui) return hash.value();
    const UIDrawList& list = ui->drawList();
    Engine::TraversalGuard guard(engine);
    for (const UIDrawItem& item : list.items()) {
        const GraphicDrawState state = list.DrawStateOf(item);
        // Adding the address in list order lets a replaced or reordered graphic change the digest.
        hash.Add(static_cast<const void*>(item.graphic));
        hash.Add(state.groupAlpha);
        if (state.groupAlpha <= 0.0f) continue;  // not drawn, whatever it holds
        hash.Add(state.clipped);
        if (state.clipped) hash.AddPlain(state.clip);
        hash.Add(state.sortingOrder);
        const RectTransform* rect = item.graphic->rectTransform();
        hash.AddPlain(rect->localToWorldMatrix());
        hash.AddPlain(rect->rect());
        if (!item.graphic->AddToDrawHash(hash)) return std::nullopt;
    }
    return hash.value();
}

void DrawScene(Engine& engine, Renderer& renderer) {
    UISystem* ui = UISystem::Of(engine);
    if (!ui) return;
    const UIDrawList& list = ui->drawList();
    Engine::TraversalGuard guard(engine);
    GraphicPainter painter(renderer);
    // The depth to return to after each graphic: clips the caller had pushed stay, while the
    // item's own clip and those its Draw leaves behind are popped.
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
