#pragma once
// The recharge page (RechargePageSc) with its two tab panels: money recharge
// (AmountRechargePageSc) and the coin deposit panel. The page shows the money tab whenever it is
// shown, and empties both panels when it hides, so every visit starts afresh.
//
// Money recharge. Shown empty, it asks for the bonus tiers, then the pay countries (the user's
// own country is chosen, else the first), then the chosen country's prompt (exchange rate and
// instructions) and payment channels. The channel slots are reused across countries; a channel
// chosen for one country stays chosen in another that offers the same id. While typing, the
// amount's estimate in US dollars and its bonus diamonds follow the text. Pay checks, in order,
// the country, the amount and the channel; the amount is read exactly as a decimal, the order is
// sent and its pay page opens in the system browser. Each time the panel hides, the wallet's
// balance is refreshed, so a payment made in the browser shows when the player comes back.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "records/account.h"
#include "records/wallet.h"

namespace ts {

class CountryAmountTypeSc;
class Image;
class InputField;
class Text;

// What refreshes the wallet page's balance, as a service of the engine (Engine::services()); the
// wallet page installs it.
struct WalletBalanceRefresher {
    std::function<void()> refresh;
};

class PayTypesAdapter : public Component {
public:
    Ref<Image> icon;  // the selection mark
    Ref<Text> typeName;
    GetPayTypeBean data;

    void SetData(const GetPayTypeBean& channel);
    void SetSelected(bool isSelect);
    void Refresh();
    const GetPayTypeBean& GetData() const { return data; }

    void OnEnable() override { Refresh(); }

    TS_COMPONENT(PayTypesAdapter, Component)
    TS_REQUIRED(icon, typeName)
};

class AmountRechargePageSc : public Component {
public:
    Ref<GameObject> selectBuyTypeLayout;
    std::string itemType = "Prefer/Slot/钱包/RechargeCountryTab";
    Ref<Text> currencySymbolTextView;
    Ref<Text> usdtAmountTextView;
    Ref<Text> rechargeInfoTextView;
    Ref<Text> rechargeGiveAwayTextView;
    Ref<GameObject> rechargeGiveAway;
    Ref<GameObject> selectPayTypeLayout;
    std::string payTypeSlot = "Prefer/Slot/钱包/PayTypeSlot";
    Ref<InputField> rechargeAmountInput;
    std::vector<GetPayTypeBean> ltItem;
    Ref<PayTypesAdapter> lastSelectRechargeType;
    Ref<CountryAmountTypeSc> lastSelectCountry;
    ShopNewReq req;
    std::optional<GetProptMsgResp> proptData;
    std::optional<std::vector<RechargeGiveAwayResp>> giveAwayResp;

    void OnTextChange(const std::string& content);
    void PayNow();
    void ClearData();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    TS_COMPONENT(AmountRechargePageSc, Component)
    TS_REQUIRED(selectBuyTypeLayout, currencySymbolTextView, usdtAmountTextView, rechargeInfoTextView,
                rechargeGiveAwayTextView, rechargeGiveAway, selectPayTypeLayout, rechargeAmountInput)
    TS_FIELDS(itemType, payTypeSlot)
    TS_HANDLERS(PayNow)

private:
    void LoadCountries();
    void BindCountries(const std::vector<RegisterCountryBean>& countries);
    void OnCountryClick(CountryAmountTypeSc* tab);
    void LoadDetails(const RegisterCountryBean& country);
    void RebuildSlots();
    void OnSlotClick(PayTypesAdapter* slot);
    void ShowEstimate();
    bool sending_ = false;
};

class RechargePageSc : public Component {
public:
    Ref<GameObject> walletMainPage;
    Ref<GameObject> amountRecharge;  // the money panel (holds AmountRechargePageSc)
    Ref<GameObject> coinRecharge;    // the coin deposit panel
    Ref<Image> amountTabBtn;
    Ref<Image> coinTabBtn;

    void OnClickAmountTab();
    void OnClickCoinTab();
    void OpenRecordPage();

    void OnEnable() override;
    void OnDisable() override;

    TS_COMPONENT(RechargePageSc, Component)
    TS_REQUIRED(amountRecharge, amountTabBtn, coinTabBtn)
    TS_FIELDS(walletMainPage, coinRecharge)
    TS_HANDLERS(OnClickAmountTab, OnClickCoinTab, OpenRecordPage)

private:
    void ShowTab(bool money);
};

}  // namespace ts
