/*
 * Runs a pop-up from creation to destruction. Creation puts the template under a tagged host;
 * enabling it triggers the open animation and the panel's scale tween. CloseDialog only starts the
 * closing, and OnDismiss finishes it once the animation reports its end. closing_ blocks a second
 * close, and dismissed_ keeps the callback from running twice.
 */
#include "ui/BaseDialog.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Text.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/tween/Tweens.h"
#include "ui/AudioHelper.h"
#include "ui/PopupAnimations.h"
#include "ui/PopupTemplates.h"

namespace ts {

GameObject* BaseDialog::FindHost(std::string_view tag) {
    Engine* engine = Engine::Current();
    GameObject* host = engine ? engine->FindWithTag(tag) : nullptr;
    if (!host) Log::Error("no host tagged \"" + std::string(tag) + "\" for a pop-up");
    return host;
}

GameObject* BaseDialog::InstantiateUnder(std::string_view templatePath, std::string_view hostTag) {
    GameObject* host = FindHost(hostTag);
    if (!host) return nullptr;
    GameObject* root = PopupTemplates::Instantiate(templatePath, *host);
    if (!root) return nullptr;
    // The template's builder may have chosen another parent.
    if (root->parent() != host) root->SetParent(host, KeepWorld::No);
    root->transform()->SetLocalScale(1.0f);
    root->transform()->SetLocalPosition({0, 0});
    root->SetActive(true);
    return root;
}

void BaseDialog::Fail(GameObject* root, std::string_view templatePath) {
    Log::Error("template \"" + std::string(templatePath) + "\" has no component of the expected type");
    Destroy(root);
}

void BaseDialog::Awake() {
    EnsurePopupAnimator(*gameObject(), DialogAnimatorController());
}

Animator* BaseDialog::animator() const {
    return GetComponent<Animator>();
}

void BaseDialog::OnEnable() {
    // Only closing_ is reset here; a dismissed dialog stays dismissed even if it is enabled again.
    closing_ = false;
    if (Animator* a = animator()) a->SetTrigger("OpenPanel");
    // The panel's pop lasts 0.08 s longer than the dialog's own open time.
    Pop(0.85f, 1.0f, kDialogOpenSeconds + 0.08f, true);
}

void BaseDialog::Update() {
    if (closeOnBackKey && engine().input().GetKeyDown(Key::Escape)) CloseDialog();
}

void BaseDialog::PlayOpenSound() const {
    if (!openSound.empty()) AudioHelper::Playing(openSound, 1.0f, true);
}

void BaseDialog::FillTextView(GameObject* titleBar, Text* titleText, std::string_view title,
                              Text* contentText, std::string_view content) {
    const bool titled = !title.empty();
    if (titleText) titleText->SetText(std::string(title));
    if (titleBar) titleBar->SetActive(titled);
    if (!contentText) return;
    contentText->SetText(std::string(content));
    RectTransform* rt = contentText->transform();
    // The template's offset is stored once, so that repeated calls start from it and do not add
    // the strip's height again.
    if (!contentTopKnown_) contentTop_ = rt->offsetMax().y, contentTopKnown_ = true;
    float top = contentTop_;
    if (!titled && titleBar && titleBar->parent() == contentText->gameObject()->parent())
        top += titleBar->transform()->rect().height;
    // With a top offset of -178 and a strip 136 high, an untitled message gets -42. The limit of 0
    // keeps the text from rising above its parent's top anchor.
    rt->SetOffsetMax({rt->offsetMax().x, std::min(top, 0.0f)});
}

void BaseDialog::CloseDialog() {
    if (closing_ || dismissed_) return;
    closing_ = true;
    if (!closeSound.empty()) AudioHelper::Playing(closeSound, 1.0f, true);
    // An animator without a controller has no close animation to report its end, so it is treated
    // like a missing one.
    if (Animator* a = animator(); a && a->controller()) {
        a->SetTrigger("ClosePanel");
        Pop(1.0f, 0.9f, kDialogCloseSeconds, false);
    } else {
        OnDismiss();  // nothing would ever end the close animation
    }
}

void BaseDialog::OnDismiss() {
    if (dismissed_) return;
    // Set before the callback, so a callback that dismisses the dialog again returns at once.
    dismissed_ = true;
    InvokeCallback();
    if (gameObject()->isDestroying()) return;  // the callback may have destroyed the host already
    gameObject()->SetActive(false);
    Destroy(gameObject());
}

void BaseDialog::Pop(float from, float to, float seconds, bool in) {
    GameObject* panel = dialogPanel.Get();
    // A panel that is the dialog's root is not scaled.
    if (!panel || panel == gameObject()) return;
    RectTransform* rt = panel->transform();
    // A close during the opening pop would otherwise leave two tweens working on the same scale.
    KillTweens(rt);
    rt->SetLocalScale(from);
    DOScale(rt, to, seconds).SetEase(in ? Ease::OutBack : Ease::InQuad);
}

}  // namespace ts
