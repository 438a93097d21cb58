/*
 * Copies the text of one child to the clipboard when another child, a button, is clicked. Start
 * finds both by name and connects them; Copy can also be called directly and tells whether it
 * copied.
 */
#include "ui/CopyManager.h"

#include "core/LangConst.h"
#include "engine/Log.h"
#include "engine/graphics/Text.h"
#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"
#include "engine/widgets/Button.h"
#include "ui/Toast.h"

namespace ts {

void CopyManager::Start() {
    GameObject* buttonObject = gameObject()->FindChild("Button");
    GameObject* textObject = gameObject()->FindChild("Text");
    label_ = textObject ? textObject->GetComponent<Text>() : nullptr;
    Button* button = buttonObject ? buttonObject->GetComponent<Button>() : nullptr;
    if (!button || !label_) {
        Log::Warning("CopyManager: " + gameObject()->name() + " needs the children \"Button\" and \"Text\"");
        return;
    }
    // Clears listeners added earlier, so a click does not run them beside Copy.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([this] { Copy(); }, this);
}

bool CopyManager::Copy() {
    // Covers both a missing label and an empty one; the clipboard keeps its content.
    if (!label_ || label_->GetText().empty()) return false;
    Platform::Current().Clipboard().SetText(label_->GetText());
    Log::Info("text = " + label_->GetText());
    // An empty toastKey means copying without a message.
    if (!toastKey.empty()) Toast::Show(LangConst::GetValue(toastKey), toastHost);
    return true;
}

}  // namespace ts
