#pragma once
// InputField: a single-line text field.
//
// Text and positions. The text is UTF-8; the caret and the selection are counted in characters
// (code points), so editing never splits a character: Backspace removes a whole 汉 or é.
// `caretPosition` is where typing goes; `selectionAnchor` the other end of the selection (equal
// to the caret when nothing is selected).
//
// Editing. Selecting the field (a tap, Tab from another field, Select()) starts editing
// (`isFocused`); deselecting it, Enter, or Escape ends it. Every end of editing fires
// `onEndEdit` with the text; Escape first puts back the text editing started with. While editing:
// typed text (the engine's text-input events, which include the committed text of an input
// method) replaces the selection and is filtered by the content type and the character limit;
// Backspace and Delete remove the selection or one character; Left / Right / Home / End move the
// caret and, with Shift, the selection; Control+A selects all; copy, cut and paste go through the
// platform clipboard; Tab and Shift+Tab move to the next / previous input field in reading order.
// A pointer press places the caret and a drag selects (when the label can locate characters:
// ITextCaretLocator). A read-only field can be focused, selected and copied, never changed.
//
// Content types. Standard takes everything but line breaks. Password takes everything and shows
// one "*" per character; switching the content type at run time (a show-password eye) redraws
// the label at once; a password is never copied or cut to the clipboard. IntegerNumber takes
// digits and a leading "-"; DecimalNumber also one ".". The filter runs character by character
// against the text as it stands before the selection is replaced, as the model's does, and also
// applies to text set by code.
//
// The label (`textComponent`) shows the display text and `placeholder` shows while the text is
// empty. The caret blinks at `caretBlinkRate` blinks per second while focused (`caretVisible`);
// an optional `caretGraphic` is enabled while the caret shows.

#include <string>
#include <string_view>

#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"
#include "engine/widgets/Selectable.h"
#include "engine/widgets/UIEvent.h"

namespace ts {

class ComponentRegistry;
void RegisterWidgetComponents(ComponentRegistry& registry);

// A label that can map between character indices and positions in its own local space, so the
// field can place the caret under a tap and select by dragging.
class ITextCaretLocator {
public:
    virtual ~ITextCaretLocator() = default;
    // The character index (0..count) nearest to a point in the label's local space.
    virtual int CharacterIndexAt(Vector2 localPoint) = 0;
};

class InputField : public Selectable,
                   public IPointerClickHandler,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IKeyDownHandler,
                   public ITextInputHandler,
                   public ISubmitHandler {
public:
    enum class ContentType { Standard, Password, IntegerNumber, DecimalNumber };

    Ref<Graphic> textComponent;
    Ref<Graphic> placeholder;
    Ref<Graphic> caretGraphic;
    float caretBlinkRate = 0.85f;
    char32_t asteriskChar = U'*';
    bool onFocusSelectAll = true;  // when focused by keyboard or code
    // Tab and Shift+Tab move to the next field in reading order; off where a form keeps its own
    // order of fields (TabInputField).
    bool tabNavigation = true;

    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;

    // The text. SetText filters it like typed text (line breaks, content type, limit).
    const std::string& text() const { return text_; }
    void SetText(std::string_view value);
    void SetTextWithoutNotify(std::string_view value);

    ContentType contentType() const { return contentType_; }
    // Takes effect at once, also while editing (the label is redrawn masked or in clear).
    void SetContentType(ContentType type);
    // 0 for no limit; in characters. Shortens a longer text.
    int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);
    bool readOnly = false;

    // What the label shows: the text, or one asterisk per character for a password.
    std::string displayText() const;

    bool isFocused() const { return focused_; }
    bool caretVisible() const;
    int caretPosition() const { return caret_; }
    int selectionAnchor() const { return anchor_; }
    int selectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
    int selectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
    bool hasSelection() const { return caret_ != anchor_; }
    std::string selectedText() const;
    // Moves the caret (clamped) and collapses the selection onto it.
    void SetCaretPosition(int position);
    // Selects [anchor, caret] (clamped).
    void SetSelection(int anchor, int caret);
    void SelectAll();

    // Starts editing (selecting the field if needed) / ends it, firing onEndEdit.
    void ActivateInputField();
    void DeactivateInputField();
    // Moves the selection to the next (or previous) interactable input field in reading order.
    // Returns it, or null when there is no other.
    InputField* MoveToNextField(bool backwards = false);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnKeyDown(KeyEventData& e) override;
    void OnTextInput(TextEventData& e) override;
    void OnSubmit(BaseEventData& e) override;

private:
    int length() const;
    friend void RegisterWidgetComponents(ComponentRegistry& registry);
    // Inserts typed or pasted text at the caret, replacing the selection, filtered.
    void Append(std::string_view utf8);
    bool Accepts(char32_t c, const std::string& current, int position) const;
    void DeleteSelection();
    void Backspace();
    void ForwardDelete();
    void Move(int position, bool extend);
    void Changed();
    void UpdateLabel();
    void ResetBlink();
    void EndEdit(bool cancelled);
    int IndexAtScreenPoint(Vector2 screenPoint) const;
    std::string Filtered(std::string_view value) const;

    std::string text_;
    std::string originalText_;
    ContentType contentType_ = ContentType::Standard;
    int characterLimit_ = 0;
    int caret_ = 0;
    int anchor_ = 0;
    bool focused_ = false;
    bool focusedByPointer_ = false;
    bool ending_ = false;
    float blinkStart_ = 0.0f;
};

}  // namespace ts
