/*
 * Plays a one-shot clearing effect and then removes it. Show instantiates the template, places,
 * sizes and activates it. Start sets off the tweens on the root and its direct children, and a
 * delayed call of the same length leads to OnAnimationRunEnd, which destroys the whole object.
 */
#include "game/ClearIconSc.h"

#include "engine/graphics/Image.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/tween/Tweens.h"
#include "game/GamePageBuilder.h"

namespace ts {

ClearIconSc* ClearIconSc::Show(RectTransform* transform, float width, float height, float position_x,
                               float position_y, float) {
    GameObject* effect = GamePageBuilder::CreateClearIconSlot(transform->gameObject());
    if (!effect) return nullptr;
    RectTransform* rect = effect->rectTransform();
    rect->SetPosition({position_x, position_y});
    rect->SetSizeDelta({width, height});
    // Activated last, so the effect is not active at the template's own place and size.
    effect->SetActive(true);
    return effect->GetComponent<ClearIconSc>();
}

void ClearIconSc::Start() {
    // The flash: the whole effect swells a little while its pieces fade.
    RectTransform* rect = rectTransform();
    rect->SetLocalScale(0.85f);
    DOScale(rect, 1.12f, kDuration).SetEase(Ease::OutQuad);
    for (size_t i = 0; i < rect->childCount(); ++i) {
        RectTransform* piece = rect->GetChild(i);
        if (auto* image = piece->gameObject()->GetComponent<Image>())
            DOFade(image, 0.0f, kDuration).SetEase(Ease::InQuad);
        // Sparks fly outwards from the middle along their own direction.
        const Vector2 from = piece->anchoredPosition();
        // A piece at (10, 0) ends at (16, 0); one exactly in the middle has no direction and
        // stays.
        if (from.x != 0 || from.y != 0) DOAnchorPos(piece, from * 1.6f, kDuration).SetEase(Ease::OutCubic);
    }
    // The effect may be gone before the delay ends; the Ref then tests false and the call is
    // skipped.
    Ref<ClearIconSc> self = this;
    DelayedCall(this, kDuration, [self] {
        if (self) self->OnAnimationRunEnd();
    });
}

void ClearIconSc::OnAnimationRunEnd() {
    Destroy(gameObject());
}

}  // namespace ts
