#include "ui/AnimeHelper.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/graphics/Image.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/tween/Tweens.h"

namespace ts {
namespace {

GameObject* MovingPart(GameObject* page, std::string_view name) {
    if (!name.empty())
        if (GameObject* child = page->Find(name)) return child;
    return page;
}

// Ends a slide still running on `moving`: its tweens stop without completing, its layer goes.
void CancelSlide(GameObject* moving) {
    KillTweens(moving->transform());
    GameObject* parent = moving->parent();
    if (!parent) return;
    for (const auto& child : parent->children())
        if (auto* layer = child->GetComponent<PageDimLayer>(); layer && layer->movingPart.Get() == moving)
            Destroy(child.get());
}

Image* MakeDimLayer(GameObject* moving, float alpha) {
    GameObject* parent = moving->parent();
    const int index = moving->GetSiblingIndex();
    GameObject* layer = parent ? parent->AddChild(std::string(PageDimLayer::kName))
                               : moving->scene().CreateGameObject(std::string(PageDimLayer::kName));
    layer->SetSiblingIndex(index);  // directly beneath the moving part
    RectTransform* rt = layer->transform();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
    const Vector2 screen = moving->engine().screenSize();
    rt->SetPosition({static_cast<float>(static_cast<int>(screen.x) / 2),
                     static_cast<float>(static_cast<int>(screen.y) / 2)});
    layer->AddComponent<PageDimLayer>()->movingPart = moving;
    auto* image = layer->AddComponent<Image>();
    image->color = Color{0, 0, 0, alpha};
    return image;
}

}  // namespace

void PageDimLayer::Update() {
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
    CancelSlide(moving);
    Image* dim = MakeDimLayer(moving, 0.0f);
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
            if (GameObject* p = pageRef.Get()) p->SetActive(false);
            if (action) action();
        });
}

}  // namespace ts
