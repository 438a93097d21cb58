#pragma once
// PayMoneyDialog: pays one diamond package. It lists the payment channels of the package's
// country (the ones the shop knew are shown at once; the list is asked for again in any case),
// shows the price with the user's own currency symbol and the diamonds credited with the bonus.
// Pay without a chosen channel says so; otherwise the order is sent, the dialog closes whatever
// the answer, and a successful answer's pay page opens in the system browser.
//
// SelectPlay is one channel row: its name and the mark of its selection.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "records/wallet.h"
#include "ui/BaseDialog.h"

namespace ts {

class LoopListView;
class PayMoneyDialog;
class Text;

class SelectPlay : public Component {
public:
    Ref<PayMoneyDialog> playMoneyDialog;
    Ref<Text> payNameText;
    Ref<GameObject> onCheckedImg;
    Ref<GameObject> unCheckedImg;
    GetPayTypeBean* item = nullptr;  // the channel shown, in the dialog's list

    void SetViewInfo(GetPayTypeBean& channel);
    void Checked();
    void UnChecked();

    TS_COMPONENT(SelectPlay, Component)
    TS_REQUIRED(payNameText, onCheckedImg, unCheckedImg)
    TS_FIELDS(playMoneyDialog)

private:
    void ShowMark(bool checked);
};

class PayMoneyDialog : public BaseDialog {
public:
    static constexpr std::string_view kTemplate = "Prefer/Slot/商城/PayDialog";

    std::function<void(int)> onClick;
    Ref<LoopListView> sv;
    std::string itemShop = "Prefer/Slot/商城/PayTypeRow";  // the row template
    Ref<Text> DialogMoneyText;
    Ref<Text> ActualCreditText;
    std::vector<GetPayTypeBean> ltItem;
    int selectPayType = -1;
    ShopDiamondBean shopItem;
    ShopNewReq req;

    static PayMoneyDialog* Show(const std::optional<std::vector<GetPayTypeBean>>& channels,
                                const ShopNewReq& req, std::function<void(int)> onClick,
                                std::string_view parentTag);

    void InitView(const std::optional<std::vector<GetPayTypeBean>>& channels, const ShopNewReq& request);
    void PayMoney(const ShopDiamondBean& item);
    void PayNow();
    void OnClosePanelAnimationRunEnd() { OnCloseAnimationRunEnd(); }

    void Awake() override;

    TS_COMPONENT(PayMoneyDialog, BaseDialog)
    TS_REQUIRED(sv, DialogMoneyText, ActualCreditText)
    TS_FIELDS(itemShop)
    TS_HANDLERS(PayNow, OnClosePanelAnimationRunEnd)

protected:
    void InvokeCallback() override {
        if (onClick) onClick(1);
    }

private:
    void ShowChannels(std::vector<GetPayTypeBean> channels);
    void FillRow(GameObject* cell, int index);
    bool paying_ = false;
};

// Opens a pay page's address in the system browser: only an absolute http or https address, in
// its normal form; anything else is logged and nothing opens.
void OpenPayPage(std::string_view address);

}  // namespace ts
