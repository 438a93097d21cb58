/*
 * Slides pages by tweening world x, between 0 (on screen) and the screen width (off to the right).
 * OpenPage and ClosePage take the same path: pick the moving part, cancel its running slide, lay a
 * new dimming layer, then start a fade on the layer and a move on the part. No slide state is kept
 * here; a running slide is found again through the movingPart of its PageDimLayer. The move's
 * completion does the clean-up and calls the action, so a killed slide never calls its action.
 */
#include "ui/AnimeHelper.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/graphics/Image.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/tween/Tweens.h"

namespace ts {
namespace {

GameObject* MovingPart(GameObject* page, std::string_view name) {
    // An empty name, or one that matches no child, makes the whole page slide.
    if (!name.empty())
        if (GameObject* child = page->Find(name)) return child;
    return page;
}

// Ends a slide still running on `moving`: its tweens stop without completing, its layer goes.
void CancelSlide(GameObject* moving) {
    KillTweens(moving->transform());
    GameObject* parent = moving->parent();
    if (!parent) return;
    // Matching on movingPart leaves the layers of other pages under the same parent alone.
    for (const auto& child : parent->children())
        if (auto* layer = child->GetComponent<PageDimLayer>(); layer && layer->movingPart.Get() == moving)
            Destroy(child.get());
}

Image* MakeDimLayer(GameObject* moving, float alpha) {
    GameObject* parent = moving->parent();
    // Read before the layer is added: the layer takes this index and the moving part ends up just
    // after it.
    const int index = moving->GetSiblingIndex();
    GameObject* layer = parent ? parent->AddChild(std::string(PageDimLayer::kName))
                               : moving->scene().CreateGameObject(std::string(PageDimLayer::kName));
    layer->SetSiblingIndex(index);  // directly beneath the moving part
    RectTransform* rt = layer->transform();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
    // A screen 1125 wide gives x = 562, not 562.5.
    const Vector2 screen = moving->engine().screenSize();
    // Half the screen in whole pixels, rounded down.
    rt->SetPosition({std::floor(std::floor(screen.x) * 0.5f), std::floor(std::floor(screen.y) * 0.5f)});
    // This link lets CancelSlide find the layer and lets Update notice that the part is gone.
    layer->AddComponent<PageDimLayer>()->movingPart = moving;
    auto* image = layer->AddComponent<Image>();
    image->color = Color{0, 0, 0, alpha};
    return image;
}

// Makes the page's left edge its pivot, keeping its rect: world x = 0 is then its resting place.
void PivotOnLeftEdge(GameObject* page) {
    // Changing the pivot alone would shift the rect, so the anchored position is moved to match.
    // With width 1080, pivot x 0.5 and anchored x 0, the new anchored x is 0 - 0.5 × 1080 = -540,
    // and the left edge stays put. A second call finds pivot x 0 and returns.
    RectTransform* rt = page->transform();
    const Vector2 pivot = rt->pivot();
    if (pivot.x == 0.0f) return;
    const Vector2 at = rt->anchoredPosition();
    rt->SetPivot({0.0f, pivot.y});
    rt->SetAnchoredPosition({at.x - pivot.x * rt->size().x, at.y});
}

}  // namespace

void AnimeHelper::ProvidePageSlides(Engine& engine) {
    PageSlides slides;
    slides.open = [](GameObject* page, float seconds, std::function<void()> done) {
        // Without a page nothing slides and `done` is not called.
        if (!page) return;
        PivotOnLeftEdge(page);
        OpenPage(page, {}, seconds, std::move(done));
    };
    slides.close = [](GameObject* page, float seconds, std::function<void()> done) {
        if (!page) return;
        PivotOnLeftEdge(page);
        Ref<GameObject> ref = page;
        ClosePage(page, {}, seconds, [ref, done = std::move(done)] {
            if (GameObject* p = ref.Get()) {
                RectTransform* rt = p->transform();
                // ClosePage has hidden the page before this callback runs, so the jump back to x =
                // 0 is not seen.
                rt->SetPosition({0.0f, rt->position().y});
            }
            if (done) done();
        });
    };
    engine.services().Provide<PageSlides>(std::make_unique<PageSlides>(std::move(slides)));
}

void PageDimLayer::Update() {
    // When the page itself slides, the layer is its sibling, not its child, so it has to watch for
    // the page's end itself.
    if (!movingPart) Destroy(gameObject());
}

void AnimeHelper::OpenPage(GameObject* page, std::function<void()> action) {
    OpenPage(page, {}, kDefaultTime, std::move(action));
}

void AnimeHelper::OpenPage(GameObject* page, std::string_view name, float time,
                           std::function<void()> action) {
    if (!page) return;
    page->SetActive(true);
    GameObject* moving = MovingPart(page, name);
    moving->SetActive(true);
    // Must come before MakeDimLayer, since the new layer would match the search too and be
    // destroyed.
    CancelSlide(moving);
    Image* dim = MakeDimLayer(moving, 0.0f);
    // The fade outlasts the slide: with 0.3 s it would need 0.36 s, but the layer goes when the
    // slide ends.
    DOFade(dim, 0.5f, time * 1.2f);
    RectTransform* rt = moving->transform();
    const Vector2 at = rt->position();
    rt->SetPosition({moving->engine().screenSize().x, at.y});
    Ref<GameObject> layer = dim->gameObject();
    DOMove(rt, {0.0f, at.y}, time).OnComplete([layer, action = std::move(action)] {
        Destroy(layer.Get());
        if (action) action();
    });
}

void AnimeHelper::ClosePage(GameObject* page, std::function<void()> action) {
    ClosePage(page, {}, kDefaultTime, std::move(action));
}

void AnimeHelper::ClosePage(GameObject* page, std::string_view name, float time,
                            std::function<void()> action) {
    if (!page) return;
    GameObject* moving = MovingPart(page, name);
    CancelSlide(moving);
    Image* dim = MakeDimLayer(moving, 0.5f);
    // Here the fade ends first, after 0.24 s of a 0.3 s slide.
    DOFade(dim, 0.0f, time * 0.8f);
    RectTransform* rt = moving->transform();
    Ref<GameObject> layer = dim->gameObject();
    Ref<GameObject> pageRef = page;
    DOMove(rt, {moving->engine().screenSize().x, rt->position().y}, time)
        .OnComplete([layer, pageRef, action = std::move(action)] {
            if (GameObject* l = layer.Get()) {
                l->SetActive(false);
                Destroy(l);
            }
            // Hides the page even when only a named child of it has moved.
            if (GameObject* p = pageRef.Get()) p->SetActive(false);
            if (action) action();
        });
}

}  // namespace ts
