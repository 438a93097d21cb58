/*
 * Drives the withdraw page: picks the available tabs from the server's withdraw types, fills the
 * bank or coin form from several independent requests, and sends the withdrawal once the checks in
 * withdrawrules let it through. Control runs from OnEnable through LoadTypes and ShowTypes to
 * SwitchTab, which starts the loads of one tab. The answers land in shared members such as
 * myBankInfo, selectChain and curWithdrawInfoData, which the Withdraw handlers read later.
 * gameRecordId decides the mode, and sending_ stops a second withdrawal while one is on its way.
 * The dialogs at the end pass the player's choice back through a callback.
 */
#include "wallet/WithdrawPages.h"

#include <algorithm>
#include <utility>

#include "core/AppUtil.h"
#include "core/LangConst.h"
#include "core/LangHandler.h"
#include "core/UserUtils.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/RawImage.h"
#include "engine/graphics/Text.h"
#include "engine/resources/Resources.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Dropdown.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/LoopListView.h"
#include "net/ApiCalls.h"
#include "records/Api.h"
#include "ui/AnimeHelper.h"
#include "ui/LoadImageMgr.h"
#include "ui/Loading.h"
#include "ui/SingleTextDialog.h"
#include "ui/Toast.h"
#include "ui/UiSprites.h"
#include "wallet/ShopRules.h"
#include "wallet/WithdrawRules.h"

namespace ts {

namespace {

constexpr std::string_view kMarkOn = "Image/icon/play_select_true";
constexpr std::string_view kMarkOff = "Image/icon/play_select_false";
// The tabs are switched by colour alone: white at full alpha shows the tab's image as drawn, and
// zero alpha makes it invisible while its object stays active.
constexpr Color kTabOn{1, 1, 1, 1};
constexpr Color kTabOff{0, 0, 0, 0};

void ShowToast(std::string_view text) {
    Toast::Show(text, "DialogCanvas");
}
void ShowToastKey(std::string_view key) {
    ShowToast(LangConst::GetValue(key));
}
void ShowDialog(std::string_view text) {
    SingleTextDialog::ShowText(text, nullptr, "DialogCanvas");
}

// The placeholder of a field follows the key through its language binding.
void SetPlaceholderKey(InputField& field, std::string_view key) {
    Graphic* placeholder = field.placeholder.Get();
    if (!placeholder) return;
    // A placeholder without a LangHandler gets its text looked up once, in the language of the
    // moment, and does not follow a later change.
    if (auto* lang = placeholder->gameObject()->GetComponent<LangHandler>())
        lang->UpdateLangKey(std::string(key));
    else if (auto* text = dynamic_cast<Text*>(placeholder))
        text->SetText(LangConst::GetValue(key));
}

// A label that shows a key's text with {0} filled, kept through language changes.
void SetKeyText(Text& label, std::string_view key, std::string argument) {
    if (auto* lang = label.gameObject()->GetComponent<LangHandler>()) {
        lang->SetEnabled(true);
        // The lambda owns a copy of the argument because the handler keeps it beyond this call.
        // Only the first {0} is replaced, so "Balance {0}" with "12.50" becomes "Balance 12.50"; a
        // text without the mark passes through unchanged.
        lang->UpdateLangKey(std::string(key), [argument](const std::string& text) {
            std::string out = text;
            if (size_t at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, argument);
            return out;
        });
        return;
    }
    label.SetText(shoprules::FormatKey(key, {argument}));
}

void SetActive(GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

// Cuts blanks, tabs and line ends from both ends. For "  AB12 " first is 2 and the last kept index
// is 5, so 5 - 2 + 1 = 4 characters remain, "AB12". Text made only of blanks has to return early,
// since there is no valid start for substr.
std::string Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

}  // namespace

// ---- WithdrawTypesAdapter, ChainAdapter

void WithdrawTypesAdapter::SetData(const WithdrawTypeResp& type) {
    data = type;
    Refresh();
}

void WithdrawTypesAdapter::SetSelected(bool isSelect) {
    // Changes the flag in the button's own copy; the page's typeDatas is a separate copy and does
    // not see it.
    data.Select = isSelect;
    Refresh();
}

// Draws from data alone, so it can run from OnEnable before SetData has been called and again
// after each change.
void WithdrawTypesAdapter::Refresh() {
    typeName->SetText(data.WithdrawTypeName);
    icon->SetSprite(UiSprites::Load(data.Select ? kMarkOn : kMarkOff));
}

void ChainAdapter::SetData(const CoinChainResp::ChainData& chain) {
    coinName->SetText(chain.CoinType);
    border->SetActive(chain.Select);
}

// ---- WithdrawControl: the frame

void WithdrawControl::Awake() {
    withdrawMoneyInputField->onValueChanged.AddListener(
        [this](const std::string& content) { OnInputWithdrawAmount(content); }, this);
    withdrawInputFieldPage2->onValueChanged.AddListener(
        [this](const std::string& content) { OnInputWithdrawAmount2(content); }, this);
    // Typing in the coin field only records the amount. The quote is requested when the edit ends,
    // which avoids one request per keystroke.
    withdrawInputFieldPage2->onEndEdit.AddListener([this](const std::string& text) { OnEndTextInput(text); },
                                                   this);
    bankDrop->onValueChanged.AddListener([this](int index) { OnBankChosen(index); }, this);
    chainScrollView->direction = LoopListView::Direction::Horizontal;
    chainScrollView->itemSize = {kChainWidth, kChainHeight};
    // The first callback creates a cell and the second fills it for an index. FillChain reads
    // chainDatas, so the item count given to the list has to match that vector.
    chainScrollView->SetCellFactory(
        [](GameObject* parent) { return Resources::Instantiate(kChainItem, parent); },
        [this](GameObject* cell, int index) { FillChain(cell, index); });
    // Buttons already present under the row are hidden until the types arrive; ShowTypes then
    // reuses them before it creates more.
    for (size_t i = 0; i < typeScrollView->childCount(); ++i) typeScrollView->GetChild(i)->SetActive(false);
}

// SetArgument has to run before the answer of LoadTypes arrives, because ShowTypes chooses the tab
// from the member tab and the requests after it carry gameRecordId.
void WithdrawControl::OnEnable() {
    SetActive(withdrawTab->gameObject(), false);
    SetActive(coinTab->gameObject(), false);
    withdrawPanel->SetActive(false);
    coinPanel->SetActive(false);
    LoadTypes();
}

// Gives an empty string when there is no login, so an estimate then reads "≈0" without a symbol.
std::string WithdrawControl::CurrencySymbol() const {
    std::optional<LoginResultBean> login = UserUtils::GetLoginInfo();
    return login ? login->CurrencySymbol : std::string();
}

void WithdrawControl::SetArgument(int id, int newTab) {
    // Drops the info and the quote of the previous visit. Until new ones arrive the checks receive
    // a null info rather than an old limit, and ShowEstimate has no old rate to work with.
    curWithdrawInfoData.reset();
    curCoinInfoData.reset();
    moneyAmount = Decimal(0);
    moneyAmount2 = Decimal(0);
    tab = newTab;
    // Assigned before recordMode() is called, since the mode is derived from this id.
    gameRecordId = id;
    const bool record = recordMode();
    moneyAmountText->gameObject()->SetActive(record);
    withdrawInputPanel->SetActive(record);
    withdrawAmountPanel->SetActive(record);
    inputWithdrawBounsParent->SetActive(!record);
    canWithdrawAmountParent->SetActive(!record);
    canWithdrawAmount->gameObject()->SetActive(!record);
    withdrawInputPanelPage->SetActive(!record);
    canWithdrawAmountPage2->gameObject()->SetActive(!record);
    // The fields are emptied without notifying, so the input listeners do not run and write
    // amounts and estimates in the middle of the reset.
    withdrawInputFieldPage2->SetTextWithoutNotify("");
    canWithdrawAmount->SetText("");
    canWithdrawAmountPage2->SetText("");
    // After an earlier visit the binding still holds the balance key and its formatter from
    // ShowWithdrawInfo; the empty key replaces them, as clearing the text alone would not.
    if (auto* lang = canWithdrawAmountPage2->gameObject()->GetComponent<LangHandler>())
        lang->UpdateLangKey("");
    if (auto* lang = canWithdrawAmount->gameObject()->GetComponent<LangHandler>()) lang->UpdateLangKey("");
    addressInput->SetTextWithoutNotify("");
    withdrawMoneyInputField->SetTextWithoutNotify("");
    moneyAmountText->SetText("");
    withdrawAmountText->SetText("");
    arriveNum->SetText("");
    currencyAmountText->SetText("≈" + CurrencySymbol() + "0");
}

void WithdrawControl::LoadTypes() {
    networks.Post<std::vector<WithdrawTypeResp>>(
        Api::WithdrawTypes, BaseReq{},
        [this](bool isOk, std::string msg, std::vector<WithdrawTypeResp> types) {
            // After a failure both tabs stay hidden as OnEnable left them, and the types are asked
            // for again the next time the page is enabled.
            if (!isOk) {
                ShowToast(msg);
                return;
            }
            ShowTypes(types);
        });
}

void WithdrawControl::ShowTypes(const std::vector<WithdrawTypeResp>& types) {
    if (types.empty()) return;
    const withdrawrules::Tabs tabs = withdrawrules::ChooseTabs(types, tab);
    withdrawTab->gameObject()->SetActive(tabs.bankTab);
    coinTab->gameObject()->SetActive(tabs.coinTab);
    // A panel is hidden together with its missing tab. The panel of an existing tab is left to
    // SwitchTab.
    if (!tabs.bankTab) withdrawPanel->SetActive(false);
    if (!tabs.coinTab) coinPanel->SetActive(false);
    if (tabs.shown == 0) return;
    // The type buttons below are built even when the coin tab is the one shown, so the bank form
    // is ready when the player changes tabs.
    SwitchTab(tabs.shown);

    GameObject* row = typeScrollView.Get();
    // Collects the reusable buttons, skipping those already being destroyed, and hides them all.
    // With four live buttons and two types, two are shown again and two stay hidden; with one live
    // button and three types, two more are instantiated. The list is taken first, so new children
    // do not disturb the indexes.
    std::vector<GameObject*> live;
    for (size_t i = 0; i < row->childCount(); ++i) {
        GameObject* child = row->GetChild(i);
        if (child->isDestroying()) continue;
        child->SetActive(false);
        live.push_back(child);
    }
    for (size_t k = 0; k < tabs.bankTypes.size(); ++k) {
        GameObject* object = k < live.size() ? live[k] : Resources::Instantiate(kTypeItem, row);
        auto* adapter = object ? object->GetComponent<WithdrawTypesAdapter>() : nullptr;
        // Covers both a failed instantiation and a template without the component. The loop ends
        // here, and the buttons made so far stay in place.
        if (!adapter) {
            Log::Error("WithdrawControl: the type button template has no WithdrawTypesAdapter");
            break;
        }
        object->SetActive(true);
        object->SetName("Type-" + std::to_string(tabs.bankTypes[k].WithdrawBaseTypeId));
        // The mark goes on a copy, so preselecting the first type does not write into the list
        // later stored in typeDatas.
        WithdrawTypeResp type = tabs.bankTypes[k];
        type.Select = k == 0;
        adapter->SetData(type);
        if (auto* button = object->GetComponent<Button>()) {
            // A reused button still carries the listener of an earlier answer; left there, one
            // click would run OnTypeClick twice.
            button->onClick.RemoveAllListeners();
            // The listener holds a Ref rather than a raw pointer, and OnTypeClick returns when it
            // yields null.
            Ref<WithdrawTypesAdapter> clicked = adapter;
            button->onClick.AddListener([this, clicked] { OnTypeClick(clicked.Get()); }, this);
        }
        if (k == 0) {
            // Set before SwitchTypes, which takes the type id of its account request from
            // selectType and not from its parameter.
            selectType = type;
            SwitchTypes(type.CountryCode, type.WithdrawBaseTypeId);
        }
    }
    typeDatas = tabs.bankTypes;
}

void WithdrawControl::OnTypeClick(WithdrawTypesAdapter* clicked) {
    if (!clicked) return;
    // Clears the mark on every button in the row, hidden ones included, and then sets it on the
    // clicked one, so one button at a time is marked.
    for (size_t i = 0; i < typeScrollView->childCount(); ++i)
        if (auto* adapter = typeScrollView->GetChild(i)->GetComponent<WithdrawTypesAdapter>())
            adapter->SetSelected(false);
    clicked->SetSelected(true);
    // Copied after SetSelected, so selectType carries the set Select flag as well.
    selectType = clicked->GetData();
    SwitchTypes(selectType.CountryCode, selectType.WithdrawBaseTypeId);
}

void WithdrawControl::SwitchTab(int newTab) {
    // Any value other than the bank tab's counts as the coin tab; the last line stores the
    // matching constant, so tab holds one of the two values afterwards.
    const bool bank = newTab == withdrawrules::kBankTab;
    withdrawPanel->SetActive(bank);
    coinPanel->SetActive(!bank);
    withdrawTab->SetColor(bank ? kTabOn : kTabOff);
    coinTab->SetColor(bank ? kTabOff : kTabOn);
    // Asked for on each switch because both tabs depend on it: WithdrawBank and WithdrawCoin both
    // pass curWithdrawInfoData to their checks.
    LoadWithdrawInfo();
    if (bank) {
        LoadBanks();
    } else {
        // Shows the chains of an earlier answer straight away; LoadCoins replaces them when its
        // own answer arrives.
        chainScrollView->SetListItemCount(static_cast<int>(chainDatas.size()));
        LoadCoins();
    }
    tab = bank ? withdrawrules::kBankTab : withdrawrules::kCoinTab;
}

void WithdrawControl::LoadWithdrawInfo() {
    WithdrawInfoReq request;
    request.UserGameRecordId = gameRecordId;
    networks.Post<WithdrawInfoResp>(Api::WithdrawInfo, request,
                                    [this](bool isOk, std::string msg, WithdrawInfoResp info) {
                                        if (!isOk) {
                                            ShowToast(msg);
                                            return;
                                        }
                                        ShowWithdrawInfo(std::move(info));
                                    });
}

void WithdrawControl::ShowWithdrawInfo(WithdrawInfoResp info) {
    curWithdrawInfoData = std::move(info);
    const WithdrawInfoResp& data = *curWithdrawInfoData;
    if (!recordMode()) {
        // The player may have typed before the rate arrived, when ShowEstimate could only set the
        // amount to zero. Running it again on the field's text catches up.
        ShowEstimate(withdrawMoneyInputField->text());
        const std::string balance = AppUtil::formatMoney(data.Balance, 2).ToString();
        SetKeyText(*canWithdrawAmount, "10212", balance);
        SetKeyText(*canWithdrawAmountPage2, "10212", balance);
    } else {
        // In record mode nothing is typed, so the server's figure becomes the amount that both
        // WithdrawBank and WithdrawCoin send.
        moneyAmount = data.UsdAmount;
        moneyAmountText->SetText("$" + AppUtil::formatMoneyStr(data.UsdAmount, 2));
        withdrawAmountText->SetText(AppUtil::formatMoneyStr(data.UsdAmount, 2));
        // RewardAmount is shown directly as the local-currency figure; no rate is applied here,
        // unlike the typed estimate.
        currencyAmountText->SetText("≈" + CurrencySymbol() + AppUtil::formatMoneyStr(data.RewardAmount, 2));
    }
    withdrawDesc->SetText(withdrawrules::Remark(data.WithdrawlRemark));
}

// ---- Bank tab

void WithdrawControl::SwitchTypes(const std::string& countryCode, int type) {
    // Empties the form before the new account is requested, so the details of the previous type do
    // not stand under the new one while the answer is on its way.
    bankDrop->gameObject()->SetActive(false);
    ISFCInput->gameObject()->SetActive(false);
    ISFCInput->SetTextWithoutNotify("");
    nameInput->SetTextWithoutNotify("");
    accountInput->SetTextWithoutNotify("");
    const withdrawrules::TypeForm form = withdrawrules::FormFor(type, countryCode);
    bankDrop->gameObject()->SetActive(form.bankList);
    ISFCInput->gameObject()->SetActive(form.ifsc);
    // An empty name key leaves the name placeholder as it was, while the account placeholder is
    // set on every change of type.
    if (!form.nameKey.empty()) SetPlaceholderKey(*nameInput, form.nameKey);
    SetPlaceholderKey(*accountInput, form.accountKey);

    MyBankInfoReq request;
    request.WithdrawTypeId = selectType.WithdrawBaseTypeId;
    networks.Post<MyBankInfoResp>(Api::MyBankInfo, request,
                                  [this](bool isOk, std::string msg, MyBankInfoResp info) {
                                      if (!isOk) {
                                          ShowToast(msg);
                                          return;
                                      }
                                      myBankInfo = std::move(info);
                                      nameInput->SetTextWithoutNotify(myBankInfo.AccountName);
                                      accountInput->SetTextWithoutNotify(myBankInfo.AccountNumber);
                                      ISFCInput->SetTextWithoutNotify(myBankInfo.DocumenCode);
                                      // Comes after myBankInfo is stored, since the lookup uses
                                      // its bank name. Choosing the bank replaces
                                      // myBankInfo.DocumenCode with that bank's code, while the
                                      // IFSC field keeps the stored code written just before.
                                      AutoSelectBank();
                                      // One flag locks or frees the whole form. WithdrawBank reads
                                      // the same flag to decide whether the typed name and number
                                      // replace the stored ones.
                                      const bool editable = myBankInfo.IsAllowEdit;
                                      nameInput->SetInteractable(editable);
                                      accountInput->SetInteractable(editable);
                                      ISFCInput->SetInteractable(editable);
                                      bankDrop->SetInteractable(editable);
                                  });
}

void WithdrawControl::LoadBanks() {
    networks.Post<std::vector<BankListResp>>(
        Api::BankList, BaseReq{}, [this](bool isOk, std::string msg, std::vector<BankListResp> list) {
            if (!isOk) {
                ShowToast(msg);
                return;
            }
            // An empty entry at index 0 keeps banks in step with the drop-down, whose first row is
            // a prompt. With banks A and B the vector is {empty, A, B} and the options are
            // {prompt, A, B}, so row 2 leads to banks[2], which is B.
            banks.assign(1, BankListResp{});
            banks.insert(banks.end(), list.begin(), list.end());
            std::vector<std::string> names{LangConst::GetValue("10047")};
            for (const BankListResp& b : list) names.push_back(b.BankName);
            bankDrop->ClearOptions();
            bankDrop->AddOptions(names);
            // Must not notify: OnBankChosen(0) would clear myBankInfo.BankName, the very name
            // AutoSelectBank searches for on the next line.
            bankDrop->SetValueWithoutNotify(0);
            // If the account answer comes after the bank list, the AutoSelectBank call in
            // SwitchTypes makes the selection instead.
            if (myBankInfo.IsBindBankCard == 1) AutoSelectBank();
        });
}

void WithdrawControl::AutoSelectBank() {
    // Needs both halves, the stored bank name and the loaded list. Whichever answer comes first
    // returns here without effect, and the later one does the work.
    if (myBankInfo.BankName.empty() || banks.empty()) return;
    const std::string stored = myBankInfo.BankName;  // choosing a bank rewrites the working copy
    const std::vector<Dropdown::OptionData>& options = bankDrop->options();
    // Matches by the displayed text. Without a match the drop-down keeps its row; if several rows
    // have the same text, the last one stays selected, since the loop runs on to the end.
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i].text == stored) bankDrop->SetValue(static_cast<int>(i));
}

void WithdrawControl::OnBankChosen(int index) {
    // Row 0 is the prompt, so it means no bank; an index beyond the list is treated the same way.
    // The bank id of 0 is what CheckBank then receives.
    if (index <= 0 || static_cast<size_t>(index) >= banks.size()) {
        myBankInfo.BankName.clear();
        myBankInfo.BankID = 0;
        myBankInfo.DocumenCode.clear();
        return;
    }
    const BankListResp& chosen = banks[static_cast<size_t>(index)];
    myBankInfo.BankName = chosen.BankName;
    myBankInfo.BankID = chosen.Id;
    myBankInfo.DocumenCode = chosen.BankCode;
}

void WithdrawControl::OnInputWithdrawAmount(const std::string& content) {
    if (std::optional<std::string> shorter = withdrawrules::WithoutLeadingZeros(content)) {
        withdrawMoneyInputField->SetText(*shorter);  // comes back here with the shorter text
        return;
    }
    // The record's amount came from ShowWithdrawInfo and must not be overwritten by the text of
    // this field.
    if (recordMode()) return;
    ShowEstimate(content);
}

void WithdrawControl::ShowEstimate(const std::string& content) {
    // The estimate needs the rate from the withdraw info. Without it, or with an empty field, the
    // amount is zero whatever was shown before, so a cleared field cannot leave an old amount
    // behind.
    if (curWithdrawInfoData && !content.empty()) {
        moneyAmount = withdrawrules::ReadAmount(content);
        currencyAmountText->SetText("≈" + CurrencySymbol() +
                                    withdrawrules::EstimateText(moneyAmount, curWithdrawInfoData->UsdRate));
    } else {
        moneyAmount = Decimal(0);
        currencyAmountText->SetText("≈" + CurrencySymbol() + " 0");
    }
}

void WithdrawControl::Withdraw() {
    // Follows tab as SwitchTab last stored it, so the button acts on the form in view.
    if (tab == withdrawrules::kBankTab)
        WithdrawBank();
    else
        WithdrawCoin();
}

void WithdrawControl::WithdrawBank() {
    using Kind = withdrawrules::Verdict::Kind;
    // SwitchTypes shows this field only for forms that use it, so its active state tells whether
    // the code comes from the player or from the chosen bank.
    const bool ifscShown = ISFCInput->gameObject()->activeSelf();
    const withdrawrules::Verdict verdict = withdrawrules::CheckBank({
        .amountText = withdrawMoneyInputField->text(),
        .amount = moneyAmount,
        .recordMode = recordMode(),
        .typeId = selectType.WithdrawBaseTypeId,
        .name = nameInput->text(),
        .account = accountInput->text(),
        .ifscShown = ifscShown,
        .ifsc = ISFCInput->text(),
        .bankId = myBankInfo.BankID,
        .info = curWithdrawInfoData ? &*curWithdrawInfoData : nullptr,
    });
    // Only kProceed goes on to the fee request; kNothing ends the press without a message.
    switch (verdict.kind) {
        case Kind::kDialog:
            ShowDialog(LangConst::GetValue(verdict.key));
            return;
        case Kind::kToast:
            ShowToastKey(verdict.key);
            return;
        case Kind::kNothing:
            return;
        case Kind::kProceed:
            break;
    }
    // A visible field supplies its trimmed text, so " AB12 " is sent as "AB12". Otherwise the code
    // is the one held in myBankInfo, which OnBankChosen replaces with the chosen bank's.
    const std::string code = ifscShown ? Trimmed(ISFCInput->text()) : myBankInfo.DocumenCode;
    // When editing is allowed, the typed name and number go into myBankInfo, from which both the
    // confirmation and the final request read them.
    if (myBankInfo.IsAllowEdit) {
        myBankInfo.AccountName = nameInput->text();
        myBankInfo.AccountNumber = accountInput->text();
    }
    // Stops the press before a fee is requested while a withdrawal is on its way. The flag is not
    // set here, since a quote alone moves no money; SendBankWithdrawal sets it.
    if (sending_) return;
    WithdrawFeeReq request;
    request.money = moneyAmount;
    request.UserGameRecordId = gameRecordId;
    Loading::Show("LoadingCanvas");
    // The code and the visibility of its field are captured by value, so the dialog and the
    // request use what was checked at the press.
    networks.Post<WithdrawFeeResp>(
        Api::WithdrawFee, request, [this, code, ifscShown](bool isOk, std::string msg, WithdrawFeeResp fee) {
            Loading::Hide();
            if (!isOk) {
                ShowDialog(msg);
                return;
            }
            // The dialog lives apart from the page and may be answered after the page is gone, so
            // its callback holds a Ref instead of this.
            Ref<WithdrawControl> self = this;
            WithdrawConfirmDialog::Show(
                gameRecordId == 0, fee, myBankInfo, selectType, code, ifscShown,
                [self, code](bool confirmed) {
                    // Sends only on a confirmation, and only while the page still exists and is
                    // active; a hidden page sends nothing.
                    if (WithdrawControl* page = self.Get(); page && confirmed && page->isActiveAndEnabled())
                        page->SendBankWithdrawal(code);
                },
                "DialogCanvas");
        });
}

void WithdrawControl::SendBankWithdrawal(const std::string& code) {
    // Tested again because time passes between the press and the confirmation, in which another
    // withdrawal may have started.
    if (sending_) return;
    WithdrawMoneyReq request;
    request.money = moneyAmount;
    request.AccountName = myBankInfo.AccountName;
    request.AccountNumber = myBankInfo.AccountNumber;
    request.BankID = myBankInfo.BankID;
    request.DocumenCode = code;
    request.WithdrawTypeId = selectType.WithdrawBaseTypeId;
    request.UserGameRecordId = gameRecordId;
    request.PayMode = withdrawrules::kPayMode;
    sending_ = true;
    Loading::Show("LoadingCanvas");
    networks.Post<NoPayload>(Api::WithdrawMoney, request, [this](bool isOk, std::string msg, NoPayload) {
        // Cleared on success and failure alike, before the result is examined, so the player can
        // try again after an error.
        sending_ = false;
        Loading::Hide();
        if (!isOk) {
            ShowDialog(msg);
            return;
        }
        ShowToast(msg);
        Done(recordMode() ? 1 : 2, 0);
    });
}

// ---- Coin tab

void WithdrawControl::LoadCoins() {
    CoinChainReq request;
    request.type = kCoinListWithdrawal;
    networks.Post<CoinChainResp>(std::string(Api::CoinCain) + "?type=2", request,
                                 [this](bool isOk, std::string msg, CoinChainResp answer) {
                                     if (!isOk) {
                                         ShowToast(msg);
                                         return;
                                     }
                                     if (answer.CoinList.empty()) return;
                                     // The page works with the first coin of the answer. It is
                                     // moved out of the answer, so the lines below read it through
                                     // selectCoin.
                                     selectCoin = std::move(answer.CoinList.front());
                                     coinText->SetText(selectCoin->CoinName);
                                     if (!selectCoin->CoinIconUrl.empty()) {
                                         // The image loads later in a coroutine; the Ref lets the
                                         // callback skip an icon that no longer exists.
                                         Ref<RawImage> icon = coinIcon;
                                         StartCoroutine(LoadImageMgr::instance(engine()).LoadImage(
                                             selectCoin->CoinIconUrl, [icon](TexturePtr texture) {
                                                 if (RawImage* image = icon.Get())
                                                     image->SetTexture(std::move(texture));
                                             }));
                                     }
                                     if (selectCoin->Items.empty()) return;
                                     chainDatas = selectCoin->Items;
                                     // Flags that came with the answer are cleared first, so
                                     // exactly one chain, the first, starts out selected.
                                     for (CoinChainResp::ChainData& chain : chainDatas) chain.Select = false;
                                     chainDatas.front().Select = true;
                                     selectChain = chainDatas.front();
                                     chainScrollView->SetListItemCount(static_cast<int>(chainDatas.size()));
                                     // Has to come last, because the quote request is built from
                                     // selectCoin and selectChain.
                                     CoinFee();
                                 });
}

void WithdrawControl::FillChain(GameObject* cell, int index) {
    if (index < 0 || static_cast<size_t>(index) >= chainDatas.size()) return;
    cell->SetName("Chain-" + chainDatas[static_cast<size_t>(index)].CoinType);
    if (auto* adapter = cell->GetComponent<ChainAdapter>())
        adapter->SetData(chainDatas[static_cast<size_t>(index)]);
    if (auto* button = cell->GetComponent<Button>()) {
        // The same cell is filled again on each refresh and may get another index. Without the
        // removal, a cell filled for 0 and then for 2 would report both chains on one click.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this, index] { OnChainClick(index); }, this);
    }
}

void WithdrawControl::OnChainClick(int index) {
    // Checked again at the click, because the index was captured when the cell was filled and
    // chainDatas may have been replaced since.
    if (index < 0 || static_cast<size_t>(index) >= chainDatas.size()) return;
    for (CoinChainResp::ChainData& chain : chainDatas) chain.Select = false;
    chainDatas[static_cast<size_t>(index)].Select = true;
    // selectChain is a copy, so it has to be updated along with the Select flags; the flags drive
    // the outline, the copy drives the requests.
    selectChain = chainDatas[static_cast<size_t>(index)];
    // The number of chains is unchanged, so refilling the visible cells is enough to move the
    // outline.
    chainScrollView->RefreshAllShownItem();
    CoinFee();
}

void WithdrawControl::CoinFee() {
    CoinFeeReq request;
    request.CoinName = selectCoin ? selectCoin->CoinName : std::string();
    request.CoinType = selectChain.CoinType;
    request.ChainName = selectChain.ChainName;
    request.UserGameRecordId = gameRecordId;
    // The quote is for the amount WithdrawCoin would send: the record's in record mode, otherwise
    // the one typed on the coin tab.
    request.CoinAmount = recordMode() ? moneyAmount : moneyAmount2;
    networks.Post<CoinFeeResp>(Api::CoinFee2, request, [this](bool isOk, std::string msg, CoinFeeResp quote) {
        // Of the callers, OnEndTextInput raises the loading overlay; LoadCoins and OnChainClick do
        // not. The answer hides it in every case, before the error check, so a failed quote does
        // not leave it up.
        Loading::Hide();
        if (!isOk) {
            ShowToast(msg);
            return;
        }
        curCoinInfoData = std::move(quote);
        // The quote is stored before the label is built from it; OnInputWithdrawAmount2 also takes
        // its presence as the condition for accepting a typed amount.
        arriveNum->SetText(withdrawrules::ArriveText(*curCoinInfoData, recordMode(),
                                                     selectCoin ? selectCoin->CoinName : std::string()));
        withdrawCoinDesc->SetText(withdrawrules::Remark(curCoinInfoData->CoinWithdrawTips));
    });
}

void WithdrawControl::OnInputWithdrawAmount2(const std::string& content) {
    if (std::optional<std::string> shorter = withdrawrules::WithoutLeadingZeros(content)) {
        withdrawInputFieldPage2->SetText(*shorter);
        return;
    }
    if (recordMode()) return;
    if (curCoinInfoData && !content.empty()) {
        // Only the amount changes while typing; arriveNum keeps the former quote until the edit
        // ends and CoinFee answers.
        moneyAmount2 = withdrawrules::ReadAmount(content);
    } else {
        moneyAmount2 = Decimal(0);
        arriveNum->SetText("≈0 " + (selectCoin ? selectCoin->CoinName : std::string()));
    }
}

void WithdrawControl::OnEndTextInput(const std::string&) {
    if (!selectCoin) return;  // nothing to quote before the coin list came
    // Stays up until the answer in CoinFee hides it.
    Loading::Show("LoadingCanvas");
    CoinFee();
}

void WithdrawControl::WithdrawCoin() {
    using Kind = withdrawrules::Verdict::Kind;
    const Decimal amount = recordMode() ? moneyAmount : moneyAmount2;
    // Read once, so the address that is checked is the very one that is sent.
    const std::string address = addressInput->text();
    // A coin or info that has not loaded is passed as an empty name or a null pointer, so the
    // check decides what the player is told.
    const withdrawrules::Verdict verdict = withdrawrules::CheckCoin({
        .amountText = withdrawInputFieldPage2->text(),
        .amount = amount,
        .recordMode = recordMode(),
        .coinName = selectCoin ? std::string_view(selectCoin->CoinName) : std::string_view(),
        .coinType = selectChain.CoinType,
        .chainName = selectChain.ChainName,
        .address = address,
        .info = curWithdrawInfoData ? &*curWithdrawInfoData : nullptr,
    });
    switch (verdict.kind) {
        case Kind::kDialog:
            ShowDialog(LangConst::GetValue(verdict.key));
            return;
        case Kind::kToast:
            ShowToastKey(verdict.key);
            return;
        case Kind::kNothing:
            return;
        case Kind::kProceed:
            break;
    }
    if (sending_) return;
    WithdrawCoinReq request;
    request.CoinAmount = amount;
    // Dereferenced without a test, so kProceed has to imply that a coin was loaded; CheckCoin was
    // given an empty name if there was none.
    request.CoinName = selectCoin->CoinName;
    request.CoinType = selectChain.CoinType;
    request.ChainName = selectChain.ChainName;
    request.WithdrawalCoinAddress = address;
    request.UserGameRecordId = gameRecordId;
    request.PayMode = withdrawrules::kPayMode;
    // Set before the request goes out, so another press on either tab ends at its sending_ test
    // until the answer clears the flag.
    sending_ = true;
    Loading::Show("LoadingCanvas");
    networks.Post<NoPayload>(Api::WithdrawCoin, request, [this](bool isOk, std::string msg, NoPayload) {
        sending_ = false;
        Loading::Hide();
        if (!isOk) {
            ShowDialog(msg);
            return;
        }
        ShowToast(msg);
        Done(2, 1);  // the coin records of both modes
    });
}

// ---- Leaving

void WithdrawControl::Done(int type, int recordTab) {
    // Held as a Ref because the records run leave later, after they have slid in, when the page
    // may no longer exist.
    Ref<GameObject> page = gameObject();
    auto leave = [page] {
        if (GameObject* self = page.Get()) {
            // Moves the page to the first place among its siblings before switching it off, so it
            // no longer keeps its former position in the order.
            self->SetSiblingIndex(0);
            self->SetActive(false);
        }
    };
    // The opener is an optional service. Both the service and its function are tested, and without
    // them the page still closes by itself after a successful withdrawal.
    if (const auto* records = engine().services().Find<WithdrawRecordsOpener>(); records && records->open) {
        records->open(type, recordTab, leave);
        return;
    }
    Log::Warning("WithdrawControl: no withdrawal records to open; the page closes");
    CloseSelf();
}

void WithdrawControl::OpenRecordPage() {
    const int type = recordMode() ? 1 : 2;
    // Taken from the panel in view, so the records open on the kind of withdrawal the player was
    // looking at.
    const int recordTab = coinPanel->activeSelf() ? 1 : 0;
    if (const auto* records = engine().services().Find<WithdrawRecordsOpener>(); records && records->open) {
        // The empty action leaves this page open beneath the records, unlike Done, which passes
        // one that hides it.
        records->open(type, recordTab, {});
        return;
    }
    Log::Warning("WithdrawControl: no withdrawal records to open");
}

void WithdrawControl::CloseSelf(std::function<void()> action) {
    AnimeHelper::ClosePage(gameObject(), std::move(action));
}

// ---- Dialogs

WithdrawConfirmDialog* WithdrawConfirmDialog::Show(bool showFee, const WithdrawFeeResp& feeData,
                                                   const MyBankInfoResp& bankData,
                                                   const WithdrawTypeResp& typeData,
                                                   std::string_view isfcText, bool needIfsc,
                                                   std::function<void(bool)> onClick,
                                                   std::string_view parentTag) {
    auto* dialog = Create<WithdrawConfirmDialog>(kTemplate, parentTag);
    // Without a dialog the function gives up before touching its fields, and onClick is dropped
    // without being called.
    if (!dialog) return nullptr;
    dialog->onClick = std::move(onClick);
    const withdrawrules::FeeTexts texts = withdrawrules::FormatFee(feeData);
    dialog->amount->SetText(texts.amount);
    dialog->FeeText->SetText(texts.fee);
    dialog->receivedText->SetText(texts.received);
    dialog->FeeRatioText->SetText(texts.ratio);
    dialog->typeName->SetText(typeData.WithdrawTypeName);
    dialog->accountName->SetText(bankData.AccountName);
    dialog->account->SetText(bankData.AccountNumber);
    dialog->bank->SetText(bankData.BankName);
    dialog->IFSCText->SetText(std::string(isfcText));
    // The caller passes true for balance mode only, so a record withdrawal is confirmed without
    // the fee and received rows, although their texts are filled.
    dialog->FeeObj->SetActive(showFee);
    dialog->receivedObj->SetActive(showFee);
    // A bank-card type with a bank list always has a bank row, even before a bank is chosen.
    dialog->BankObj->SetActive(!bankData.BankName.empty() ||
                               (typeData.WithdrawBaseTypeId == kWithdrawBank && !needIfsc));
    dialog->IFSCObj->SetActive(needIfsc);
    dialog->PlayOpenSound();
    return dialog;
}

void WithdrawConfirmDialog::OnCancel() {
    // Set before CloseDialog, because InvokeCallback hands result to the callback as it stands. It
    // starts as false, so only OnConfirm can make the answer a yes.
    result = false;
    CloseDialog();
}

void WithdrawConfirmDialog::OnConfirm() {
    result = true;
    CloseDialog();
}

CancelWithdrawDialog* CancelWithdrawDialog::Show(std::function<void(bool)> onClick,
                                                 std::string_view parentTag) {
    auto* dialog = Create<CancelWithdrawDialog>(kTemplate, parentTag);
    if (!dialog) return nullptr;
    dialog->onClick = std::move(onClick);
    dialog->PlayOpenSound();
    return dialog;
}

void CancelWithdrawDialog::OnCancel() {
    result = false;
    CloseDialog();
}

void CancelWithdrawDialog::OnConfirm() {
    // The confirmation sets result before closing too, so InvokeCallback reports true.
    result = true;
    CloseDialog();
}

void CancelPendingWithdrawal(Component& owner, int id, std::function<void()> done) {
    // The question can outlast the page that asked it, so the owner is held as a Ref and looked up
    // again when the player answers.
    Ref<Component> self = &owner;
    CancelWithdrawDialog::Show(
        [self, id, done = std::move(done)](bool confirmed) {
            Component* page = self.Get();
            // Declining, or a page that has gone, ends here: nothing is sent and done is not
            // called.
            if (!confirmed || !page) return;
            CancelWithdrawReq request;
            request.Id = id;
            Loading::Show("LoadingCanvas");
            Post<NoPayload>(*page, Api::CancelWithdraw, request,
                            [done](bool isOk, std::string msg, NoPayload) {
                                Loading::Hide();
                                if (!isOk) ShowToast(msg);
                                // Runs after a failed request as well, once the message is shown;
                                // an empty done is allowed.
                                if (done) done();
                            });
        },
        "DialogCanvas");
}

}  // namespace ts
