// The withdraw page, its dialogs and the coin deposit and details pages against a loopback peer:
// the tabs the types give, the bank form per type and country, the stored account and bank list
// in either order, the estimate, the checks as the player meets them, the fee confirmation and
// the requests sent; the coin tab's chains, quote and address check; the deposit addresses and
// their copy; the cancel of a pending withdrawal.

#include <string>

#include "WalletFixture.h"
#include "core/JsonReader.h"
#include "core/LangHandler.h"
#include "engine/graphics/RawImage.h"
#include "engine/resources/Resources.h"
#include "engine/widgets/Dropdown.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/LoopListView.h"
#include "ui/QrCode.h"
#include "ui/SingleTextDialog.h"
#include "ui/Toast.h"
#include "wallet/CoinPages.h"
#include "wallet/WithdrawPages.h"

namespace ts::testwallet {
namespace {

// Covers the three ways a type is treated: 1 and 5 are offered as buttons, 8 is dropped because it
// is disabled, and 3 opens the coin tab although it is disabled too. Tests count on the order, so
// PIX is the second button.
constexpr std::string_view kTypes = R"([
    {"WithdrawBaseTypeId":1,"WithdrawTypeName":"Bank card","IsEnabled":true,"CountryCode":"BR"},
    {"WithdrawBaseTypeId":5,"WithdrawTypeName":"PIX","IsEnabled":true,"CountryCode":"BR"},
    {"WithdrawBaseTypeId":8,"WithdrawTypeName":"Off","IsEnabled":false,"CountryCode":"BR"},
    {"WithdrawBaseTypeId":3,"WithdrawTypeName":"USDT","IsEnabled":false}])";
// ChainName and CoinType differ on purpose. The deposit tabs are named after CoinType
// (Coin-TRC20), while the requests carry ChainName (TRX), so a mix-up of the two shows. TRX comes
// first and is the chain chosen when the withdraw page opens.
constexpr std::string_view kCoins = R"({"CoinList":[{"CoinName":"USDT","CoinIconUrl":"","Items":[
    {"ChainName":"TRX","CoinType":"TRC20"},{"ChainName":"ETH","CoinType":"ERC20"}]}]})";
// The query is part of the path an answer is stored under, so the withdraw page and the deposit
// page are given their coin lists separately.
const std::string kCoinListWithdraw = std::string(Api::CoinCain) + "?type=2";
const std::string kCoinListDeposit = std::string(Api::CoinCain) + "?type=1";

// The constructor scripts an answer for each request a plain withdrawal makes. A test replaces the
// ones it cares about before Open(), then types and presses through At(), lets the requests run
// with Settle() or StepUntil(), and reads what was sent with SentField().
class WithdrawPagesTest : public WalletTest {
protected:
    WithdrawPagesTest() {
        Answer(Api::WithdrawTypes, std::string(kTypes));
        // Balance is the limit when the page is opened with id 0, UsdAmount the amount when it is
        // opened for a record. The figures agree with each other: 2.5 × 83.2 = 208. The "||" in
        // the remark becomes a line break on the page.
        Answer(
            Api::WithdrawInfo,
            R"({"Balance":35.50,"UsdRate":83.2,"UsdAmount":2.5,"RewardAmount":208,"WithdrawlRemark":"One a day||Arrives in 24 h"})");
        // No account is stored, so the form starts empty and the checks for name, account and bank
        // can be met one by one.
        Answer(Api::MyBankInfo, R"({"IsBindBankCard":0,"IsAllowEdit":true})");
        // The dropdown puts its prompt at index 0, so Itaú is value 1 and Caixa value 2.
        Answer(
            Api::BankList,
            R"([{"BankName":"Itaú","BankCode":"ITAU","Id":41},{"BankName":"Caixa","BankCode":"CEF","Id":42}])");
        // The same quote comes back whatever amount is sent. It fits a withdrawal of 10: the fee
        // is 10 × 0.05 = 0.5, which leaves 9.5.
        Answer(Api::WithdrawFee, R"({"money":10,"fee":0.5,"Ratiofee":0.05,"AmountReceived":9.5})");
        AnswerWithoutData(Api::WithdrawMoney, 200, "Withdrawal submitted");
        Answer(kCoinListWithdraw, std::string(kCoins));
        // Amount and ActualAmount differ so that the text on the page tells which of them was
        // used.
        Answer(Api::CoinFee2, R"({"Amount":2.5,"ActualAmount":9.25,"CoinWithdrawTips":"Fee 1 USDT||Min 5"})");
        AnswerWithoutData(Api::WithdrawCoin, 200, "Coin withdrawal submitted");
        // Replaces the real opener of the records page: it notes the type and tab, then runs the
        // action at once, so what the page does afterwards can be checked without an animation.
        engine_.services().Provide<WithdrawRecordsOpener>(std::make_unique<WithdrawRecordsOpener>(
            WithdrawRecordsOpener{[this](int type, int tab, std::function<void()> action) {
                records_.emplace_back(type, tab);
                if (action) action();  // as after the records' slide
            }}));
    }

    // An envelope whose data is null, as answers that carry nothing come.
    void AnswerWithoutData(std::string_view path, int success, std::string msg) {
        // answers_ is written directly here, so the lock has to be taken here too. A later call
        // for the same path replaces the earlier envelope.
        std::lock_guard lock(mutex_);
        answers_[std::string(path)] = test::Envelope(success, std::nullopt, std::move(msg));
    }

    // An id of 0 withdraws from the balance, another id withdraws the reward of that game record.
    // Tab 1 is the bank tab and 2 the coin tab. The checks inside are EXPECTs because an ASSERT
    // can't be used in a function that returns a value, so callers must test the result for null.
    WithdrawControl* Open(int id, int tab = 1) {
        GameObject* root = Resources::Instantiate("Prefer/Slot/钱包/WithdrawPage", canvasObject_);
        EXPECT_NE(root, nullptr);
        if (!root) return nullptr;
        auto* page = root->GetComponent<WithdrawControl>();
        // Activation starts the page's requests, so the id and tab have to be set before it.
        page->SetArgument(id, tab);
        root->SetActive(true);
        EXPECT_TRUE(Settle());
        page_ = root;
        return page;
    }
    // Paths are relative to the page's root. Needs an Open() that succeeded, since page_ is null
    // before that.
    GameObject* At(std::string_view path) const { return page_->Find(path); }
    // Reads the newest toast, or gives an empty text if there is none. A toast left from an
    // earlier step would be read as well, so tests call ClearDialogs() between two expected
    // messages.
    std::string ToastText() const {
        Toast* t = Newest<Toast>();
        return t ? t->text->GetText() : "";
    }
    // The counterpart of ToastText() for message dialogs. Keeping the two apart lets a test tell
    // in which of the two forms a refusal was shown.
    std::string Message() const {
        auto* d = Newest<SingleTextDialog>();
        return d ? d->contentText->GetText() : "";
    }
    void ClearDialogs() {
        // Runs from the last child to the first, so removing one doesn't shift those still to
        // come. With an unsigned index, the test before the decrement ends the loop cleanly at
        // zero, also for an empty host.
        for (size_t i = dialogHost_->childCount(); i-- > 0;) {
            dialogHost_->GetChild(i)->SetActive(false);
            Destroy(dialogHost_->GetChild(i));
        }
        Frame();
    }
    static void Type(GameObject* field, std::string_view text) {
        // A failed ASSERT leaves only this helper. The calling test is marked as failed but runs
        // on.
        ASSERT_NE(field, nullptr);
        field->GetComponent<InputField>()->SetText(text);
    }
    // The value of `key` in the newest body sent to `path`.
    std::string SentField(std::string_view path, std::string_view key) const {
        // Each failure gives its own text in angle brackets instead of crashing, so a failed
        // comparison says whether the request, the JSON or the key was absent.
        std::vector<std::string> bodies = Sent(path);
        if (bodies.empty()) return "<nothing sent>";
        Result<JsonValue> json = ParseJson(bodies.back());
        if (!json) return "<not JSON>";
        const JsonValue* value = json.value().Find(key);
        if (!value) return "<no " + std::string(key) + ">";
        // Numbers are compared as they were written, so 10.0 and 10 are different here. A string
        // "42" and a number 42 read the same, so the JSON type itself isn't checked.
        return value->IsString() ? value->AsString() : value->IsNumber() ? value->NumberText() : "<other>";
    }

    GameObject* page_ = nullptr;
    std::vector<std::pair<int, int>> records_;  // the withdrawal records opened: type, tab
};

// Each refused press leaves one thing wrong: first the name, then the bank, then an amount over
// the limit, then one with too many decimals. The form has to be filled in that order, as a check
// that comes earlier would hide a later one.
TEST_F(WithdrawPagesTest, BankTabWithdrawsThroughTheChecksAndTheConfirmation) {
    WithdrawControl* page = Open(0);
    ASSERT_NE(page, nullptr);
    // Enabled bank types as buttons in their order; a disabled coin type still gives the coin tab.
    EXPECT_TRUE(At("Column/Tabs/Bank")->activeSelf());
    EXPECT_TRUE(At("Column/Tabs/Coin")->activeSelf());
    EXPECT_TRUE(page->withdrawPanel->activeSelf());
    ASSERT_EQ(page->typeDatas.size(), 2u);
    EXPECT_EQ(page->selectType.WithdrawBaseTypeId, 1);
    // The answer's 35.50 loses its trailing zero in the text.
    EXPECT_EQ(TextOf(page_, "Column/Panels/Bank/Balance/Text"), "Available to withdraw: $35.5");
    EXPECT_EQ(TextOf(page_, "Column/Panels/Bank/Notes"), "One a day\nArrives in 24 h");
    // Brazil: the bank list, with the prompt first.
    Dropdown* banks = page->bankDrop.Get();
    EXPECT_TRUE(banks->gameObject()->activeSelf());
    EXPECT_FALSE(page->ISFCInput->gameObject()->activeSelf());
    ASSERT_EQ(banks->options().size(), 3u);
    EXPECT_EQ(banks->options()[0].text, "Please choose a bank");

    // The leading zero is taken out of the field, but the amount read is still 0.5. The estimate
    // is 0.5 × 83.2 = 41.6, shown as 41 because the fraction is cut.
    Type(At("Column/Panels/Bank/AmountEntry/Box/Input"), "0.5");
    EXPECT_EQ(page->withdrawMoneyInputField->text(), ".5");
    EXPECT_EQ(page->moneyAmount.ToString(), "0.5");
    EXPECT_EQ(page->currencyAmountText->GetText(), "≈R$41");

    Press(At("Column/Withdraw"));  // the name first
    EXPECT_EQ(ToastText(), "Please enter the cardholder's name");
    ClearDialogs();
    Type(At("Column/Panels/Bank/Name"), "Mia Souza");
    Type(At("Column/Panels/Bank/Account"), "0012-3");
    Press(At("Column/Withdraw"));
    EXPECT_EQ(ToastText(), "Please choose a bank");
    ClearDialogs();
    // Value 2 is Caixa, with Id 42 and code CEF. Both turn up in the request further down.
    banks->SetValue(2);
    // Just above the balance of 35.50. The limit is checked last, which is why name, account and
    // bank are filled by now.
    Type(At("Column/Panels/Bank/AmountEntry/Box/Input"), "36");
    Press(At("Column/Withdraw"));
    EXPECT_EQ(Message(), "The amount is more than you can withdraw");
    ClearDialogs();
    // Well within the balance, so only the third decimal place can be the reason for the refusal.
    Type(At("Column/Panels/Bank/AmountEntry/Box/Input"), "10.005");
    Press(At("Column/Withdraw"));
    EXPECT_EQ(Message(), "Enter an amount with no more than 2 decimal places");
    ClearDialogs();
    // None of the refused presses reached the server: the checks run before the fee is asked for.
    EXPECT_TRUE(Sent(Api::WithdrawFee).empty());

    Type(At("Column/Panels/Bank/AmountEntry/Box/Input"), "10");
    Press(At("Column/Withdraw"));
    // The dialog opens only once the fee answer is in, so it can't be expected right after the
    // press.
    ASSERT_TRUE(StepUntil([&] { return Newest<WithdrawConfirmDialog>() != nullptr; }));
    WithdrawConfirmDialog* confirm = Newest<WithdrawConfirmDialog>();
    EXPECT_EQ(confirm->amount->GetText(), "$10");
    EXPECT_EQ(confirm->FeeRatioText->GetText(), "Fee: 5.00%");
    EXPECT_EQ(confirm->receivedText->GetText(), "$9.5");
    EXPECT_EQ(confirm->bank->GetText(), "Caixa");
    EXPECT_TRUE(confirm->FeeObj->activeSelf());
    EXPECT_FALSE(confirm->IFSCObj->activeSelf());
    // Called directly in place of a press on the dialog's button. Only this step sends the
    // withdrawal.
    confirm->OnConfirm();
    // First wait until the request has gone out, then let its answer be handled. The toast, the
    // records and the closing of the page depend on that answer.
    ASSERT_TRUE(StepUntil([&] { return !Sent(Api::WithdrawMoney).empty(); }));
    ASSERT_TRUE(Settle());
    // Typed as 10, sent with a decimal place.
    EXPECT_EQ(SentField(Api::WithdrawMoney, "money"), "10.0");
    EXPECT_EQ(SentField(Api::WithdrawMoney, "AccountName"), "Mia Souza");
    EXPECT_EQ(SentField(Api::WithdrawMoney, "BankID"), "42");
    // DocumenCode holds the code of the chosen bank here. For a form with an IFSC field, the same
    // key carries the IFSC code.
    EXPECT_EQ(SentField(Api::WithdrawMoney, "DocumenCode"), "CEF");
    EXPECT_EQ(SentField(Api::WithdrawMoney, "WithdrawTypeId"), "1");
    EXPECT_EQ(SentField(Api::WithdrawMoney, "PayMode"), "1");
    EXPECT_EQ(ToastText(), "Withdrawal submitted");
    // The bank records of balance mode open, and the page gives way to them.
    EXPECT_EQ(records_, (std::vector<std::pair<int, int>>{{2, 0}}));
    EXPECT_FALSE(page_->activeSelf());
}

TEST_F(WithdrawPagesTest, StoredAccountsFillTheFormAndLockedOnesAreSentAsStored) {
    // India: the IFSC field instead of the bank list; the stored account may not be changed.
    Answer(Api::WithdrawTypes,
           R"([{"WithdrawBaseTypeId":1,"WithdrawTypeName":"Bank","IsEnabled":true,"CountryCode":"IN"}])");
    // IsAllowEdit false locks the stored account, so the name field can't be edited by the player.
    Answer(
        Api::MyBankInfo,
        R"({"IsBindBankCard":1,"IsAllowEdit":false,"AccountName":"Asha","AccountNumber":"99887766","DocumenCode":"SBIN0001234"})");
    WithdrawControl* page = Open(0);
    ASSERT_NE(page, nullptr);
    // Without a type 3 in the answer there is no coin tab.
    EXPECT_FALSE(At("Column/Tabs/Coin")->activeSelf());
    EXPECT_TRUE(page->ISFCInput->gameObject()->activeSelf());
    EXPECT_FALSE(page->bankDrop->gameObject()->activeSelf());
    EXPECT_EQ(page->nameInput->text(), "Asha");
    EXPECT_FALSE(page->nameInput->interactable());
    // SetText() gets past the lock, which only stops the player's input. The name shown in the
    // dialog and sent must still be the stored Asha.
    page->nameInput->SetText("Someone else");  // as if typed before the answer came
    // Spaces alone count as an empty code.
    page->ISFCInput->SetText("   ");
    Type(At("Column/Panels/Bank/AmountEntry/Box/Input"), "10");
    Press(At("Column/Withdraw"));
    EXPECT_EQ(ToastText(), "Please enter the IFSC code");
    ClearDialogs();
    // The spaces around the code must not reach the request, which is checked at the end.
    page->ISFCInput->SetText(" SBIN0001234 ");
    Press(At("Column/Withdraw"));
    ASSERT_TRUE(StepUntil([&] { return Newest<WithdrawConfirmDialog>() != nullptr; }));
    WithdrawConfirmDialog* confirm = Newest<WithdrawConfirmDialog>();
    EXPECT_TRUE(confirm->IFSCObj->activeSelf());
    EXPECT_EQ(confirm->accountName->GetText(), "Asha");
    confirm->OnConfirm();
    ASSERT_TRUE(StepUntil([&] { return !Sent(Api::WithdrawMoney).empty(); }));
    EXPECT_EQ(SentField(Api::WithdrawMoney, "AccountName"), "Asha");
    EXPECT_EQ(SentField(Api::WithdrawMoney, "DocumenCode"), "SBIN0001234");
}

TEST_F(WithdrawPagesTest, StoredBankIsChosenWhicheverAnswerComesFirst) {
    Answer(Api::MyBankInfo,
           R"({"IsBindBankCard":1,"IsAllowEdit":true,"BankName":"Itaú","BankID":41,"AccountName":"Mia"})");
    WithdrawControl* page = Open(0);
    ASSERT_NE(page, nullptr);
    // The stored BankID 41 is the first bank in the list, which is value 1 behind the prompt.
    EXPECT_EQ(page->bankDrop->value(), 1);
    // The stored account came without a DocumenCode, so ITAU can only have been taken from the
    // bank list entry with Id 41.
    EXPECT_EQ(page->myBankInfo.DocumenCode, "ITAU");
    // The type whose account has no bank: the working copy loses it only by a choice.
    Press(page->typeScrollView->GetChild(1));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(page->selectType.WithdrawBaseTypeId, 5);
    // Type 5 has no bank list, even in Brazil where type 1 has one.
    EXPECT_FALSE(page->bankDrop->gameObject()->activeSelf());
    EXPECT_EQ(TextOf(page->typeScrollView->GetChild(1), "Label"), "PIX");
    // Changing the type asks for the stored account again, this time for the new type.
    EXPECT_EQ(SentField(Api::MyBankInfo, "WithdrawTypeId"), "5");
}

// With a record the amount isn't typed: the entry is hidden and the page takes 2.5 and 208 from
// the info answer. The player still fills in the name, account and bank.
TEST_F(WithdrawPagesTest, RecordModeWithdrawsTheRecordsRewardWithoutFees) {
    WithdrawControl* page = Open(17);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->inputWithdrawBounsParent->activeSelf());
    EXPECT_TRUE(page->withdrawInputPanel->activeSelf());
    EXPECT_EQ(page->moneyAmountText->GetText(), "$2.5");
    EXPECT_EQ(page->currencyAmountText->GetText(), "≈R$208");
    EXPECT_EQ(SentField(Api::WithdrawInfo, "UserGameRecordId"), "17");
    Type(At("Column/Panels/Bank/Name"), "Mia");
    Type(At("Column/Panels/Bank/Account"), "1");
    page->bankDrop->SetValue(1);
    Press(At("Column/Withdraw"));
    ASSERT_TRUE(StepUntil([&] { return Newest<WithdrawConfirmDialog>() != nullptr; }));
    // The scripted quote has a fee of 0.5, yet the fee and received rows stay hidden. The quote is
    // still asked for, with the record's id and its amount.
    EXPECT_FALSE(Newest<WithdrawConfirmDialog>()->FeeObj->activeSelf());
    EXPECT_FALSE(Newest<WithdrawConfirmDialog>()->receivedObj->activeSelf());
    EXPECT_EQ(SentField(Api::WithdrawFee, "money"), "2.5");
    EXPECT_EQ(SentField(Api::WithdrawFee, "UserGameRecordId"), "17");
}

TEST_F(WithdrawPagesTest, CoinTabChecksTheAddressForTheChosenChain) {
    WithdrawControl* page = Open(0, 2);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->coinPanel->activeSelf());
    EXPECT_FALSE(page->withdrawPanel->activeSelf());
    EXPECT_EQ(page->coinText->GetText(), "USDT");
    ASSERT_EQ(page->chainScrollView->itemCount(), 2);
    GameObject* trc = page->chainScrollView->GetShownItemByIndex(0);
    GameObject* erc = page->chainScrollView->GetShownItemByIndex(1);
    // A list view may give null for an item it isn't showing, so this is checked before the item
    // is used.
    ASSERT_NE(erc, nullptr);
    EXPECT_TRUE(trc->Find("Border")->activeSelf());
    EXPECT_FALSE(erc->Find("Border")->activeSelf());
    // Shows ActualAmount (9.25), not Amount (2.5).
    EXPECT_EQ(page->arriveNum->GetText(), "≈9.25 USDT");
    EXPECT_EQ(page->withdrawCoinDesc->GetText(), "Fee 1 USDT\nMin 5");

    Type(At("Column/Panels/Coin/AmountEntry/Box/Input"), "10");
    // The quote is fetched when editing ends, not on each change, so that event is fired by hand
    // after the text is set.
    page->withdrawInputFieldPage2->onEndEdit.Invoke("10");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SentField(Api::CoinFee2, "CoinAmount"), "10.0");
    // A coin and a chain are already chosen by default, so the address is the first thing found
    // missing.
    Press(At("Column/Withdraw"));
    EXPECT_EQ(ToastText(), "Please enter the wallet address");
    ClearDialogs();
    const std::string eth = "0x52908400098527886E0F7030069857D2E4169EE7";
    Type(At("Column/Panels/Coin/Address"), eth);  // an ETH address on the TRX chain
    Press(At("Column/Withdraw"));
    EXPECT_EQ(ToastText(), "This address isn't valid for the chosen network");
    ClearDialogs();
    // The typed address stays in the field when the chain changes. The same text that was refused
    // for TRX is then accepted for ETH.
    Press(erc);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(page->selectChain.ChainName, "ETH");
    EXPECT_TRUE(erc->Find("Border")->activeSelf());
    EXPECT_FALSE(trc->Find("Border")->activeSelf());
    // Shows that the refused presses sent nothing, and makes sure that the wait below can only be
    // met by the press that follows.
    EXPECT_TRUE(Sent(Api::WithdrawCoin).empty());
    // The coin tab sends straight away. Unlike the bank tab, there is no dialog to confirm in
    // between.
    Press(At("Column/Withdraw"));
    ASSERT_TRUE(StepUntil([&] { return !Sent(Api::WithdrawCoin).empty(); }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SentField(Api::WithdrawCoin, "WithdrawalCoinAddress"), eth);
    EXPECT_EQ(SentField(Api::WithdrawCoin, "ChainName"), "ETH");
    EXPECT_EQ(SentField(Api::WithdrawCoin, "CoinType"), "ERC20");
    EXPECT_EQ(SentField(Api::WithdrawCoin, "CoinAmount"), "10.0");
    EXPECT_EQ(ToastText(), "Coin withdrawal submitted");
    // Tab 1 is the coin records, where the bank withdrawal opened tab 0.
    EXPECT_EQ(records_, (std::vector<std::pair<int, int>>{{2, 1}}));
    EXPECT_FALSE(page_->activeSelf());
}

TEST_F(WithdrawPagesTest, LeavingThePageStopsItsRequests) {
    // The first visit must get no types. Otherwise typeDatas would already be filled, and the
    // empty list at the end would prove nothing.
    Answer(Api::WithdrawTypes, "[]");
    WithdrawControl* page = Open(0);
    ASSERT_NE(page, nullptr);
    Answer(Api::WithdrawTypes, std::string(kTypes));
    // The page is already active, so it has to go off first for the next activation to ask again.
    // If the late answer were still applied, typeDatas would hold two types and the bank panel
    // would show.
    page_->SetActive(false);
    page_->SetActive(true);
    page_->SetActive(false);  // the types asked for again, and the page gone before the answer
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(page->withdrawPanel->activeSelf());
    EXPECT_TRUE(page->typeDatas.empty());
}

TEST_F(WithdrawPagesTest, DepositAddressesShowPerChainAndCopy) {
    Answer(kCoinListDeposit, std::string(kCoins));
    const std::string address = "TJRabPrwbZy45sbavfcjinPJC18kjpRTv8";
    // The answer doesn't depend on the chain, so the chain asked for is checked in the request
    // instead.
    Answer(Api::GetTandleUserCoinAddress,
           R"({"WalletAddress":")" + address +
               R"(","Status":0,"RechargeDes":"Send USDT only||1 confirmation"})");
    GameObject* root = Resources::Instantiate("Prefer/Slot/钱包/CoinRecharge", canvasObject_);
    ASSERT_NE(root, nullptr);
    auto* deposit = root->GetComponent<CoinRechargePageSc>();
    root->SetActive(true);
    ASSERT_TRUE(Settle());
    // The prompt tab plus one tab for each of the two chains.
    ASSERT_EQ(deposit->tabLayout->childCount(), 3u);
    EXPECT_EQ(deposit->tabLayout->GetChild(0)->name(), "Coin-Unselect");
    EXPECT_EQ(TextOf(deposit->tabLayout->GetChild(0), "Label"), "Choose network");
    EXPECT_TRUE(deposit->unSelectPanel->activeSelf());
    Press(root->Find("Tabs/Coin-TRC20"));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(deposit->unSelectPanel->activeSelf());
    EXPECT_EQ(SentField(Api::GetTandleUserCoinAddress, "ChainName"), "TRX");
    EXPECT_EQ(TextOf(root, "Address/Caption/Text"), address);
    EXPECT_EQ(TextOf(root, "Address/Info"), "Send USDT only\n1 confirmation");
    // The QR code at the image's size, and it reads back as the address.
    const TexturePtr& qr = deposit->onSelectPanel->qrCodeImageView->texture;
    ASSERT_NE(qr, nullptr);
    EXPECT_EQ(qr->width(), 400);
    EXPECT_EQ(QrDecoder::Decode(*qr), address);
    Press(root->Find("Address/Copy"));
    EXPECT_EQ(platform_.clipboard.text, address);
    EXPECT_EQ(ToastText(), "Address copied");

    // A refused address: the server's message, and the panel still shows what came.
    ClearDialogs();
    // The status of -1 marks the refusal. Message is the text shown to the player.
    Answer(Api::GetTandleUserCoinAddress,
           R"({"WalletAddress":"","Status":-1,"Message":"Deposits are paused"})");
    Press(root->Find("Tabs/Coin-ERC20"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Message(), "Deposits are paused");
    EXPECT_TRUE(deposit->onSelectPanel->gameObject()->activeSelf());
    // An empty address gives no QR code, and the code of the chain shown before must not stay
    // behind.
    EXPECT_EQ(deposit->onSelectPanel->qrCodeImageView->texture, nullptr);

    // Cleared as the recharge page does when it hides: the next visit starts at the prompt.
    root->SetActive(false);
    deposit->ClearData();
    Frame();
    root->SetActive(true);
    ASSERT_TRUE(Settle());
    // The prompt tab is the checked one again, although ERC20 was the last one pressed.
    EXPECT_EQ(deposit->lastCheckedTabItem.Get(),
              deposit->tabLayout->GetChild(0)->GetComponent<CoinRechargeTabItem>());
    EXPECT_TRUE(deposit->unSelectPanel->activeSelf());
}

TEST_F(WithdrawPagesTest, DetailsPageShowsAWithdrawalAndFetchesADeposit) {
    GameObject* root = Resources::Instantiate("Prefer/Slot/钱包/InfoOfCoinPage", canvasObject_);
    ASSERT_NE(root, nullptr);
    auto* info = root->GetComponent<InfoOfCoinPage>();
    root->SetActive(true);
    WithdrawRecordResp record;
    record.StateDesc = "Paid";
    record.SubTimeSpan = 0;
    record.WalletAddress = "0xabc";
    // One digit more than is shown: the page cuts 1.239 to $1.23 where rounding would give $1.24.
    record.Fee = Decimal::Parse("1.239").value();
    record.Money = Decimal::Parse("20.50").value();
    // A record handed over is shown as it is, so one frame is enough below. The overload with a
    // type and an id, used further down, has GetData() fetch the entry from the server and needs
    // Settle().
    info->SetArgment(record);
    info->GetData();
    Frame();
    std::vector<std::string> values;
    for (const Ref<Text>& label : info->contentTextViews) values.push_back(label->GetText());
    // An ASSERT, because the lines below index up to 6. The time in values[2] isn't checked.
    ASSERT_EQ(values.size(), 7u);
    EXPECT_EQ(values[0], "Coin withdrawal");
    EXPECT_EQ(values[1], "Paid");
    EXPECT_EQ(values[3], "0xabc");
    EXPECT_EQ(values[4], "$1.23");
    EXPECT_EQ(values[5], "20.5 USDT");
    // The dollar value is the same figure as the coin amount, 20.5.
    EXPECT_EQ(values[6], "≈$20.5");
    EXPECT_EQ(info->tipsTextViews[3]->GetText(), "Withdrawal address");

    Answer(Api::GetVCTransferRecords,
           R"({"WalletAddress":"TX1","Fee":0,"Money":5,"StateMsg":"Credited","SubTimeSpan":1700000000000})");
    // The same page object is used again, so texts left from the withdrawal must be replaced,
    // including the caption of the address.
    info->SetArgment(1, 9);
    info->GetData();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SentField(Api::GetVCTransferRecords, "id"), "9");
    EXPECT_EQ(info->contentTextViews[0]->GetText(), "Coin deposit");
    EXPECT_EQ(info->contentTextViews[1]->GetText(), "Credited");
    EXPECT_EQ(info->tipsTextViews[3]->GetText(), "Deposit address");
}

TEST_F(WithdrawPagesTest, CancelAsksFirstAndReloadsWhateverTheAnswer) {
    GameObject* host = canvasObject_->AddChild("Records");
    Component* owner = host->AddComponent<LangHandler>();  // stands in for the records list
    // The callbacks hold this by reference, so the test has to wait for the reload before it
    // returns.
    int reloads = 0;
    // A refusal, to show that the list is reloaded even when the cancel fails and that the
    // server's message is shown.
    AnswerWithoutData(Api::CancelWithdraw, 500, "Already settled");
    CancelPendingWithdrawal(*owner, 31, [&] { ++reloads; });
    ASSERT_NE(Newest<CancelWithdrawDialog>(), nullptr);
    // Backing out of the dialog must send nothing. Settle() gives a wrongly sent request the time
    // to appear.
    Newest<CancelWithdrawDialog>()->OnCancel();
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Sent(Api::CancelWithdraw).empty());
    CancelPendingWithdrawal(*owner, 31, [&] { ++reloads; });
    // Newest is the dialog of the second call, not the one already dismissed.
    Newest<CancelWithdrawDialog>()->OnConfirm();
    ASSERT_TRUE(StepUntil([&] { return reloads == 1; }));
    EXPECT_EQ(SentField(Api::CancelWithdraw, "Id"), "31");
    EXPECT_EQ(ToastText(), "Already settled");
}

}  // namespace
}  // namespace ts::testwallet
