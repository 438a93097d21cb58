#pragma once
// BaseDialog: the life cycle every pop-up dialog of the game follows. A concrete dialog derives
// from it, adds its fields and its static show operations, and fills its view.
//
//   show      Create<T>(templatePath, hostTag) makes the template's tree as the last child of
//             the active object tagged `hostTag` ("DialogCanvas", "LoadingCanvas"), so it draws
//             above everything there; local scale 1, local position at the origin, active; it
//             returns the template's T (null, logged, without template, host or component).
//             The caller then stores its callback and fills the view; PlayOpenSound() plays
//             `openSound`.
//   open      whenever the object becomes active its animator gets "OpenPanel"; the open
//             animation ends in OnOpenAnimationRunEnd().
//   back key  Escape (the phone's back key) going down closes it as CloseDialog() would, in
//             every open dialog at once. Dialogs that must not close so set `closeOnBackKey`.
//   close     CloseDialog() plays `closeSound` and gives the animator "ClosePanel"; the dialog
//             stays on screen until the close animation ends. Further closes (a second press,
//             the back key) are ignored while it is closing, so the callback runs once.
//   dismiss   the close animation's end calls OnCloseAnimationRunEnd() → OnDismiss(): the
//             dialog's callback (InvokeCallback), then the object is deactivated and destroyed.
//             The callback therefore runs after the close animation, never at the press.
//
// Awaiting. A routine may wait for a dialog's answer instead of giving a callback:
//
//     bool confirmed = co_await BaseDialog::Ask<bool>(false, [&](auto answer) {
//         return TextDialog::ShowText(message, answer, "DialogCanvas");
//     });
//
// Ask shows the dialog with a callback that delivers the answer; when the dialog cannot be made or
// goes without answering (its scene is closed), the answer is `dismissed`.
//
// A template without an animator (or with one lacking a controller) gets the standard fade
// (PopupAnimations.h); the dialog panel pops in and out with a scale tween. Sounds play through
// AudioHelper with the UI-sound switch checked.

#include <string>
#include <string_view>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace ts {

class Animator;
class ComponentRegistry;
class Text;

class BaseDialog : public Component {
public:
    Ref<GameObject> dialogPanel;  // the panel that pops in and out (may be absent)
    std::string openSound;        // resource paths of one-shot clips (may be empty)
    std::string closeSound;
    bool closeOnBackKey = true;

    // Starts closing (see the narrative).
    void CloseDialog();
    bool isClosing() const { return closing_; }

    // Animation-end handlers, called by the template's animations.
    virtual void OnOpenAnimationRunEnd() {}
    void OnCloseAnimationRunEnd() { OnDismiss(); }
    // The callback, then deactivate and destroy.
    virtual void OnDismiss();

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // The active object tagged `tag`, or null (logged).
    static GameObject* FindHost(std::string_view tag);

    // Makes a dialog from a template under a host (see the narrative).
    template <typename T>
    static T* Create(std::string_view templatePath, std::string_view hostTag) {
        GameObject* root = InstantiateUnder(templatePath, hostTag);
        if (!root) return nullptr;
        if (T* dialog = root->GetComponentInChildren<T>(Inactive::Include)) return dialog;
        Fail(root, templatePath);
        return nullptr;
    }

    // The awaited answer of the dialog `show(callback)` makes (see the narrative).
    template <typename T, typename Show>
    static AsyncResult<T> Ask(T dismissed, Show&& show) {
        AsyncResult<T> answer;
        BaseDialog* dialog = show([answer](T value) mutable { answer.Complete(std::move(value)); });
        if (!dialog)
            answer.Complete(dismissed);
        else  // runs when the dialog goes; after its callback this changes nothing
            dialog->OwnWork([answer, dismissed]() mutable { answer.Complete(dismissed); });
        return answer;
    }

    TS_COMPONENT(BaseDialog, Component)
    TS_FIELDS(dialogPanel, openSound, closeSound, closeOnBackKey)
    TS_HANDLERS(CloseDialog, OnOpenAnimationRunEnd, OnCloseAnimationRunEnd)

protected:
    void PlayOpenSound() const;
    // The text view of a message dialog: the title (its strip shown only for a non-empty title)
    // and the message. Without a title the message's area grows up by the strip's height
    // (when both lie in the same panel).
    void FillTextView(GameObject* titleBar, Text* titleText, std::string_view title, Text* contentText,
                      std::string_view content);
    // What the dialog reports when dismissed.
    virtual void InvokeCallback() {}
    Animator* animator() const;

private:
    static GameObject* InstantiateUnder(std::string_view templatePath, std::string_view hostTag);
    static void Fail(GameObject* root, std::string_view templatePath);
    void Pop(float from, float to, float seconds, bool in);

    float contentTop_ = 0.0f;  // the message's top offset as the template has it
    bool contentTopKnown_ = false;
    bool closing_ = false;
    bool dismissed_ = false;
};

}  // namespace ts
