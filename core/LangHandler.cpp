/*
 * Ties a text label to its language key: the language-change event, start-up and key updates all
 * end in Refresh, which looks the text up anew.
 */
#include "core/LangHandler.h"

#include "core/GameManagerle.h"
#include "engine/graphics/Text.h"
#include "engine/scene/GameObject.h"

namespace ts {

void LangHandler::Awake() {
    listener_ = GameManagerle::onLanguageChanged.AddListener(
        [this] {
            if (enabled()) Refresh();
        },
        this);
}

void LangHandler::Start() {
    Refresh();
}

void LangHandler::OnDestroy() {
    // The callback captures this, so the subscription must not outlive the component.
    if (listener_) GameManagerle::onLanguageChanged.RemoveListener(listener_);
    // Zero means no subscription, so a repeated call removes nothing.
    listener_ = 0;
}

void LangHandler::UpdateLangKey(std::string newLangKey) {
    UpdateLangKey(std::move(newLangKey), {});
}

void LangHandler::UpdateLangKey(std::string newLangKey, LangConst::TextFunc newFunc) {
    LangKey = std::move(newLangKey);
    func = std::move(newFunc);
    Refresh();
}

void LangHandler::Refresh() {
    auto* text = GetComponent<Text>();
    if (!text) return;
    text->SetText(LangConst::LabelText(LangKey, func));
}

}  // namespace ts
