#pragma once
// The withdraw page (WithdrawControl) with its bank and coin tabs, their list items, the
// confirmation of a bank withdrawal and the cancel of a pending one.
//
// Modes. A visit starts with SetArgument(id, tab): record id 0 is balance mode (the player types
// an amount in US dollars, limited by the withdrawable balance); a record id above 0 is record
// mode (the page withdraws that game record's reward, which cannot be typed).
//
// Tabs. Each time the page shows, both tabs are hidden and the withdraw types are asked for; the
// answer decides which tabs exist and which one shows (withdrawrules::ChooseTabs). Showing a tab
// asks for the withdraw info (the limit, the rate, the notes) and the tab's own lists: the bank
// list for the bank tab, the withdrawal coin with its chains for the coin tab.
//
// Bank tab. The type buttons switch the form (the bank drop-down or, in India, the IFSC field, and
// the placeholders) and ask for the stored payout account of the type; the account and the bank
// list may answer in either order, and the stored bank is selected after both. While typing, the
// amount's local-currency estimate follows. Withdraw runs the checks in their order, asks for the
// fee quote and shows WithdrawConfirmDialog; confirming sends the withdrawal, and on success the
// withdrawal records open and this page goes.
//
// Coin tab. A chain button chooses the chain and asks for a new quote of what arrives; finishing
// the amount's edit does too. Withdraw runs the coin checks (the address's form for the chain
// among them) and sends the withdrawal without a confirmation.
//
// Requests belong to the page: none answers after it hides. The stored account and the quotes go
// through one table per path, so only the newest request of a path fills the form.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "net/PostTasks.h"
#include "records/wallet.h"
#include "ui/BaseDialog.h"

namespace ts {

class Dropdown;
class Image;
class InputField;
class LoopListView;
class RawImage;
class Text;

// What opens the withdrawal records (`type` 2 balance mode, 1 record mode; `tab` 0 bank, 1 coin)
// and runs `action` once they have slid in, as a service of the engine; the app installs it.
struct WithdrawRecordsOpener {
    std::function<void(int type, int tab, std::function<void()> action)> open;
};

// One withdraw type button: its name and the selection mark.
class WithdrawTypesAdapter : public Component {
public:
    Ref<Image> icon;
    Ref<Text> typeName;
    WithdrawTypeResp data;

    void SetData(const WithdrawTypeResp& type);
    void SetSelected(bool isSelect);
    void Refresh();
    const WithdrawTypeResp& GetData() const { return data; }

    void OnEnable() override { Refresh(); }

    TS_COMPONENT(WithdrawTypesAdapter, Component)
    TS_REQUIRED(icon, typeName)
};

// One chain button of the coin tab: its label and the outline of the chosen chain.
class ChainAdapter : public Component {
public:
    Ref<Text> coinName;
    Ref<GameObject> border;

    void SetData(const CoinChainResp::ChainData& chain);

    TS_COMPONENT(ChainAdapter, Component)
    TS_REQUIRED(coinName, border)
};

class WithdrawControl : public Component {
public:
    static constexpr std::string_view kTypeItem = "Prefer/Item/ItemWithdrawType";
    static constexpr std::string_view kChainItem = "Prefer/Item/ItemWithdrawChain";
    static constexpr float kChainWidth = 262.0f;
    static constexpr float kChainHeight = 90.0f;

    // Tabs and panels.
    Ref<Image> withdrawTab;
    Ref<Image> coinTab;
    Ref<GameObject> withdrawPanel;
    Ref<GameObject> coinPanel;
    // Amount area.
    Ref<GameObject> inputWithdrawBounsParent;  // the bank amount entry (balance mode)
    Ref<InputField> withdrawMoneyInputField;   // the bank amount field
    Ref<GameObject> canWithdrawAmountParent;
    Ref<Text> canWithdrawAmount;              // the bank tab's withdrawable balance
    Ref<InputField> withdrawInputFieldPage2;  // the coin amount field
    Ref<GameObject> withdrawInputPanelPage;   // the coin amount entry (balance mode)
    Ref<Text> canWithdrawAmountPage2;         // the coin tab's withdrawable balance
    Ref<GameObject> withdrawInputPanel;       // the fixed amount (record mode)
    Ref<Text> moneyAmountText;
    Ref<Text> currencyAmountText;  // the local-currency estimate
    // Bank form.
    Ref<GameObject> typeScrollView;
    Ref<InputField> nameInput;
    Ref<InputField> accountInput;
    Ref<InputField> ISFCInput;
    Ref<Dropdown> bankDrop;
    Ref<Text> withdrawDesc;
    // Coin form.
    Ref<LoopListView> chainScrollView;
    Ref<InputField> addressInput;
    Ref<GameObject> withdrawAmountPanel;  // the coin tab's fixed amount (record mode)
    Ref<Text> withdrawAmountText;
    Ref<Text> arriveNum;
    Ref<Text> coinText;
    Ref<Text> withdrawCoinDesc;
    Ref<RawImage> coinIcon;

    int tab = 1;
    Decimal moneyAmount;
    Decimal moneyAmount2;
    int gameRecordId = 0;
    std::vector<WithdrawTypeResp> typeDatas;
    WithdrawTypeResp selectType;
    MyBankInfoResp myBankInfo;
    std::vector<BankListResp> banks;
    std::optional<CoinChainResp::CoinData> selectCoin;
    CoinChainResp::ChainData selectChain;
    std::vector<CoinChainResp::ChainData> chainDatas;
    std::optional<WithdrawInfoResp> curWithdrawInfoData;
    std::optional<CoinFeeResp> curCoinInfoData;

    // Resets the page for a visit in balance mode (id 0) or record mode.
    void SetArgument(int id, int newTab);
    void SwitchTab(int newTab);
    void OnInputWithdrawAmount(const std::string& content);
    void OnInputWithdrawAmount2(const std::string& content);
    void OnEndTextInput(const std::string& text);
    void Withdraw();
    void OpenRecordPage();
    void CloseSelf(std::function<void()> action = {});

    // Bound to the tab and header buttons.
    void OnBankTab() { SwitchTab(1); }
    void OnCoinTab() { SwitchTab(2); }
    void OnBack() { CloseSelf(); }

    void Awake() override;
    void OnEnable() override;

    TS_COMPONENT(WithdrawControl, Component)
    TS_REQUIRED(withdrawTab, coinTab, withdrawPanel, coinPanel, inputWithdrawBounsParent,
                withdrawMoneyInputField, canWithdrawAmountParent, canWithdrawAmount, withdrawInputFieldPage2,
                withdrawInputPanelPage, canWithdrawAmountPage2, withdrawInputPanel, moneyAmountText,
                currencyAmountText, typeScrollView, nameInput, accountInput, ISFCInput, bankDrop,
                withdrawDesc, chainScrollView, addressInput, withdrawAmountPanel, withdrawAmountText,
                arriveNum, coinText, withdrawCoinDesc, coinIcon)
    TS_HANDLERS(Withdraw, OpenRecordPage, OnBankTab, OnCoinTab, OnBack)

private:
    bool recordMode() const { return gameRecordId > 0; }
    std::string CurrencySymbol() const;
    void LoadTypes();
    void ShowTypes(const std::vector<WithdrawTypeResp>& types);
    void OnTypeClick(WithdrawTypesAdapter* clicked);
    void SwitchTypes(const std::string& countryCode, int type);
    void LoadWithdrawInfo();
    void ShowWithdrawInfo(WithdrawInfoResp info);
    void ShowEstimate(const std::string& content);
    void LoadBanks();
    void AutoSelectBank();
    void OnBankChosen(int index);
    void WithdrawBank();
    void SendBankWithdrawal(const std::string& code);
    void LoadCoins();
    void FillChain(GameObject* cell, int index);
    void OnChainClick(int index);
    void CoinFee();
    void WithdrawCoin();
    // The withdrawal went: the records of `type` open on `recordTab`, and this page goes.
    void Done(int type, int recordTab);

    PostTasks networks{*this};
    bool sending_ = false;  // a withdrawal on its way: one per press
};

// The confirmation of a bank withdrawal with its fee quote; the callback gets true on confirm.
class WithdrawConfirmDialog : public BaseDialog {
public:
    static constexpr std::string_view kTemplate = "Prefer/Slot/钱包/WithdrawConfirmDialog";

    Ref<Text> amount;
    Ref<Text> accountName;
    Ref<Text> account;
    Ref<Text> bank;
    Ref<Text> bankText;
    Ref<Text> typeName;
    Ref<Text> IFSCText;
    Ref<Text> FeeText;
    Ref<Text> FeeRatioText;
    Ref<Text> receivedText;
    Ref<GameObject> receivedObj;
    Ref<GameObject> FeeObj;
    Ref<GameObject> IFSCObj;
    Ref<GameObject> BankObj;
    std::function<void(bool)> onClick;
    bool result = false;

    static WithdrawConfirmDialog* Show(bool showFee, const WithdrawFeeResp& feeData,
                                       const MyBankInfoResp& bankData, const WithdrawTypeResp& typeData,
                                       std::string_view isfcText, bool needIfsc,
                                       std::function<void(bool)> onClick, std::string_view parentTag);
    void OnCancel();
    void OnConfirm();

    TS_COMPONENT(WithdrawConfirmDialog, BaseDialog)
    TS_REQUIRED(amount, accountName, account, bank, typeName, IFSCText, FeeText, FeeRatioText, receivedText,
                receivedObj, FeeObj, IFSCObj, BankObj)
    TS_FIELDS(bankText)
    TS_HANDLERS(OnCancel, OnConfirm)

protected:
    void InvokeCallback() override {
        if (onClick) onClick(result);
    }
};

// The question before a pending bank withdrawal is cancelled; the callback gets true on confirm.
class CancelWithdrawDialog : public BaseDialog {
public:
    static constexpr std::string_view kTemplate = "Prefer/Slot/充值充币/CancelWithdrawDialogSlot";

    std::function<void(bool)> onClick;
    bool result = false;

    static CancelWithdrawDialog* Show(std::function<void(bool)> onClick, std::string_view parentTag);
    void OnCancel();
    void OnConfirm();

    TS_COMPONENT(CancelWithdrawDialog, BaseDialog)
    TS_HANDLERS(OnCancel, OnConfirm)

protected:
    void InvokeCallback() override {
        if (onClick) onClick(result);
    }
};

// Cancels the pending bank withdrawal `id` once the player confirms; `done` runs after the answer,
// whatever it was (the records reload their first page then). Requests belong to `owner`.
void CancelPendingWithdrawal(Component& owner, int id, std::function<void()> done);

}  // namespace ts
