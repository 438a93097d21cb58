#pragma once
// Dialogs during a level: the quit confirmation of the in-level settings (PauseMenu) and the
// "difficulty rising" notice (LevelHarderDialog). Both follow the pop-up life cycle of
// BaseDialog under the host tagged `parentTag`.

#include <string_view>

#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "game/dialogs/LevelChoiceDialog.h"

namespace ts {

class Button;
class Text;

class PauseMenu : public LevelChoiceDialog {
public:
    static constexpr std::string_view kTemplate = "Prefer/Slot/闯关界面/暂停菜单/PauseMenuDialog";

    Ref<Text> textView;  // the given text (may be empty)

    // The answer is true when the player confirms quitting.
    static PauseMenu* Show(std::string_view contentText, LevelChoice onClick, std::string_view parentTag);
    void InitView(std::string_view contentText);

    TS_COMPONENT(PauseMenu, LevelChoiceDialog)
    TS_REQUIRED(textView)
};

// Shows its template only; its button and the back key close it.
class LevelHarderDialog : public BaseDialog {
public:
    static constexpr std::string_view kTemplate = "Prefer/Slot/闯关界面/难度飙升弹窗/LevelHarderDialogSlot";

    Ref<Button> confirmButton;

    static void Show(std::string_view parentTag);

    TS_COMPONENT(LevelHarderDialog, BaseDialog)
    TS_FIELDS(confirmButton)
};

}  // namespace ts
