#include "game/GetPropDialogScript.h"

#include "core/LangConst.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "game/GamePageBuilder.h"
#include "game/NumberConerSc.h"
#include "game/PressTarget.h"

namespace ts {

GetPropDialogScript* GetPropDialogScript::ShowGetRevokePropPropDialog(const Decimal& data, Action action,
                                                                      std::string_view parentTag) {
    return Show(data, std::move(action), parentTag, "Image/图标/2022-11-12/撤回道具", "10100", "10101");
}

GetPropDialogScript* GetPropDialogScript::ShowGetMoveOutPropDialog(const Decimal& data, Action action,
                                                                   std::string_view parentTag) {
    return Show(data, std::move(action), parentTag, "Image/图标/2022-11-12/移出道具", "10102", "10103");
}

GetPropDialogScript* GetPropDialogScript::ShowGetUpSetPropDialog(const Decimal& data, Action action,
                                                                 std::string_view parentTag) {
    return Show(data, std::move(action), parentTag, "Image/图标/2022-11-12/洗牌道具", "10104", "10105");
}

GetPropDialogScript* GetPropDialogScript::Show(const Decimal& price, Action action,
                                               std::string_view parentTag, const char* icon,
                                               const char* titleKey, const char* textKey) {
    GetPropDialogScript* dialog = CreateDialog(parentTag);
    if (!dialog) return nullptr;
    dialog->InitDialogData(LangConst::GetValue(titleKey), LangConst::GetValue(textKey),
                           FormatText("-" + LangConst::GetValue("10219"), price.ToString()),
                           TextureCache::Shared().LoadSprite(icon), std::move(action));
    return dialog;
}

GetPropDialogScript* GetPropDialogScript::CreateDialog(std::string_view parentTag) {
    Engine* engine = Engine::Current();
    GameObject* host = engine ? engine->FindWithTag(parentTag) : nullptr;
    if (!host) return nullptr;
    GameObject* object = GamePageBuilder::CreateGetPropPanel(host);
    if (!object) return nullptr;
    object->SetParent(host, KeepWorld::No);
    object->rectTransform()->SetLocalScale(1.0f);
    object->rectTransform()->SetLocalPosition({0.0f, 0.0f});
    object->SetActive(true);
    return object->GetComponent<GetPropDialogScript>();
}

void GetPropDialogScript::InitDialogData(const std::string& title, const std::string& content,
                                         const std::string& amount, SpritePtr icon, Action action) {
    if (titleText) titleText->SetText(title);
    if (contentText) contentText->SetText(content);
    if (propAmount) propAmount->SetText(amount);
    if (iconView) iconView->SetSprite(std::move(icon));
    resultAction = std::move(action);
}

void GetPropDialogScript::Awake() {
    Ref<GetPropDialogScript> self = this;
    if (buyButton)
        buyButton->SetOnClick([self] {
            if (self) self->ActionBuy();
        });
    if (cancelButton)
        cancelButton->SetOnClick([self] {
            if (self) self->ActionCancel();
        });
}

void GetPropDialogScript::OnEnable() {
    // "OpenPanel": the panel pops up while the dialog fades in.
    if (group) {
        group->alpha = 0.0f;
        DOFade(group, 1.0f, 0.2f);
    }
    if (panel) {
        panel->SetLocalScale(0.8f);
        Ref<GetPropDialogScript> self = this;
        DOScale(panel, 1.0f, 0.25f).SetEase(Ease::OutBack).OnComplete([self] {
            if (self) self->OnOpenAnimationRunEnd();
        });
    }
}

void GetPropDialogScript::ActionBuy() {
    if (closing_) return;
    if (resultAction) resultAction(true);
    CloseDialog();
}

void GetPropDialogScript::ActionCancel() {
    if (closing_) return;
    if (resultAction) resultAction(false);
    CloseDialog();
}

void GetPropDialogScript::CloseDialog() {
    if (closing_) return;
    closing_ = true;
    // "ClosePanel": shrink and fade, then the dialog goes.
    if (group) group->blocksRaycasts = false;
    Ref<GetPropDialogScript> self = this;
    if (group) DOFade(group, 0.0f, 0.15f);
    if (panel) DOScale(panel, 0.85f, 0.15f).SetEase(Ease::InQuad);
    DelayedCall(this, 0.15f, [self] {
        if (self) self->OnCloseAnimationRunEnd();
    });
}

void GetPropDialogScript::Dissmiss() {
    Destroy(gameObject());
}

}  // namespace ts
