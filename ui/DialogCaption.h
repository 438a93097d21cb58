#pragma once
// A caption set by code: the label's own language handler stops rewriting it.

#include <string>
#include <string_view>

#include "core/LangHandler.h"
#include "engine/graphics/Text.h"
#include "engine/scene/GameObject.h"

namespace ts {

inline void SetCaption(Text* label, std::string_view text) {
    if (!label) return;
    if (auto* handler = label->GetComponent<LangHandler>()) handler->SetEnabled(false);
    label->SetText(std::string(text));
}

}  // namespace ts
