// The kit's four pop-up templates, built in code: a dimmed screen with a rounded panel, a
// coloured title strip, the message, and bright pill buttons; a dark rounded toast; a wait box
// with a turning spinner. Sizes are reference-canvas units (1080 × 1920 portrait).

#include <string>

#include "core/LangHandler.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/widgets/Button.h"
#include "ui/Loading.h"
#include "ui/PopupTemplates.h"
#include "ui/ScaleEffects.h"
#include "ui/SingleTextDialog.h"
#include "ui/TextDialog.h"
#include "ui/Toast.h"
#include "ui/UiKeys.h"
#include "ui/UiSprites.h"

namespace ts {
namespace {

// The fourth number is the opacity, so 0.62 lets the screen below show through.
constexpr Color kDim = {0.04f, 0.05f, 0.12f, 0.62f};
constexpr Color kInk = Color::FromBytes(0x3B, 0x35, 0x52);
constexpr float kCornerScale = 0.5f;  // the panel art's corners, drawn a little larger

GameObject* Child(GameObject* parent, std::string name) {
    return parent->AddChild(std::move(name));
}

// The anchors sit on the parent's corners, so the offsets act as margins: a positive offsetMin and
// a negative offsetMax shrink the object inward, and the zero defaults fill the parent.
void Stretch(GameObject* o, Vector2 offsetMin = {}, Vector2 offsetMax = {}) {
    RectTransform* rt = o->transform();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin(offsetMin);
    rt->SetOffsetMax(offsetMax);
}

// Both anchors are the same point, so the size delta is the object's real size, whatever the
// parent measures. `pos` runs from that anchor to the pivot.
void Place(GameObject* o, Vector2 anchor, Vector2 pos, Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
    RectTransform* rt = o->transform();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
}

Image* Sliced(GameObject* o, std::string_view sprite, Color color = Color::White()) {
    auto* image = o->AddComponent<Image>();
    image->SetSprite(UiSprites::Load(sprite));
    image->type = Image::Type::Sliced;
    image->pixelsPerUnitMultiplier = kCornerScale;
    image->color = color;
    return image;
}

Text* Label(GameObject* o, int size, Color color, TextAnchor alignment = TextAnchor::MiddleCenter) {
    auto* text = o->AddComponent<Text>();
    text->SetFontSize(size);
    text->SetAlignment(alignment);
    text->color = color;
    // Labels let taps through to the graphic behind them, which matters for captions lying on
    // buttons.
    text->raycastTarget = false;
    return text;
}

// An empty tag leaves the object's tag as it is.
GameObject* Root(GameObject& parent, std::string name, std::string tag) {
    GameObject* root = parent.AddChild(std::move(name));
    if (!tag.empty()) root->SetTag(std::move(tag));
    Stretch(root);
    root->AddComponent<Image>()->color = kDim;  // also takes the taps meant for what lies below
    return root;
}

GameObject* Panel(GameObject* root, float height) {
    GameObject* panel = Child(root, "DialogPanel");
    // On the 1080-wide reference canvas, a width of 880 leaves 100 on each side; the panel sits 40
    // above the centre.
    Place(panel, {0.5f, 0.5f}, {0, 40}, {880, height});
    Sliced(panel, "Image/ui/panel/dialog");
    return panel;
}

GameObject* TitleBar(GameObject* panel, Text*& title) {
    GameObject* bar = Child(panel, "TitleBar");
    RectTransform* rt = bar->transform();
    // Anchored along the panel's top edge, so the width follows the panel: 880 - 36 = 844, or 18
    // free on each side. The strip starts 18 below the top and is 136 high, ending at 154.
    // FillTextView uses that height to enlarge an untitled message.
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetAnchoredPosition({0, -18});
    rt->SetSizeDelta({-36, 136});
    Sliced(bar, "Image/ui/panel/header");
    GameObject* text = Child(bar, "TitleText");
    Stretch(text, {24, 8}, {-24, -8});
    title = Label(text, 56, Color::White());
    return bar;
}

Text* Content(GameObject* panel) {
    GameObject* text = Child(panel, "ContentText");
    // The margins clear the neighbours: the title strip ends 154 below the panel's top and the
    // text starts at 178; the buttons reach 180 above the bottom and the text ends at 196. In a
    // panel of 880 × 660 this leaves 752 × 286 for the message.
    Stretch(text, {64, 196}, {-64, -178});
    Text* label = Label(text, 46, kInk);
    label->SetLineSpacing(1.15f);
    // Long messages may shrink from 46 down to 30 to fit that area.
    label->SetBestFit(30, 46);
    return label;
}

Button* PillButton(GameObject* panel, std::string name, std::string_view sprite, float x, float width,
                   const char* key, Text*& caption) {
    GameObject* go = Child(panel, std::move(name));
    // Anchored to the panel's bottom centre, so x counts from the middle. A centre at 112 and a
    // height of 136 put the button between 44 and 180 above the bottom edge.
    Place(go, {0.5f, 0}, {x, 112}, {width, 136});
    Image* image = Sliced(go, sprite);
    auto* button = go->AddComponent<Button>();
    // The button's graphic is the pill image itself, since the caption on top takes no taps.
    button->targetGraphic = image;
    auto* effect = go->AddComponent<UIBtnScaleEffect>();
    effect->_downScale = 1.08f;  // a firm press; the stock 1.3 suits small icons
    effect->sound = "Sound/ui/button_click";
    effect->playAudioOnTouch = true;
    GameObject* text = Child(go, name == "Cancel" ? "CancelText" : "ConfirmText");
    Stretch(text, {16, 10}, {-16, -2});
    caption = Label(text, 50, Color::White());
    caption->SetBestFit(28, 50);
    // No text is set here; the caption is given only its language key.
    text->AddComponent<LangHandler>()->LangKey = key;
    return button;
}

GameObject* BuildTextDialog(GameObject& parent) {
    GameObject* root = Root(parent, "TextDialogSlot", "TextDialog");
    // The component sits on the root and the panel is a separate child. Pop needs this split, as
    // it skips a panel that is the dialog's own object.
    auto* dialog = root->AddComponent<TextDialog>();
    GameObject* panel = Panel(root, 660);
    dialog->dialogPanel = panel;
    Text* title = nullptr;
    dialog->titleBar = TitleBar(panel, title);
    dialog->titleText = title;
    dialog->contentText = Content(panel);
    Text* cancelText = nullptr;
    Text* confirmText = nullptr;
    // The two pills mirror each other: Cancel spans -372 to -20 and Confirm 20 to 372, so there is
    // a gap of 40 between them and 68 to each side of the panel.
    dialog->cancel =
        PillButton(panel, "Cancel", "Image/ui/button/secondary", -196, 352, kKeyCancel, cancelText);
    dialog->confirm =
        PillButton(panel, "Confirm", "Image/ui/button/primary", 196, 352, kKeyConfirm, confirmText);
    dialog->cancelText = cancelText;
    dialog->confirmText = confirmText;
    dialog->openSound = "Sound/ui/dialog_open";
    dialog->closeSound = "Sound/ui/dialog_close";
    return root;
}

GameObject* BuildSingleTextDialog(GameObject& parent) {
    // Carries the same tag as the two-button dialog, so a search for "TextDialog" can meet either
    // kind.
    GameObject* root = Root(parent, "SingleTextDialogSlot", "TextDialog");
    auto* dialog = root->AddComponent<SingleTextDialog>();
    GameObject* panel = Panel(root, 660);
    dialog->dialogPanel = panel;
    Text* title = nullptr;
    dialog->titleBar = TitleBar(panel, title);
    dialog->titleText = title;
    dialog->contentText = Content(panel);
    Text* confirmText = nullptr;
    // The lone button is centred and wider, from -230 to 230.
    dialog->confirm = PillButton(panel, "Confirm", "Image/ui/button/primary", 0, 460, kKeyOk, confirmText);
    dialog->confirmText = confirmText;
    dialog->openSound = "Sound/ui/dialog_open";
    dialog->closeSound = "Sound/ui/dialog_close";
    return root;
}

GameObject* BuildToast(GameObject& parent) {
    GameObject* root = parent.AddChild("ToastSlot");
    // Unlike the dialogs, a toast has no tag and no full-screen dimming; its root is the box
    // itself, 600 × 124 at the parent's centre.
    Place(root, {0.5f, 0.5f}, {0, 0}, {600, 124});
    Image* back = Sliced(root, "Image/ui/panel/toast");
    back->raycastTarget = false;  // a toast never takes a tap
    auto* toast = root->AddComponent<Toast>();
    GameObject* text = Child(root, "Text");
    Stretch(text);
    Text* label = Label(text, 44, Color::White());
    label->SetLineSpacing(1.1f);
    toast->text = label;
    return root;
}

GameObject* BuildLoading(GameObject& parent) {
    GameObject* root = parent.AddChild("LoadingDialogSlot");
    Stretch(root);
    // The same tint as kDim at a lower opacity, so the screen behind a wait box stays easier to
    // see.
    root->AddComponent<Image>()->color = {0.04f, 0.05f, 0.12f, 0.35f};
    auto* loading = root->AddComponent<Loading>();
    GameObject* box = Child(root, "Box");
    Place(box, {0.5f, 0.5f}, {0, 0}, {332, 332});
    Sliced(box, "Image/ui/panel/toast")->raycastTarget = false;
    GameObject* spinner = Child(box, "Spinner");
    // The spinner covers -30 to 102 around the box's centre and the text below it -130 to -70, so
    // they stay 40 apart inside a box that reaches 166 each way.
    Place(spinner, {0.5f, 0.5f}, {0, 36}, {132, 132});
    auto* spin = spinner->AddComponent<Image>();
    spin->SetSprite(UiSprites::Load("Image/ui/loading/spinner"));
    spin->raycastTarget = false;
    // Loading gets the spinner object here, as it has to reach it separately from the box.
    loading->spinner = spinner;
    GameObject* text = Child(box, "LoadingText");
    Place(text, {0.5f, 0.5f}, {0, -100}, {300, 60});
    Label(text, 36, Color::White());
    text->AddComponent<LangHandler>()->LangKey = kKeyLoading;
    return root;
}

}  // namespace

// Pop-ups are made by template path through PopupTemplates, so this has to run before the first of
// them is shown.
void RegisterBaseTemplates() {
    PopupTemplates::Register(TextDialog::kTemplate, BuildTextDialog);
    PopupTemplates::Register(SingleTextDialog::kTemplate, BuildSingleTextDialog);
    PopupTemplates::Register(Toast::kTemplate, BuildToast);
    PopupTemplates::Register(Loading::kTemplate, BuildLoading);
}

}  // namespace ts
