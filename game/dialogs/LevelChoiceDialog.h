#pragma once
// LevelChoiceDialog: the part the level dialogs with a yes/no answer share. Confirm sets the
// answer true and closes; cancel, the close button and the back key close with false. The
// callback gets the answer after the close animation, once (see BaseDialog for the life cycle).
// The template's buttons name the handlers "OnConfirm", "OnCancel" and "CloseNow".

#include <functional>

#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "ui/BaseDialog.h"

namespace ts {

class Button;

using LevelChoice = std::function<void(bool confirm)>;

class LevelChoiceDialog : public BaseDialog {
public:
    Ref<Button> confirmButton;
    Ref<Button> cancelButton;
    Ref<Button> closeButton;

    void OnConfirm();
    void OnCancel();
    // The close button: closes with false.
    virtual void CloseNow();

    bool result() const { return result_; }

    TS_COMPONENT(LevelChoiceDialog, BaseDialog)
    TS_FIELDS(confirmButton, cancelButton, closeButton)
    TS_HANDLERS(OnConfirm, OnCancel, CloseNow)

protected:
    void SetCallback(LevelChoice callback) { callback_ = std::move(callback); }
    void InvokeCallback() override;
    void SetResult(bool value) { result_ = value; }

private:
    LevelChoice callback_;
    bool result_ = false;
};

}  // namespace ts
