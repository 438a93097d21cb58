#pragma once
// HighIncomeDialog: the customer contact channels of the balance record, one button each.
//
// A button shows only when its address is set (not blank): `telegram` for ContactTG, `facebook`
// for ContactMS, `messenger` for ContactMG, `whatsapp` for ContactIM. A tap closes the dialog and
// opens the address in the system browser. The template's "Background" child is moved to the
// world height of the tapped icon, kept inside the screen.

#include <functional>
#include <string_view>

#include "core/StoredRecords.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "ui/BaseDialog.h"

namespace ts {

class Button;

class HighIncomeDialog : public BaseDialog {
public:
    static constexpr std::string_view kTemplate = "Prefer/Slot/首页弹窗/高收益/高收益弹窗";

    Ref<Button> telegram;
    Ref<Button> messenger;
    Ref<Button> whatsapp;
    Ref<Button> facebook;
    std::function<void()> onClick;  // kept; the dialog reports nothing
    DiamondBalanceResultBean data;

    static HighIncomeDialog* Show(const DiamondBalanceResultBean& data, float posY,
                                  std::function<void()> onClick, std::string_view parentTag);

    void OnTelegram();
    void OnMessenger();
    void OnWhatsapp();
    void OnFacebook();
    void OnCancel();

    TS_COMPONENT(HighIncomeDialog, BaseDialog)
    TS_REQUIRED(telegram, messenger, whatsapp, facebook)
    TS_HANDLERS(OnTelegram, OnMessenger, OnWhatsapp, OnFacebook, OnCancel)

private:
    void InitView();
    void OpenContact(const std::string& address);
};

}  // namespace ts
