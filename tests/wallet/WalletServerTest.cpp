// The shop and the money recharge against the real game server on a loopback port, with an HTTP
// client in the browser's place: the order the page makes opens its checkout page, paying there
// credits the account once, and the pages show the new balance when the player comes back; a
// withdrawal made on the withdraw page reserves its money and a cancel returns it once.

#include <httplib.h>

#include <chrono>
#include <thread>

#include "core/LangHandler.h"
#include "core/Utils.h"
#include "engine/graphics/Text.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Dropdown.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/LoopListView.h"
#include "engine/widgets/layout/LayoutSystem.h"
#include "net/ApiCalls.h"
#include "net/HttpRestful.h"
#include "records/Api.h"
#include "records/account.h"
#include "tests/server/TestServer.h"
#include "tests/uikit/UiKitFixture.h"
#include "wallet/PayMoneyDialog.h"
#include "wallet/RechargePages.h"
#include "wallet/RecordPages.h"
#include "wallet/ShopItems.h"
#include "wallet/ShopPages.h"
#include "wallet/WalletRegistration.h"
#include "wallet/WithdrawPages.h"

namespace ts::testwallet {
namespace {

using server::testing::LocalSecrets;
using server::testing::TestServer;

// Each test gets its own server and a client configured to reach it. A test signs up a new
// account, drives the real pages, pays at the address the game tried to open, and then compares
// what the pages show with what the server reports.
class WalletServerTest : public testuikit::UiKitTest {
protected:
    // server_ is already constructed when this body runs, because members are initialized before
    // it, so its port can go into the settings.
    WalletServerTest() {
        // The component registry is global while the fixture is built anew for each test; the
        // static local makes the registration happen once per process.
        static const bool once = [] {
            RegisterWalletComponents(ComponentRegistry::Global());
            return true;
        }();
        (void)once;
        LayoutSystem::Install(engine_);
        const LocalSecrets& secrets = LocalSecrets::Get();
        // The client gets the server's port, the authority that signed its certificate and the
        // same signing secret and iv, so that both ends agree on every request.
        const std::string toml =
            "[server]\nrelease_url = \"https://localhost:" + std::to_string(server_.Port()) +
            "\"\nca_bundle = \"" + secrets.Ca() + "\"\n[signing]\nsecret = \"" + secrets.secret +
            "\"\niv = \"" + secrets.iv + "\"\n[debug]\nmode = false\n";
        // The environment passed in is an empty map, so variables set on the machine are not
        // handed to the parser.
        Utils::SetBuildSettings(Settings::Parse(toml, "it.toml", Environment::FromMap({})).value());
    }
    // The settings are static and would otherwise carry this server's port into the next test.
    ~WalletServerTest() override { Utils::SetBuildSettings({}); }

    // Runs frames until three in a row end with no request running, because a reply may start
    // another request a frame later. Running counts of 0, 0, 1, 0, 0, 0 make quiet 1, 2, 0, 1, 2,
    // 3, so it returns after the sixth frame. After 20 seconds it gives up and returns false.
    bool Settle() {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int quiet = 0; quiet < 3;) {
            if (std::chrono::steady_clock::now() > limit) return false;
            Frame();
            quiet = HttpRestful::Instance().RunningCount() == 0 ? quiet + 1 : 0;
            // Sleeps only while a request is running, which gives the server's threads time to
            // answer.
            if (quiet == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Turns a callback request into a plain return value. A refused request and one that never
    // answered both come back as nullopt.
    template <typename T>
    std::optional<T> Call(std::string_view path, const auto& request) {
        // The outer optional tells whether the callback ran, the inner one whether the request
        // succeeded.
        std::optional<std::optional<T>> outcome;
        // The callback writes to a local by reference, so the requests have to finish in the
        // Settle below before this function returns.
        Api::Post<T>(path, request, [&](bool isOk, std::string, T result) {
            outcome.emplace(isOk ? std::optional<T>(std::move(result)) : std::nullopt);
        });
        EXPECT_TRUE(Settle()) << path;
        return outcome ? *outcome : std::nullopt;
    }
    // The order matters: the picture is fetched first because registration sends its code, and the
    // login is saved last so that later requests go out as this user. A failed ASSERT leaves only
    // this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void SignUp(const std::string& mail) {
        bool pictured = false;
        Api::GetTexture(Api::GetTextureVerfCode() + "?Authorization=" +
                            HttpRestful::Authorization(std::nullopt) + "&imei=" + UserUtils::GetIMEI(),
                        [&](bool, std::optional<TextureBytes>) { pictured = true; });
        ASSERT_TRUE(Settle());
        ASSERT_TRUE(pictured);
        RegisterReq registration;
        registration.UserName = mail;
        registration.RegisterType = "Email";
        registration.PassWord = "secret-1";
        // The test server's picture code is a known constant, so the picture itself is never read.
        registration.Code = std::string(TestServer::kPictureCode);
        ASSERT_TRUE(Call<LoginResultBean>(Api::Registere, registration));
        LoginReq login;
        login.Account = mail;
        login.Password = "secret-1";
        login.AccountType = "Email";
        std::optional<LoginResultBean> user = Call<LoginResultBean>(Api::Login, login);
        ASSERT_TRUE(user);
        UserUtils::SaveLoginInfo(*user);
    }
    // Asks the server each time and does not use the balance kept in UserUtils. On failure it
    // records the error and returns an empty bean, so the caller's comparison still runs.
    DiamondBalanceResultBean Balance() {
        std::optional<DiamondBalanceResultBean> balance =
            Call<DiamondBalanceResultBean>(Api::GetDiamondBalance, BaseReq{});
        EXPECT_TRUE(balance);
        return balance.value_or(DiamondBalanceResultBean{});
    }
    // The browser: fetches the checkout page at `address` and presses its Pay button.
    void PayInTheBrowser(const std::string& address) {
        const size_t at = address.find("/pay/");
        ASSERT_NE(at, std::string::npos) << address;
        // Only the path is kept, as the client below already has host and port: an address ending
        // in /pay/abc gives /pay/abc, and the button posts to /pay/abc/pay.
        const std::string page = address.substr(at);
        httplib::SSLClient browser("localhost", server_.Port());
        browser.set_ca_cert_path(LocalSecrets::Get().Ca().c_str());
        // The certificate is checked against the test authority, so a wrong certificate fails the
        // first request.
        browser.enable_server_certificate_verification(true);
        browser.set_connection_timeout(5, 0);
        browser.set_read_timeout(30, 0);
        // With redirects followed, the status checked after a press is that of the page finally
        // shown.
        browser.set_follow_location(true);
        auto shown = browser.Get(page);
        ASSERT_TRUE(shown);
        ASSERT_EQ(shown->status, 200);
        for (int press = 0; press < 2; ++press) {  // a second press credits nothing more
            auto paid = browser.Post(page + "/pay", "confirm=1", "application/x-www-form-urlencoded");
            ASSERT_TRUE(paid);
            EXPECT_EQ(paid->status, 200);
        }
    }
    // A missing object fails the check here and is not dereferenced, but the test that called goes
    // on after it.
    static void Press(GameObject* o) {
        ASSERT_NE(o, nullptr);
        o->GetComponent<Button>()->Press();
    }

    TestServer server_;
};

TEST_F(WalletServerTest, APackageBoughtInTheBrowserShowsOnTheShopPageOnce) {
    ASSERT_NO_FATAL_FAILURE(SignUp("shop-buyer@example.com"));
    // Later checks compare with this figure and not with zero, so they hold whatever a new account
    // starts with.
    const std::int64_t before = Balance().DiamondBalance;
    ShopPopUp* shop = ShopPopUp::Show(nullptr, "DialogCanvas");
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(Settle());
    ASSERT_FALSE(shop->shopLt.empty());
    // A copy, because the expected credit is worked out from it long after the popup was used. It
    // is the first package, the same one as child 0 pressed below.
    const ShopDiamondBean package = shop->shopLt[0];
    Press(shop->selectShopGoodsLayout->GetChild(0));
    ASSERT_TRUE(Settle());
    PayMoneyDialog* pay = nullptr;
    for (size_t i = 0; i < dialogHost_->childCount() && !pay; ++i)
        pay = dialogHost_->GetChild(i)->GetComponentInChildren<PayMoneyDialog>();
    ASSERT_NE(pay, nullptr);
    Press(pay->sv->GetShownItemByIndex(0));
    pay->PayNow();
    ASSERT_TRUE(Settle());
    // The platform's browser only records addresses. Exactly one means that one press of pay made
    // one checkout.
    ASSERT_EQ(platform_.browser.opened.size(), 1u);
    ASSERT_NO_FATAL_FAILURE(PayInTheBrowser(platform_.browser.opened[0]));

    // Back in the game, the shop page shows the diamonds bought.
    GameObject* main = Resources::Instantiate("Prefer/Slot/商城/ShopMainPage", canvasObject_);
    main->SetActive(true);
    main->GetComponent<ShopMainPage>()->OpenShopPage();
    ASSERT_TRUE(Settle());
    // The credit is the package plus its gift: 500 with a gift of 50 would give 550.
    const std::int64_t credited =
        (package.DiamondAmount + package.GiftDiamondAmount).value().ToInt64().value();
    // The checkout was pressed twice by now, so a double credit would show here as before + 2 *
    // credited. The next check asks the server itself.
    EXPECT_EQ(main->GetComponentInChildren<ShopDiamond>()->UserDiamText->GetText(),
              std::to_string(before + credited));
    EXPECT_EQ(Balance().DiamondBalance, before + credited);

    // The shop's records show the purchase and its diamonds, as the server's ledger has them.
    main->GetComponent<ShopMainPage>()->OpenPurchHistoryPage();
    ASSERT_TRUE(Settle());
    auto* history = main->GetComponentInChildren<PurchHistory>();
    ASSERT_NE(history, nullptr);
    // A single row also shows that the second press did not add a purchase.
    ASSERT_EQ(history->datas().size(), 1u);
    EXPECT_EQ(history->datas()[0].Status, kPurchasePaid);
    main->GetComponent<ShopMainPage>()->OpenDiamondRecordPage();
    ASSERT_TRUE(Settle());
    auto* records = main->GetComponentInChildren<DiamondRecord>();
    ASSERT_NE(records, nullptr);
    // Only rows of received diamonds dated at or after the order count, so earlier gifts to the
    // account stay out, and a credit split over several rows is added up. A float holds whole
    // numbers exactly up to 16777216.
    float received = 0;
    for (const DiamondRecordData& row : records->datas())
        if (row.Action == kDiamondsReceived && row.CreateTimeSpan >= history->datas()[0].CreateTimestamp)
            received += row.ChangeAmount;
    EXPECT_EQ(received, static_cast<float>(credited)) << "the purchase's credits, newest first";
}

// Types an amount worth ten dollars in the selected country's currency, pays it in the browser and
// expects the dollar balance to rise by exactly ten.
TEST_F(WalletServerTest, AMoneyRechargePaidInTheBrowserIsCreditedInDollars) {
    ASSERT_NO_FATAL_FAILURE(SignUp("recharger@example.com"));
    const Decimal before = Balance().Balance;
    GameObject* page = Resources::Instantiate("Prefer/Slot/钱包/RechargePage", canvasObject_);
    page->SetActive(true);
    ASSERT_TRUE(Settle());
    auto* money = page->GetComponentInChildren<AmountRechargePageSc>();
    ASSERT_NE(money->lastSelectCountry.Get(), nullptr);
    ASSERT_FALSE(money->ltItem.empty());
    const std::string code = money->lastSelectCountry->GetData().CountryCode;
    Press(money->selectPayTypeLayout->GetChild(0));
    // The estimate follows the server's rate for the country.
    const Decimal rate = money->proptData.value().UsdRate;
    // The rate is local currency per dollar: at 80 the amount typed is 800, which the page has to
    // show as about 10 dollars.
    const Decimal amount = (rate * Decimal(10)).value();
    money->rechargeAmountInput->SetText(amount.ToString());
    // The estimate is read from the label after one frame, with no wait for requests.
    Frame();
    EXPECT_EQ(money->usdtAmountTextView->GetText(), "≈$10") << code;
    money->PayNow();
    ASSERT_TRUE(Settle());
    ASSERT_EQ(platform_.browser.opened.size(), 1u);
    ASSERT_NO_FATAL_FAILURE(PayInTheBrowser(platform_.browser.opened[0]));
    EXPECT_EQ(Balance().Balance, (before + Decimal(10)).value());
}

// A withdrawal from the balance through the withdraw page takes the money at once; cancelling the
// pending withdrawal from its record returns it, and a second cancel returns nothing more.
TEST_F(WalletServerTest, AWithdrawalReservesTheMoneyAndACancelReturnsItOnce) {
    ASSERT_NO_FATAL_FAILURE(SignUp("withdrawer@example.com"));
    // Ten dollars topped up in the browser first.
    GameObject* recharge = Resources::Instantiate("Prefer/Slot/钱包/RechargePage", canvasObject_);
    recharge->SetActive(true);
    ASSERT_TRUE(Settle());
    auto* money = recharge->GetComponentInChildren<AmountRechargePageSc>();
    ASSERT_FALSE(money->ltItem.empty());
    Press(money->selectPayTypeLayout->GetChild(0));
    // As in the recharge test, ten times the rate is typed so that ten dollars are credited.
    money->rechargeAmountInput->SetText((money->proptData.value().UsdRate * Decimal(10)).value().ToString());
    money->PayNow();
    ASSERT_TRUE(Settle());
    ASSERT_EQ(platform_.browser.opened.size(), 1u);
    ASSERT_NO_FATAL_FAILURE(PayInTheBrowser(platform_.browser.opened[0]));
    recharge->SetActive(false);
    // Every later balance is measured against this figure, taken after the payment was credited.
    const Decimal funded = Balance().Balance;
    ASSERT_GE(funded, Decimal(10));

    GameObject* root = Resources::Instantiate("Prefer/Slot/钱包/WithdrawPage", canvasObject_);
    auto* page = root->GetComponent<WithdrawControl>();
    page->SetArgument(0, 1);
    root->SetActive(true);
    ASSERT_TRUE(Settle());
    // Typing makes sense only if the bank panel is open and a withdrawal type is already selected;
    // an id of 0 means none is.
    ASSERT_TRUE(page->withdrawPanel->activeSelf());
    ASSERT_NE(page->selectType.WithdrawBaseTypeId, 0);
    page->withdrawMoneyInputField->SetText("4");
    page->nameInput->SetText("Mia Souza");
    page->accountInput->SetText("00123456");
    // Which of these fields is shown varies, so the one that is active gets filled.
    if (page->ISFCInput->gameObject()->activeSelf())
        page->ISFCInput->SetText("SBIN0001234");
    else if (page->bankDrop->gameObject()->activeSelf())
        page->bankDrop->SetValue(1);
    page->Withdraw();
    ASSERT_TRUE(Settle());
    WithdrawConfirmDialog* confirm = nullptr;
    for (size_t i = 0; i < dialogHost_->childCount() && !confirm; ++i)
        confirm = dialogHost_->GetChild(i)->GetComponentInChildren<WithdrawConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->amount->GetText(), "$4");
    EXPECT_EQ(confirm->FeeText->GetText(), "$0.2");  // 5 % of the amount
    confirm->OnConfirm();
    // Settle alone could see its three quiet frames during the animation and return too early.
    for (int i = 0; i < 60; ++i) Frame();  // past the close animation
    ASSERT_TRUE(Settle());
    // The balance falls by 4 and not by 4.2, so the fee comes out of the amount withdrawn and is
    // not added to it.
    EXPECT_EQ(Balance().Balance, (funded - Decimal(4)).value());

    WithdrawRecordReq list;
    list.Widthtype = kWithdrawalList;
    list.Type = kWithdrawalsBank;
    std::optional<BasePageBean<WithdrawRecordResp>> records =
        Call<BasePageBean<WithdrawRecordResp>>(Api::WithdrawRecord, list);
    ASSERT_TRUE(records);
    // The account is new, so its only bank withdrawal is the one just made.
    ASSERT_EQ(records->Items.size(), 1u);
    const WithdrawRecordResp pending = records->Items[0];
    EXPECT_EQ(pending.State, kBankWithdrawPending);
    EXPECT_EQ(pending.Money, Decimal(4));

    Component* recordsList =
        canvasObject_->AddChild("Records")->AddComponent<LangHandler>();  // the list's stand-in
    int reloads = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {  // the second cancel finds nothing to return
        CancelPendingWithdrawal(*recordsList, pending.Id, [&] { ++reloads; });
        CancelWithdrawDialog* cancel = nullptr;
        // Runs from the last child to the first, so the dialog just opened is found even if the
        // one from the first attempt is still there. With no children the body never runs.
        for (size_t i = dialogHost_->childCount(); i-- > 0 && !cancel;)
            cancel = dialogHost_->GetChild(i)->GetComponentInChildren<CancelWithdrawDialog>();
        ASSERT_NE(cancel, nullptr);
        cancel->OnConfirm();
        for (int i = 0; i < 60; ++i) Frame();
        ASSERT_TRUE(Settle());
        // The list is reloaded after the second cancel too, although that one returns no money, so
        // the count goes to 1 and then 2.
        EXPECT_EQ(reloads, attempt + 1);
        // Both times the balance equals the funded amount; a second refund would make it 4 higher.
        EXPECT_EQ(Balance().Balance, funded);
    }
}

}  // namespace
}  // namespace ts::testwallet
