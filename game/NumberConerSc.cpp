/*
 * Fills text placeholders and keeps a badge's label and visibility matching its number, with
 * SetState doing both.
 */
#include "game/NumberConerSc.h"

#include "engine/graphics/Text.h"
#include "engine/scene/GameObject.h"

namespace ts {

std::string FormatText(std::string format, std::string_view argument) {
    // Searching on from behind the inserted text keeps an argument that itself contains "{0}" from
    // looping forever.
    for (size_t at = format.find("{0}"); at != std::string::npos;
         at = format.find("{0}", at + argument.size()))
        format.replace(at, 3, argument);
    return format;
}

void NumberConerSc::UpdateNumber(int32_t newNumber) {
    number = newNumber;
    SetState();
}

void NumberConerSc::SetState() {
    const bool shown = number > 0;
    if (text) text->SetText(FormatText("{0}", std::to_string(number)));
    if (gameObject()->activeSelf() != shown) gameObject()->SetActive(shown);
}

}  // namespace ts
