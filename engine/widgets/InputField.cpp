/*
 * Edits one line of text kept as UTF-8, while caret_ and anchor_ count code points, so edits
 * decode the text, change it and encode it again. Keys and typed text reach Append, Backspace,
 * ForwardDelete and Move; an edit that changed something ends in Changed, which refreshes the
 * label and then notifies. ActivateInputField starts an edit and remembers the text, and EndEdit
 * finishes it, putting that text back on a cancel. The selection is the span between anchor_ and
 * caret_, in either order.
 */
#include "engine/widgets/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/Utf8.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/EventSystem.h"
#include "engine/widgets/TextAccess.h"

namespace ts {

namespace {

// Covers line breaks and tabs too, which keeps the text on a single line.
bool IsControl(char32_t c) {
    return c < 0x20 || c == 0x7F;
}

// Whether the numeric filter takes `c` at `position` of `current`, with the selection [selA, selB]
// about to be replaced (the model's rules).
bool NumericAccepts(char32_t c, const std::u32string& current, int position, int selA, int selB,
                    bool decimal) {
    const bool leadingDash = !current.empty() && current[0] == U'-';
    const bool cursorBeforeDash = position == 0 && leadingDash;
    // The two ends may come in either order, so both are tested for 0.
    const bool dashInSelection = leadingDash && ((selA == 0 && selB > 0) || (selB == 0 && selA > 0));
    const bool selectionAtStart = selA == 0 || selB == 0;
    // In "-5" with the caret at 0, typing 1 would give "1-5". Nothing may go before the dash
    // unless the dash is itself being replaced.
    if (cursorBeforeDash && !dashInSelection) return false;
    if (c >= U'0' && c <= U'9') return true;
    if (c == U'-' && (position == 0 || selectionAtStart)) return true;
    if (c == U'.' && decimal && current.find(U'.') == std::u32string::npos) return true;
    return false;
}

}  // namespace

// ---- text and settings ----

int InputField::length() const {
    // Counts code points, not bytes: a character stored in three bytes counts as one.
    return static_cast<int>(utf8::Decode(text_).size());
}

// Rebuilds the value one character at a time, judging each against what has been kept so far. As
// an integer, "-1-2.5" becomes "-125": the second dash is not at the start and the point needs
// DecimalNumber. Dropped characters do not use up the limit.
std::string InputField::Filtered(std::string_view value) const {
    const std::u32string in = utf8::Decode(value);
    std::u32string out;
    for (char32_t c : in) {
        if (characterLimit_ > 0 && static_cast<int>(out.size()) >= characterLimit_) break;
        if (IsControl(c)) continue;
        if (contentType_ == ContentType::IntegerNumber || contentType_ == ContentType::DecimalNumber) {
            const int at = static_cast<int>(out.size());
            if (!NumericAccepts(c, out, at, at, at, contentType_ == ContentType::DecimalNumber)) continue;
        }
        out.push_back(c);
    }
    return utf8::Encode(out);
}

// Compares after filtering, so a value that filters down to the present text fires nothing.
void InputField::SetText(std::string_view value) {
    const std::string before = text_;
    SetTextWithoutNotify(value);
    if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(std::string_view value) {
    // The filtered copy is complete before text_ is assigned, so `value` may be a view of text_
    // itself, as when SetContentType re-filters.
    text_ = Filtered(value);
    const int n = length();
    caret_ = std::min(caret_, n);
    anchor_ = std::min(anchor_, n);
    // While editing, the caret stays where it was as far as the new length allows; otherwise it
    // waits at the end.
    if (!focused_) caret_ = anchor_ = n;
    UpdateLabel();
}

void InputField::SetContentType(ContentType type) {
    if (contentType_ == type) return;
    contentType_ = type;
    // A field that becomes numeric drops what a number cannot hold.
    if (type == ContentType::IntegerNumber || type == ContentType::DecimalNumber) SetText(text_);
    // Needed even when the text stayed the same: going to or from Password changes what the label
    // shows.
    UpdateLabel();
}

// Zero means no limit, and negative values become zero. Text that is already too long is cut at
// once, with a notification.
void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = std::max(0, limit);
    if (characterLimit_ > 0 && length() > characterLimit_) SetText(text_);
}

std::string InputField::displayText() const {
    if (contentType_ != ContentType::Password) return text_;
    std::string masked;
    const size_t n = utf8::Decode(text_).size();
    // One mask character per code point keeps caret indexes valid for both the mask and the text.
    for (size_t i = 0; i < n; ++i) utf8::Append(masked, asteriskChar);
    return masked;
}

std::string InputField::selectedText() const {
    const std::u32string t = utf8::Decode(text_);
    return utf8::Encode(std::u32string_view(t).substr(
        static_cast<size_t>(selectionStart()), static_cast<size_t>(selectionEnd() - selectionStart())));
}

void InputField::UpdateLabel() {
    if (Graphic* label = textComponent.Get()) TextAccess::Set(label, displayText());
    if (Graphic* p = placeholder.Get(); p && p->enabled() != text_.empty()) p->SetEnabled(text_.empty());
}

// The label is brought up to date before listeners run. DeleteSelection does not call this itself;
// its callers do, once per edit.
void InputField::Changed() {
    UpdateLabel();
    ResetBlink();
    onValueChanged.Invoke(text_);
}

// ---- caret and selection ----

bool InputField::caretVisible() const {
    if (!focused_) return false;
    if (caretBlinkRate <= 0.0f) return true;
    const float period = 1.0f / caretBlinkRate;
    // A rate of 2 gives a period of 0.5 s with the caret shown for the first 0.25 s. ResetBlink
    // restarts the period, so the caret is visible right after a move or an edit.
    return std::fmod(engine().time().unscaledTime() - blinkStart_, period) < period * 0.5f;
}

void InputField::ResetBlink() {
    blinkStart_ = engine().time().unscaledTime();
}

void InputField::SetCaretPosition(int position) {
    caret_ = anchor_ = std::clamp(position, 0, length());
    ResetBlink();
}

void InputField::SetSelection(int anchor, int caret) {
    const int n = length();
    anchor_ = std::clamp(anchor, 0, n);
    caret_ = std::clamp(caret, 0, n);
    ResetBlink();
}

void InputField::SelectAll() {
    SetSelection(0, length());
}

// With `extend` the anchor stays and the selection stretches from it; without, the selection
// collapses. Clamping lets callers pass caret_ - 1 at the start of the text.
void InputField::Move(int position, bool extend) {
    caret_ = std::clamp(position, 0, length());
    if (!extend) anchor_ = caret_;
    ResetBlink();
}

// ---- editing ----

bool InputField::Accepts(char32_t c, const std::string& current, int position) const {
    if (IsControl(c)) return false;
    if (contentType_ != ContentType::IntegerNumber && contentType_ != ContentType::DecimalNumber) return true;
    // The selection is passed along because the new character will replace it: a dash inside it no
    // longer blocks typing at the start.
    return NumericAccepts(c, utf8::Decode(current), position, caret_, anchor_,
                          contentType_ == ContentType::DecimalNumber);
}

void InputField::DeleteSelection() {
    if (!hasSelection()) return;
    std::u32string t = utf8::Decode(text_);
    const int start = selectionStart();
    t.erase(static_cast<size_t>(start), static_cast<size_t>(selectionEnd() - start));
    text_ = utf8::Encode(t);
    // Deleting 1 to 3 of "hello" leaves "hlo" with the caret at 1.
    caret_ = anchor_ = start;
}

// Used for both typing and pasting. Characters that are not accepted are skipped, and listeners
// hear once about the whole insertion.
void InputField::Append(std::string_view utf8) {
    if (readOnly) return;
    bool changed = false;
    for (char32_t c : utf8::Decode(utf8)) {
        if (!Accepts(c, text_, selectionStart())) continue;
        // The selection goes only when an acceptable character arrives, so a paste of nothing
        // usable leaves it alone. It goes before the limit is checked, so a full field can still
        // be overtyped.
        if (hasSelection()) {
            DeleteSelection();
            changed = true;
        }
        std::u32string t = utf8::Decode(text_);
        // Stops but still reports what went in: with a limit of 4, pasting "xy" after "abc" gives
        // "abcx".
        if (characterLimit_ > 0 && static_cast<int>(t.size()) >= characterLimit_) break;
        t.insert(t.begin() + caret_, c);
        text_ = utf8::Encode(t);
        caret_ = anchor_ = caret_ + 1;
        changed = true;
    }
    if (changed) Changed();
}

void InputField::Backspace() {
    if (readOnly) return;
    if (hasSelection()) {
        DeleteSelection();
    } else {
        // At the start there is nothing to remove, and no change is reported.
        if (caret_ == 0) return;
        std::u32string t = utf8::Decode(text_);
        t.erase(static_cast<size_t>(caret_ - 1), 1);
        text_ = utf8::Encode(t);
        caret_ = anchor_ = caret_ - 1;
    }
    Changed();
}

void InputField::ForwardDelete() {
    if (readOnly) return;
    if (hasSelection()) {
        DeleteSelection();
    } else {
        std::u32string t = utf8::Decode(text_);
        // At the end there is nothing to remove. Otherwise the caret keeps its index and the text
        // after it moves up.
        if (caret_ >= static_cast<int>(t.size())) return;
        t.erase(static_cast<size_t>(caret_), 1);
        text_ = utf8::Encode(t);
    }
    Changed();
}

// ---- focus ----

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    if (!IsSelected()) {
        Select();  // OnSelect comes back here
        // If the selection was not granted, editing does not start. If OnSelect has already
        // started it, the focused_ test below ends this outer call.
        if (!IsSelected()) return;
    }
    if (focused_) return;
    focused_ = true;
    // Kept for Escape, which makes EndEdit(true) restore it.
    originalText_ = text_;
    // A pointer press places the caret itself, so it skips the select-all.
    if (onFocusSelectAll && !focusedByPointer_)
        SelectAll();
    else
        SetCaretPosition(length());
    ResetBlink();
}

void InputField::DeactivateInputField() {
    EndEdit(false);
}

// focused_ drops before listeners run, and ending_ blocks a nested call even if a listener focuses
// the field again. A cancel that restores different text fires onValueChanged first, then
// onEndEdit with the restored text. The field stays selected.
void InputField::EndEdit(bool cancelled) {
    if (!focused_ || ending_) return;
    ending_ = true;
    focused_ = false;
    if (cancelled && text_ != originalText_) {
        text_ = originalText_;
        caret_ = anchor_ = length();
        Changed();
    }
    anchor_ = caret_;
    if (Graphic* caret = caretGraphic.Get(); caret && caret->enabled()) caret->SetEnabled(false);
    onEndEdit.Invoke(text_);
    ending_ = false;
}

InputField* InputField::MoveToNextField(bool backwards) {
    std::vector<InputField*> fields;
    for (Selectable* s : AllSelectables())
        if (auto* f = dynamic_cast<InputField*>(s);
            f && &f->engine() == &engine() && f->isActiveAndEnabled() && f->IsInteractable())
            fields.push_back(f);
    if (fields.size() < 2) return nullptr;
    // Reading order: rows from the top, left to right within a row.
    std::stable_sort(fields.begin(), fields.end(), [](InputField* a, InputField* b) {
        const Rect ra = a->rectTransform()->worldRect(), rb = b->rectTransform()->worldRect();
        if (std::abs(ra.yMax() - rb.yMax()) > 1.0f) return ra.yMax() > rb.yMax();
        return ra.x < rb.x;
    });
    const auto it = std::find(fields.begin(), fields.end(), this);
    if (it == fields.end()) return nullptr;
    const size_t i = static_cast<size_t>(it - fields.begin());
    const size_t n = fields.size();
    // Wraps at both ends. Adding n first keeps the unsigned index from going below zero: from
    // field 0 of 3 backwards, (0 + 3 - 1) % 3 = 2.
    InputField* next = fields[backwards ? (i + n - 1) % n : (i + 1) % n];
    // This field's own edit is not ended here; OnDeselect does that when the selection leaves it.
    next->ActivateInputField();
    return next;
}

// ---- component and events ----

void InputField::Awake() {
    Selectable::Awake();
    UpdateLabel();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable() {
    EndEdit(false);
    Selectable::OnDisable();
}

void InputField::Update() {
    Selectable::Update();
    // Checked each frame, as a field can stop being interactable in the middle of an edit.
    if (focused_ && !IsInteractable()) EndEdit(false);
    if (Graphic* caret = caretGraphic.Get()) {
        const bool show = caretVisible();
        if (caret->enabled() != show) caret->SetEnabled(show);
    }
}

void InputField::OnSelect(BaseEventData& e) {
    Selectable::OnSelect(e);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
    EndEdit(false);
    Selectable::OnDeselect(e);
}

int InputField::IndexAtScreenPoint(Vector2 screenPoint) const {
    // The locator measures what the label shows; a mask has one asterisk per character, so the
    // index is the same.
    Graphic* label = textComponent.Get();
    auto* locator = dynamic_cast<ITextCaretLocator*>(label);
    // Without a locator, or without a label at all, the caret goes to the end.
    if (!locator) return length();
    return std::clamp(locator->CharacterIndexAt(label->rectTransform()->InverseTransformPoint(screenPoint)),
                      0, length());
}

void InputField::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    // Set around the base call because selecting the field there runs OnSelect and so
    // ActivateInputField, which reads the flag.
    focusedByPointer_ = true;
    Selectable::OnPointerDown(e);
    // A field that is still selected after Enter gets no new OnSelect, so the press restarts the
    // edit here.
    if (!focused_ && IsSelected()) ActivateInputField();
    focusedByPointer_ = false;
    if (focused_) Move(IndexAtScreenPoint(e.position), false);
}

void InputField::OnPointerClick(PointerEventData&) {}

void InputField::OnInitializePotentialDrag(PointerEventData& e) {
    // With no threshold to cross, selecting text starts with the first movement.
    if (focused_) e.useDragThreshold = false;
}

void InputField::OnBeginDrag(PointerEventData&) {}

void InputField::OnDrag(PointerEventData& e) {
    if (!focused_) return;
    // Extends from the anchor that the press set.
    Move(IndexAtScreenPoint(e.position), true);
}

void InputField::OnEndDrag(PointerEventData&) {}

void InputField::OnKeyDown(KeyEventData& e) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    // Handled before the focus test, so Tab also moves on from a field that is selected but not
    // being edited.
    if (e.key() == Key::Tab && tabNavigation) {
        e.Use();
        MoveToNextField(e.shift());
        return;
    }
    if (!focused_) return;
    // While editing, keys are used up even if they do nothing here.
    e.Use();
    const bool shift = e.shift();
    switch (e.shortcut()) {
        case EditShortcut::SelectAll:
            SelectAll();
            return;
        case EditShortcut::Copy:
            // A password is never copied: the clipboard gets an empty text instead.
            Platform::Current().Clipboard().SetText(contentType_ == ContentType::Password ? ""
                                                                                          : selectedText());
            return;
        case EditShortcut::Cut:
            Platform::Current().Clipboard().SetText(contentType_ == ContentType::Password ? ""
                                                                                          : selectedText());
            // A read-only field still copies on Cut but keeps its text.
            if (!readOnly && hasSelection()) {
                DeleteSelection();
                Changed();
            }
            return;
        case EditShortcut::Paste:
            Append(Platform::Current().Clipboard().GetText());
            return;
        case EditShortcut::Undo:
        case EditShortcut::None:
            break;
    }
    switch (e.key()) {
        case Key::Backspace:
            Backspace();
            break;
        case Key::Delete:
            ForwardDelete();
            break;
        case Key::Left:
            // Without Shift, an arrow key collapses a selection to its edge: with 2 to 5 selected,
            // Left goes to 2 and Right to 5.
            Move(hasSelection() && !shift ? selectionStart() : caret_ - 1, shift);
            break;
        case Key::Right:
            Move(hasSelection() && !shift ? selectionEnd() : caret_ + 1, shift);
            break;
        // With a single line, Up and Page Up act as Home, and Down and Page Down as End.
        case Key::Home:
        case Key::Up:
        case Key::PageUp:
            Move(0, shift);
            break;
        case Key::End:
        case Key::Down:
        case Key::PageDown:
            Move(length(), shift);
            break;
        case Key::Enter:
            EndEdit(false);
            break;
        case Key::Escape:
            EndEdit(true);
            break;
        default:
            break;
    }
}

// Text arriving while the field is not being edited is ignored; the rest passes Append's filter
// and limit.
void InputField::OnTextInput(TextEventData& e) {
    if (!focused_) return;
    Append(e.text);
}

void InputField::OnSubmit(BaseEventData&) {
    // Enter on a selected field that is not being edited starts editing again.
    if (!focused_) ActivateInputField();
}

}  // namespace ts
