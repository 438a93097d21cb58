#pragma once
// CopyManager: a copy button beside a text (an invitation code, a wallet address). When it starts
// it finds its children "Button" and "Text" and makes the button's click copy the label's text to
// the platform clipboard (replacing the button's other click handlers), logs "text = " with the
// text and shows the toast of `toastKey` (none for an empty key). The clipboard is the platform's:
// the desktop's system clipboard, the activity's on a phone.

#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"

namespace ts {

class Button;
class Text;

class CopyManager : public Component {
public:
    static constexpr std::string_view kCopiedKey = "20151";

    std::string toastKey = std::string(kCopiedKey);
    std::string toastHost = "DialogCanvas";

    // Copies the label's text (the button's click); false when there is no label or no text.
    bool Copy();

    void Start() override;

    TS_COMPONENT(CopyManager, Component)
    TS_FIELDS(toastKey, toastHost)

private:
    Text* label_ = nullptr;
};

}  // namespace ts
