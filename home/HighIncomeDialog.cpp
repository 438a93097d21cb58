#include "home/HighIncomeDialog.h"

#include <utility>

#include "core/AppUtil.h"
#include "engine/scene/RectTransform.h"
#include "engine/widgets/Button.h"
#include "home/PopupText.h"

namespace ts {

namespace {

// Moves the panel to the world height `posY`, then back inside the dialog's own rect where it
// would stick out (an icon near the screen's edge). Measured in the parent's space at the panel's
// own size, since the panel is still popping in (scaled) when this runs.
void PlaceAt(GameObject& background, float posY) {
    RectTransform* rt = background.transform();
    rt->SetPosition({rt->position().x, posY});
    RectTransform* area = rt->parent();
    if (!area) return;
    const Rect room = area->rect();
    const float height = rt->rect().height;
    Vector2 at = rt->localPosition();
    const float top = at.y + (1 - rt->pivot().y) * height;
    const float bottom = at.y - rt->pivot().y * height;
    if (top > room.yMax())
        at.y -= top - room.yMax();
    else if (bottom < room.y)
        at.y += room.y - bottom;
    rt->SetLocalPosition(at);
}

}  // namespace

HighIncomeDialog* HighIncomeDialog::Show(const DiamondBalanceResultBean& data, float posY,
                                         std::function<void()> onClick, std::string_view parentTag) {
    auto* dialog = Create<HighIncomeDialog>(kTemplate, parentTag);
    if (!dialog) return nullptr;
    if (GameObject* background = dialog->gameObject()->FindChild("Background")) PlaceAt(*background, posY);
    dialog->onClick = std::move(onClick);
    dialog->data = data;
    dialog->InitView();
    return dialog;
}

void HighIncomeDialog::InitView() {
    PlayOpenSound();
    telegram->gameObject()->SetActive(!popuptext::IsBlank(data.ContactTG));
    facebook->gameObject()->SetActive(!popuptext::IsBlank(data.ContactMS));
    messenger->gameObject()->SetActive(!popuptext::IsBlank(data.ContactMG));
    whatsapp->gameObject()->SetActive(!popuptext::IsBlank(data.ContactIM));
}

void HighIncomeDialog::OpenContact(const std::string& address) {
    if (popuptext::IsBlank(address) || isClosing()) return;
    CloseDialog();
    AppUtil::OpenUrlWithSystemWebView(address);
}

void HighIncomeDialog::OnTelegram() {
    OpenContact(data.ContactTG);
}
void HighIncomeDialog::OnMessenger() {
    OpenContact(data.ContactMG);
}
void HighIncomeDialog::OnWhatsapp() {
    OpenContact(data.ContactIM);
}
void HighIncomeDialog::OnFacebook() {
    OpenContact(data.ContactMS);
}
void HighIncomeDialog::OnCancel() {
    CloseDialog();
}

}  // namespace ts
