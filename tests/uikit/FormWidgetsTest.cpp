// The form widgets on their own: the tick box and the password eye, built in code on the UI
// kit's canvas and driven by taps.

#include <string>
#include <vector>

#include "UiKitFixture.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/InputField.h"
#include "ui/FormWidgets.h"

namespace ts::testuikit {
namespace {

class FormWidgetsTest : public UiKitTest {
protected:
    // The name matters beyond this helper: a tap finds the box by its path, "UICanvas/" plus the
    // name. The image gets no sprite here, so a test can tell whether a widget has drawn its own.
    GameObject* Box(std::string name) {
        GameObject* box = canvasObject_->AddChild(std::move(name));
        box->transform()->SetSizeDelta({400, 100});
        auto* image = box->AddComponent<Image>();
        box->AddComponent<Button>()->targetGraphic = image;
        return box;
    }
    SpritePtr Sprite(std::string_view path) { return TextureCache::Shared().LoadSprite(path); }
};

TEST_F(FormWidgetsTest, ATickBoxDrawsItsStateAndTellsItsListenerOnlyWhenFlipped) {
    GameObject* object = Box("Box");
    GameObject* label = object->AddChild("Label");
    label->AddComponent<Text>();
    // The object is hidden before the tick box is added, so it is first shown with its pictures,
    // label and listener already in place.
    object->SetActive(false);
    auto* box = object->AddComponent<CheckBoxSc>();
    box->checkImage = object->GetComponent<Image>();
    box->label = label->GetComponent<Text>();
    box->OnCheckedSrc = Sprite("Image/ui/icon/check_on");
    box->UnCheckedSrc = Sprite("Image/ui/icon/check_off");
    object->GetComponent<Button>()->onClick.AddListener([box] { box->Toggle(); });
    std::vector<bool> heard;
    box->SetOnCheckedChangeListener([&](CheckBoxSc&, bool isChecked) { heard.push_back(isChecked); });

    box->SetChecked(true);  // hidden: stored, drawn when shown
    box->SetText("Don't show again");
    // The image still has no sprite, which shows that SetChecked on a hidden box only stores the
    // state.
    EXPECT_EQ(box->checkImage->sprite, nullptr);
    object->SetActive(true);
    EXPECT_EQ(box->checkImage->sprite, box->OnCheckedSrc);
    EXPECT_EQ(box->label->GetText(), "Don't show again");
    // Neither setting the state by code nor showing the box counts as a flip, so the listener has
    // heard nothing so far.
    EXPECT_TRUE(heard.empty());

    ASSERT_TRUE(Tap("UICanvas/Box"));
    EXPECT_FALSE(box->IsChecked);
    EXPECT_EQ(box->checkImage->sprite, box->UnCheckedSrc);
    box->SetChecked(true);
    // The box is ticked again by code, but the list still holds just the false from the tap.
    EXPECT_EQ(heard, std::vector<bool>{false});
}

TEST_F(FormWidgetsTest, TheEyeShowsAndHidesThePasswordOfEitherKindOfField) {
    for (const bool plainField : {false, true}) {
        SCOPED_TRACE(plainField ? "plain input field" : "EditTextView");
        GameObject* fieldObject = canvasObject_->AddChild(plainField ? "Plain" : "Edit");
        GameObject* labelObject = fieldObject->AddChild("Text");
        auto* field = fieldObject->AddComponent<InputField>();
        field->textComponent = labelObject->AddComponent<Text>();
        field->SetContentType(InputField::ContentType::Password);
        field->SetText("secret1");
        GameObject* eyeObject = Box(plainField ? "PlainEye" : "EditEye");
        // The eye stays hidden until its field, image and icons are set, because showing it makes
        // it draw its first state.
        eyeObject->SetActive(false);
        auto* eye = eyeObject->AddComponent<EditTextEyesSc>();
        eye->imageView = eyeObject->GetComponent<Image>();
        // The order counts: index 0 is drawn while the password is masked, index 1 while it can be
        // read.
        eye->icons = {Sprite("Image/ui/icon/eye_closed"), Sprite("Image/ui/icon/eye_open")};
        if (plainField) {
            eye->inputField2 = field;
        } else {
            // The eye gets the view that sits on the same object as the InputField, not the field
            // itself. The checks below still look at the field, so they prove that the switch
            // reaches it through the view.
            eye->inputField = fieldObject->AddComponent<EditTextView>();
        }
        eyeObject->GetComponent<Button>()->onClick.AddListener([eye] { eye->Toggle(); });
        eyeObject->SetActive(true);
        auto* label = labelObject->GetComponent<Text>();
        // "secret1" has seven characters, so the label shows seven asterisks.
        EXPECT_EQ(label->GetText(), "*******");
        EXPECT_EQ(eye->imageView->sprite, eye->icons[0]);

        ASSERT_TRUE(Tap(std::string("UICanvas/") + eyeObject->name()));
        // The tap reveals the text by changing the field's content type from Password to Standard;
        // the label follows in the same step.
        EXPECT_EQ(field->contentType(), InputField::ContentType::Standard);
        EXPECT_EQ(label->GetText(), "secret1");
        EXPECT_EQ(eye->imageView->sprite, eye->icons[1]);
        // Setting the state directly must bring back both the mask and the closed icon, just as a
        // second tap would be expected to leave them in step.
        eye->SetState(false);
        EXPECT_EQ(label->GetText(), "*******");
        EXPECT_EQ(eye->imageView->sprite, eye->icons[0]);
    }
}

}  // namespace
}  // namespace ts::testuikit
