#pragma once
// NumberConerSc: the corner badge of a prop button. Shown only while its number is above 0, and
// then reads the number.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"

namespace ts {

class Text;

class NumberConerSc final : public Component {
public:
    Text* text = nullptr;
    int32_t number = 0;

    void OnEnable() override { SetState(); }
    void UpdateNumber(int32_t newNumber);
    void SetState();

    TS_COMPONENT(NumberConerSc, Component)
    TS_REQUIRED(text)
    TS_FIELDS(number)
};

// `format` with "{0}" replaced by `argument` (the localised texts' placeholder).
std::string FormatText(std::string format, std::string_view argument);

}  // namespace ts
