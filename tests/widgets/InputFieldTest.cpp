/*
 * Tests text entry end to end: focus, typing, content filters, caret and selection, clipboard, tab
 * order and blinking. The fixture lays out one field and an unrelated graphic to tap for taking
 * focus away. A field accepts keys only while it is being edited, so the tests focus it by a tap,
 * a key or a tab before typing. Pointer positions come from At, which relies on the test label's
 * fixed character width. Clipboard checks read the platform object that the field copies to and
 * pastes from.
 */
#include "engine/widgets/InputField.h"
#include "tests/widgets/WidgetTestScene.h"

namespace ts::testwidgets {
namespace {

class InputFieldTest : public WidgetTest {
protected:
    // A 400 × 60 field; its label starts at the field's left edge, 10 units per character.
    InputField* MakeField(std::string name, float x, float y) {
        // The name is moved because it is not needed again. The label and placeholder are children
        // of the background, which carries the field itself.
        Graphic* bg = MakeGraphic(root(), std::move(name), x, y, 400, 60);
        auto* field = bg->gameObject()->AddComponent<InputField>();
        field->textComponent = MakeLabel(bg->gameObject(), "Text");
        field->placeholder = MakeLabel(bg->gameObject(), "Placeholder", "Enter text...");
        return field;
    }
    // A point over the label between characters `index - 1` and `index`.
    Vector2 At(InputField* field, int index) const {
        const Rect r = field->rectTransform()->worldRect();
        // One unit past the boundary makes that boundary the nearest one: for a field at x 100,
        // index 2 gives 121. Half of the 60 height keeps the point on the field.
        return {r.x + 10.0f * static_cast<float>(index) + 1.0f, r.y + 30.0f};
    }
    std::string Shown(InputField* field) const { return TextAccess::Get(field->textComponent.Get()); }
    void Shortcut(EditShortcut s) { PressShortcut(driver_, s); }

    // These initializers run after the WidgetTest base is constructed, so root() can already be
    // used here.
    InputField* field_ = MakeField("Field", 100, 1000);
    GameObject* elsewhere_ = MakeGraphic(root(), "Elsewhere", 600, 100, 200, 200)->gameObject();
};

TEST_F(InputFieldTest, TypingShowsTextHidesPlaceholderAndEndsEditOnEnterEscapeAndFocusLoss) {
    field_->onValueChanged.AddListener([&](const std::string& t) { changes_.push_back(t); });
    field_->onEndEdit.AddListener([&](const std::string& t) { ends_.push_back(t); });
    Frame();
    EXPECT_TRUE(field_->placeholder->enabled());
    Tap(field_->gameObject());
    EXPECT_TRUE(field_->isFocused());
    Type("ab");
    Type("c");
    EXPECT_EQ(field_->text(), "abc");
    EXPECT_EQ(Shown(field_), "abc");
    EXPECT_FALSE(field_->placeholder->enabled());
    // One entry per text event, not per character: "ab" arrived as a single event.
    EXPECT_EQ(changes_, (std::vector<std::string>{"ab", "abc"}));

    Press(Key::Enter);
    EXPECT_FALSE(field_->isFocused());
    EXPECT_EQ(selected(), field_->gameObject());
    Type("x");  // not editing: ignored
    EXPECT_EQ(field_->text(), "abc");
    // Enter ended the edit but left the field selected, so a second Enter reaches it and starts a
    // new one.
    Press(Key::Enter);  // submit starts editing again
    EXPECT_TRUE(field_->isFocused());

    Type("d");
    Press(Key::Escape);  // puts back the text editing started with
    EXPECT_EQ(field_->text(), "abc");

    Tap(field_->gameObject());
    Type("e");
    Tap(elsewhere_);  // focus loss
    EXPECT_FALSE(field_->isFocused());
    EXPECT_EQ(selected(), nullptr);
    // One end is reported for Enter, one for Escape and one for the focus loss. Escape reports the
    // restored "abc", not the "abcd" that was typed.
    EXPECT_EQ(ends_, (std::vector<std::string>{"abc", "abc", "abce"}));
}

TEST_F(InputFieldTest, PasswordMaskSwitchesAtRunTimeAndIsNeverCopied) {
    field_->SetContentType(InputField::ContentType::Password);
    Tap(field_->gameObject());
    Type("s3crét");
    // The mask counts characters, not bytes: é takes two bytes in UTF-8 but shows one star, so
    // there are six.
    EXPECT_EQ(Shown(field_), "******");
    field_->SetContentType(InputField::ContentType::Standard);  // the eye opens
    EXPECT_EQ(Shown(field_), "s3crét");
    field_->SetContentType(InputField::ContentType::Password);
    EXPECT_EQ(Shown(field_), "******");
    EXPECT_TRUE(field_->isFocused());
    Shortcut(EditShortcut::SelectAll);
    Shortcut(EditShortcut::Copy);
    Shortcut(EditShortcut::Cut);
    // Copy and Cut each hand over an empty string in place of the password. Cut still deletes the
    // selected text.
    EXPECT_EQ(platform_.clipboard.copied, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(field_->text(), "");
}

struct FilterCase {
    InputField::ContentType type;
    // Splitting matters: a string of several characters tests filtering within one event, while
    // separate strings test it against the text already entered.
    std::vector<std::string> typed;  // one text event each
    std::string expected;
};
// Lets GoogleTest print the expected text for a case instead of the raw bytes of the struct.
void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << "\"" << c.expected << "\"";
}

// Joins the field fixture with GoogleTest's parameter interface, which TEST_P needs for GetParam.
class InputFieldFilterTest : public InputFieldTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(InputFieldFilterTest, TakesOnlyWhatTheContentTypeAllows) {
    field_->SetContentType(GetParam().type);
    Tap(field_->gameObject());
    for (const std::string& t : GetParam().typed) Type(t);
    EXPECT_EQ(field_->text(), GetParam().expected);
}

using CT = InputField::ContentType;
// A dash counts only at the front, so 1, 2, -, 3 gives 123, while a second decimal point is
// dropped and 1.2.3 becomes 1.23. A full-width comma is no decimal point. Cases are named by index
// because the expected texts hold characters that test names may not contain.
INSTANTIATE_TEST_SUITE_P(Types, InputFieldFilterTest,
                         ::testing::Values(FilterCase{CT::IntegerNumber, {"1", "2", "-", "3"}, "123"},
                                           FilterCase{CT::IntegerNumber, {"-", "1", "2"}, "-12"},
                                           FilterCase{CT::IntegerNumber, {"-", "-", "1"}, "-1"},
                                           FilterCase{CT::IntegerNumber, {"1", ".", "5"}, "15"},
                                           FilterCase{CT::IntegerNumber, {"4a2 ", "x"}, "42"},
                                           FilterCase{CT::DecimalNumber, {"1", ".", "2", ".", "3"}, "1.23"},
                                           FilterCase{CT::DecimalNumber, {"-", ".", "5"}, "-.5"},
                                           FilterCase{CT::DecimalNumber, {"-0.5-"}, "-0.5"},
                                           FilterCase{CT::DecimalNumber, {"abc", "3", "，", "7"}, "37"},
                                           FilterCase{CT::Standard, {"a b", "€"}, "a b€"}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(InputFieldTest, NumericFilterKeepsTheLeadingDashAndAppliesToTextSetByCode) {
    field_->SetContentType(CT::DecimalNumber);
    // Of "--12.5.0x" the first dash and the first point are kept; the second dash, the second
    // point and the x go, leaving -12.50.
    field_->SetText("--12.5.0x");
    EXPECT_EQ(field_->text(), "-12.50");
    Tap(field_->gameObject());
    Press(Key::Home);
    Type("7");  // nothing goes before the dash
    Type("-");
    EXPECT_EQ(field_->text(), "-12.50");
    Press(Key::Right, true);  // the dash selected: it may be replaced
    Type("7");
    EXPECT_EQ(field_->text(), "712.50");
    field_->SetContentType(CT::IntegerNumber);  // a number field drops what it cannot hold
    // Switching type filters the existing text again: the point goes and the digits close up.
    EXPECT_EQ(field_->text(), "71250");
}

TEST_F(InputFieldTest, CaretMovesAndSelectsByKeysAndPointer) {
    Tap(field_->gameObject());
    Type("hello");
    EXPECT_EQ(field_->caretPosition(), 5);
    Press(Key::Left);
    Press(Key::Left);
    EXPECT_EQ(field_->caretPosition(), 3);
    // The true argument extends the selection instead of just moving the caret. From 3 to 2 it
    // covers the second l, which the X then replaces.
    Press(Key::Left, true);
    EXPECT_EQ(field_->selectedText(), "l");
    Type("X");
    EXPECT_EQ(field_->text(), "heXlo");
    Press(Key::Home);
    Press(Key::End, true);
    EXPECT_EQ(field_->selectedText(), "heXlo");
    Press(Key::Right);  // collapses to the selection's end
    EXPECT_FALSE(field_->hasSelection());
    EXPECT_EQ(field_->caretPosition(), 5);
    // The caret is at 5, the end of the text, so this must change nothing. The next Delete, at the
    // start, removes the h.
    Press(Key::Delete);  // nothing after the caret
    Press(Key::Home);
    Press(Key::Delete);
    EXPECT_EQ(field_->text(), "eXlo");

    driver_.Tap(At(field_, 2));  // the caret goes under the tap
    EXPECT_EQ(field_->caretPosition(), 2);
    // The text is now "eXlo", so boundaries 1 to 4 enclose "Xlo".
    driver_.Drag(At(field_, 1), At(field_, 4), 3);  // a drag selects
    EXPECT_EQ(field_->selectionStart(), 1);
    EXPECT_EQ(field_->selectionEnd(), 4);
    EXPECT_EQ(field_->selectedText(), "Xlo");
    Shortcut(EditShortcut::SelectAll);
    Press(Key::Backspace);
    EXPECT_EQ(field_->text(), "");
}

TEST_F(InputFieldTest, CopyCutAndPasteUseThePlatformClipboard) {
    Tap(field_->gameObject());
    Type("hello world");
    // Boundaries 6 to 11 enclose "world", the part after the space.
    driver_.Drag(At(field_, 6), At(field_, 11), 3);
    Shortcut(EditShortcut::Copy);
    EXPECT_EQ(platform_.clipboard.copied.back(), "world");
    // Drops the selection and puts the caret at 0, so the paste inserts in front instead of
    // replacing "world".
    Press(Key::Home);
    Shortcut(EditShortcut::Paste);
    EXPECT_EQ(field_->text(), "worldhello world");
    Press(Key::End);
    Press(Key::Left, true);
    Press(Key::Left, true);
    Shortcut(EditShortcut::Cut);
    EXPECT_EQ(platform_.clipboard.copied.back(), "ld");
    EXPECT_EQ(field_->text(), "worldhello wor");
    // Line breaks and what the limit cannot hold are dropped from a paste.
    platform_.clipboard.text = "1\n2\r\n345";
    field_->SetText("");
    field_->SetCharacterLimit(4);
    Shortcut(EditShortcut::Paste);
    // Without its line breaks the paste is "12345", and the limit of 4 cuts off the 5.
    EXPECT_EQ(field_->text(), "1234");
}

TEST_F(InputFieldTest, TabMovesToTheNextFieldInReadingOrderAndEndsTheEdit) {
    // Below is created before Right, so creation order cannot pass for reading order. By position
    // the order is Field, Right, Below, then back to Field.
    InputField* below = MakeField("Below", 100, 800);
    InputField* right = MakeField("Right", 550, 1000);
    field_->onEndEdit.AddListener([&](const std::string& t) { ends_.push_back(t); });
    Frame();
    Tap(field_->gameObject());
    Type("a");
    Press(Key::Tab);
    EXPECT_EQ(selected(), right->gameObject());
    EXPECT_TRUE(right->isFocused());
    EXPECT_FALSE(field_->isFocused());
    EXPECT_EQ(ends_, (std::vector<std::string>{"a"}));
    Press(Key::Tab);
    EXPECT_EQ(selected(), below->gameObject());
    Press(Key::Tab);
    EXPECT_EQ(selected(), field_->gameObject());
    EXPECT_EQ(field_->selectedText(), "a");  // focused by keyboard: all selected
    // With the true argument Tab goes backwards, and from the first field it wraps to the last.
    Press(Key::Tab, true);
    EXPECT_EQ(selected(), below->gameObject());
    right->SetInteractable(false);
    Press(Key::Tab);
    EXPECT_EQ(selected(), field_->gameObject());
}

TEST_F(InputFieldTest, EditsWholeCharactersOfChineseText) {
    Tap(field_->gameObject());
    Type("你好世界");
    Press(Key::Backspace);
    EXPECT_EQ(field_->text(), "你好世");
    Press(Key::Left);
    Press(Key::Backspace);
    EXPECT_EQ(field_->text(), "你世");
    // Caret positions count characters. Each of these takes three bytes in UTF-8, so a count in
    // bytes would give 3 here.
    EXPECT_EQ(field_->caretPosition(), 1);
    Type("们");
    EXPECT_EQ(field_->text(), "你们世");
    Press(Key::Right, true);
    EXPECT_EQ(field_->selectedText(), "世");
    field_->SetText("");
    field_->SetCharacterLimit(3);
    Type("一二三四");
    // The limit counts characters as well: three of the four fit.
    EXPECT_EQ(field_->text(), "一二三");
    field_->SetContentType(CT::Password);
    EXPECT_EQ(Shown(field_), "***");
}

TEST_F(InputFieldTest, ReadOnlyFieldSelectsAndCopiesButNeverChanges) {
    field_->SetText("fixed");
    // Set after the text, so the field has something to select and copy.
    field_->readOnly = true;
    Tap(field_->gameObject());
    Type("x");
    Press(Key::Backspace);
    Shortcut(EditShortcut::SelectAll);
    Shortcut(EditShortcut::Cut);
    platform_.clipboard.text = "new";
    Shortcut(EditShortcut::Paste);
    EXPECT_EQ(field_->text(), "fixed");
    // Cut acts as a plain copy here: one entry reaches the clipboard and the text stays.
    EXPECT_EQ(platform_.clipboard.copied, (std::vector<std::string>{"fixed"}));
}

TEST_F(InputFieldTest, CaretBlinksWhileFocusedAndShowsAfterEachEdit) {
    Graphic* caret = MakeGraphic(field_->gameObject(), "Caret", 0, 0, 2, 40);
    field_->caretGraphic = caret;
    field_->caretBlinkRate = 1.0f;  // half a second on, half off
    Tap(field_->gameObject());
    EXPECT_TRUE(field_->caretVisible());
    // At one blink per second the caret shows for the first 0.5 s, so 0.6 s falls in the hidden
    // half.
    driver_.StepSeconds(0.6);
    EXPECT_FALSE(field_->caretVisible());
    EXPECT_FALSE(caret->enabled());
    Type("a");
    // Typing restarts the blink at its visible half, so the caret shows at once where it would
    // otherwise still be hidden.
    EXPECT_TRUE(field_->caretVisible());
    EXPECT_TRUE(caret->enabled());
    Press(Key::Enter);
    EXPECT_FALSE(field_->caretVisible());
    EXPECT_FALSE(caret->enabled());
}

}  // namespace
}  // namespace ts::testwidgets
