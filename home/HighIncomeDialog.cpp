#include "home/HighIncomeDialog.h"

#include <utility>

#include "core/AppUtil.h"
#include "engine/scene/RectTransform.h"
#include "engine/widgets/Button.h"
#include "home/PopupText.h"

namespace ts {

HighIncomeDialog* HighIncomeDialog::Show(const DiamondBalanceResultBean& data, float posY,
                                         std::function<void()> onClick, std::string_view parentTag) {
    auto* dialog = Create<HighIncomeDialog>(kTemplate, parentTag);
    if (!dialog) return nullptr;
    if (GameObject* background = dialog->gameObject()->FindChild("Background")) {
        RectTransform* rt = background->transform();
        rt->SetPosition({rt->position().x, posY});
    }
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
