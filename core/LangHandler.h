#pragma once
// LangHandler: keeps a text label showing the text of its key in the current language.
//
// It subscribes to GameManagerle::onLanguageChanged when it wakes (and is dropped from it when
// destroyed), shows its text once when it starts, and again on every language change. An empty
// key shows an empty text; `func` (optional) turns the looked-up text into what is shown, for
// texts with placeholders ("{0} diamonds"). A disabled handler leaves its label alone (code that
// sets the label itself disables it).

#include <string>

#include "core/LangConst.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"

namespace ts {

class LangHandler : public Component {
public:
    std::string LangKey;
    LangConst::TextFunc func;

    void UpdateLangKey(std::string newLangKey);
    void UpdateLangKey(std::string newLangKey, LangConst::TextFunc newFunc);
    // Shows the key's text now (nothing when the object has no text label).
    void Refresh();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    TS_COMPONENT(LangHandler, Component)
    TS_FIELDS(LangKey)

private:
    int listener_ = 0;
};

}  // namespace ts
