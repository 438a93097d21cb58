/*
 * Lists payment channels, lets the player choose one and sends a recharge order for one package.
 * InitView supplies the request and the channels, and PayMoney supplies the package; PayNow builds
 * the order from both, so both must have run before it. The choice is kept as an id in
 * selectPayType, from which FillRow derives each row's mark. Rows hold pointers into ltItem, so a
 * replaced list is followed by a refresh of the shown rows.
 */
#include "wallet/PayMoneyDialog.h"

#include <utility>

#include "core/AppUtil.h"
#include "core/LangConst.h"
#include "core/UserUtils.h"
#include "engine/Log.h"
#include "engine/graphics/Text.h"
#include "engine/resources/Resources.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/LoopListView.h"
#include "net/ApiCalls.h"
#include "records/Api.h"
#include "ui/Loading.h"
#include "ui/SingleTextDialog.h"
#include "wallet/ShopRules.h"

namespace ts {

void OpenPayPage(std::string_view address) {
    // What opens is the form PayPageAddress returns, not the text received; an empty result means
    // the address was refused.
    if (std::optional<std::string> normal = shoprules::PayPageAddress(address)) {
        AppUtil::OpenUrlWithSystemWebView(*normal);
        return;
    }
    Log::Warning("the pay page's address is not a web address; nothing was opened");
}

void SelectPlay::SetViewInfo(GetPayTypeBean& channel) {
    // Keeps a pointer, not a copy, so Checked writes through to the caller's list; the channel
    // must stay in place while the row uses it.
    item = &channel;
    payNameText->SetText(channel.ShowName);
    ShowMark(channel.isChecked);
}

void SelectPlay::Checked() {
    if (!item) return;
    item->isChecked = true;
    ShowMark(true);
}

void SelectPlay::UnChecked() {
    if (!item) return;
    item->isChecked = false;
    ShowMark(false);
}

void SelectPlay::ShowMark(bool checked) {
    onCheckedImg->SetActive(checked);
    unCheckedImg->SetActive(!checked);
}

PayMoneyDialog* PayMoneyDialog::Show(const std::optional<std::vector<GetPayTypeBean>>& channels,
                                     const ShopNewReq& req, std::function<void(int)> onClick,
                                     std::string_view parentTag) {
    auto* dialog = Create<PayMoneyDialog>(kTemplate, parentTag);
    if (!dialog) return nullptr;
    dialog->onClick = std::move(onClick);
    dialog->InitView(channels, req);
    return dialog;
}

void PayMoneyDialog::Awake() {
    BaseDialog::Awake();
    // -1 stands for no choice, and PayNow takes a negative id the same way.
    selectPayType = -1;
    sv->SetCellFactory([this](GameObject* parent) { return Resources::Instantiate(itemShop, parent); },
                       [this](GameObject* cell, int index) { FillRow(cell, index); });
}

void PayMoneyDialog::InitView(const std::optional<std::vector<GetPayTypeBean>>& channels,
                              const ShopNewReq& request) {
    req = request;
    // A failed request only shows its message; channels already listed stay. A good answer
    // replaces them through ShowChannels.
    Post<std::vector<GetPayTypeBean>>(*this, Api::GetPayTypeList, req,
                                      [this](bool isOk, std::string msg, std::vector<GetPayTypeBean> answer) {
                                          if (!isOk) {
                                              SingleTextDialog::ShowText(msg, nullptr, "DialogCanvas");
                                              return;
                                          }
                                          ShowChannels(std::move(answer));
                                      });
    // Passes a copy, so the caller's list keeps its own marks.
    if (channels) ShowChannels(*channels);
    PlayOpenSound();
}

void PayMoneyDialog::ShowChannels(std::vector<GetPayTypeBean> channels) {
    // Must be read before the move below: it tells a first fill, which starts the list anew, from
    // an update of rows already there.
    const bool had = !ltItem.empty();
    ltItem = std::move(channels);
    if (had)
        sv->NotifyDataSetChange(static_cast<int>(ltItem.size()));
    else
        sv->SetNewData(static_cast<int>(ltItem.size()));
    sv->RefreshAllShownItem();
}

void PayMoneyDialog::FillRow(GameObject* cell, int index) {
    if (index < 0 || index >= static_cast<int>(ltItem.size())) return;
    GetPayTypeBean& channel = ltItem[static_cast<size_t>(index)];
    auto* row = cell->GetComponent<SelectPlay>();
    if (!row) return;
    // The mark is worked out anew at each fill, so a choice survives scrolling and a newly loaded
    // list. With selectPayType 7 and channels 3 and 7, only the second row is marked.
    channel.isChecked = channel.PayTypeID == selectPayType;
    row->SetViewInfo(channel);
    if (auto* button = cell->GetComponent<Button>()) {
        // A cell can be filled more than once; without this, one press would also run the
        // listeners of earlier fills, with their old ids.
        button->onClick.RemoveAllListeners();
        Ref<SelectPlay> clicked = row;
        // The id is copied because ltItem may be replaced before the press, which would leave a
        // reference to the channel dangling.
        const int id = channel.PayTypeID;
        button->onClick.AddListener(
            [this, clicked, id] {
                if (SelectPlay* r = clicked.Get()) r->Checked();
                selectPayType = id;
                // Runs the fill again for the shown rows, which takes the mark off the channel
                // chosen before.
                sv->RefreshAllShownItem();
            },
            this);
    }
}

void PayMoneyDialog::PayMoney(const ShopDiamondBean& item) {
    shopItem = item;
    std::optional<LoginResultBean> login = UserUtils::GetLoginInfo();
    DialogMoneyText->SetText((login ? login->CurrencySymbol : std::string()) +
                             AppUtil::CutDecimalWithN(item.Amount, 2).ToString());
    // The sum is a Result that may hold no value. 100 diamonds with a bonus of 20 show 120; if the
    // addition fails, the plain 100 is shown.
    Result<Decimal> credited = item.DiamondAmount + item.GiftDiamondAmount;
    ActualCreditText->SetText(shoprules::FormatKey(
        "10055", {AppUtil::CutDecimalWithN(credited ? credited.value() : item.DiamondAmount, 2).ToString()}));
}

void PayMoneyDialog::PayNow() {
    if (selectPayType < 0 || ltItem.empty()) {
        SingleTextDialog::ShowText(LangConst::GetValue("10158"), nullptr, "DialogCanvas");
        return;
    }
    if (paying_ || isClosing()) return;  // one order per press, never two for one package
    for (const GetPayTypeBean& channel : ltItem) {
        if (channel.PayTypeID != selectPayType) continue;
        TandleRechargeParam order;
        order.Money = shopItem.Amount;
        order.CountryCode = req.CountryCode;
        order.PayType = channel.PayTypeID;
        order.PayMode = kPayModeShop;
        order.DiamondSaleId = shopItem.Id;
        Loading::Show("LoadingCanvas");
        paying_ = true;
        Post<TandleRetRechargeBean>(*this, Api::TandleRecharge, order,
                                    [this](bool isOk, std::string msg, TandleRetRechargeBean answer) {
                                        // Cleared whatever the answer, so that a failed order does
                                        // not leave the flag set.
                                        paying_ = false;
                                        Loading::Hide();
                                        CloseDialog();
                                        if (isOk)
                                            OpenPayPage(answer.Service);
                                        else
                                            SingleTextDialog::Show("", msg, nullptr, "DialogCanvas");
                                    });
        return;  // channel ids are unique in a list; one order is enough
    }
}

}  // namespace ts
