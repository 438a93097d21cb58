// Pictures of the shop page, the pay dialog over it, the money recharge page, the withdraw and coin
// pages, the wallet overview and the shop's record pages, in English and Chinese, on a phone (9:16)
// and a landscape (16:9) screen, and in English on a tablet (3:4) and tall phones (9:19.5, 9:21),
// drawn headless with the player's pixels into <build>/screenshots/wallet/<page>_<language>_<shape>.png
// for people to look at.

#include <filesystem>
#include <tuple>

#include "WalletFixture.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "wallet/CoinPages.h"
#include "wallet/PayMoneyDialog.h"
#include "wallet/RechargePages.h"
#include "wallet/ShopPages.h"
#include "wallet/WalletPages.h"
#include "wallet/WithdrawPages.h"

namespace ts::testwallet {
namespace {

// The name goes into both the test name and the picture's file name. GoogleTest allows only
// letters, digits and underscores in a test name, so 19.5 is written "19_5".
struct Shape {
    const char* name;
    int width, height;
};
// The long side is 960 pixels throughout and the short side follows from the ratio. The tall
// phones are rounded up: 960 * 9 / 19.5 is about 443.1 and gives 444, and 960 * 9 / 21 is about
// 411.4 and gives 412.
constexpr Shape kPhone{"9x16", 540, 960}, kLandscape{"16x9", 960, 540}, kTablet{"3x4", 720, 960},
    kTall{"9x19_5", 444, 960}, kTallest{"9x21", 412, 960};

// The parameter pairs a language code with a screen shape. The test bodies queue server answers,
// open a page from its prefab, wait with Settle and then call Shoot; they hide one page before
// opening the next so that no picture shows two.
class WalletScreenshotTest : public WalletTest,
                             public ::testing::WithParamInterface<std::tuple<const char*, Shape>> {
protected:
    // GoogleTest sets the parameter before it builds the fixture, so GetParam works even in the
    // base initializer. The base gets the same width and height as the renderer below, which keeps
    // layout and pixels in step.
    WalletScreenshotTest()
        : WalletTest({float(std::get<1>(GetParam()).width), float(std::get<1>(GetParam()).height)}) {
        const Shape shape = std::get<1>(GetParam());
        renderer_ = std::move(Renderer::CreateSoftware(shape.width, shape.height)).value();
        // The render system gets a plain pointer; renderer_ keeps ownership, and Shoot reads the
        // pixels back through it.
        RenderSystem::Install(engine_).SetRenderer(renderer_.get());
        // As in the main scene: the dialogs' host is a canvas of its own that expands.
        GameObject* host = scene_.CreateGameObject("DialogCanvasRoot");
        auto* canvas = host->AddComponent<Canvas>();
        canvas->screenMatchMode = ScreenMatchMode::Expand;
        canvas->sortingOrder = 800;
        host->AddComponent<GraphicRaycaster>();
        // Dialogs shown under dialogHost_ are now scaled by this canvas and not by the one that
        // holds the pages.
        dialogHost_->SetParent(host, KeepWorld::No);
    }

    // Writes the frame; it must differ from a blank one over a good part of the screen.
    void Shoot(const std::string& name) {
        for (int i = 0; i < 40; ++i) Frame();  // past every open animation and slide
        const auto [language, shape] = GetParam();
        TexturePtr frame = std::move(renderer_->ReadPixels()).value();
        // The file name keeps the full language code, unlike the test name: the shop page on a
        // phone becomes ShopPage_en-GB_9x16.png.
        const auto folder = std::filesystem::path(TILESTACK_BUILD_DIR) / "screenshots" / "wallet";
        std::filesystem::create_directories(folder);
        // A failed save leaves only this function and skips the pixel check; the calling test goes
        // on to its next picture.
        ASSERT_TRUE(SavePng(*frame, folder / (name + "_" + language + "_" + shape.name + ".png")));
        int distinct = 0, all = 0;
        // The top left pixel is taken as the background that the other samples are compared with.
        const auto first = frame->PixelAt(0, 0);
        // Every third pixel in both directions is sampled. At 540x960 that is 180 * 320 = 57600
        // samples, so more than 14400 must differ from the corner. A frame of one colour counts 0
        // and fails.
        for (int y = 0; y < shape.height; y += 3)
            for (int x = 0; x < shape.width; x += 3, ++all) distinct += frame->PixelAt(x, y) == first ? 0 : 1;
        EXPECT_GT(distinct, all / 4) << name << " draws too little";
    }

    // Owns the renderer whose plain pointer the render system holds, so it must not be replaced or
    // reset while frames are still being drawn.
    std::unique_ptr<Renderer> renderer_;
};

// Goes from the shop to the pay dialog opened by its first package, then clears both away and
// draws the money recharge page with a method chosen and an amount typed.
TEST_P(WalletScreenshotTest, ShopPayDialogAndRecharge) {
    const bool chinese = std::string(std::get<0>(GetParam())) == "zh-CN";
    manager_->ChangeLanguage(std::get<0>(GetParam()));
    // Only the Chinese cases set this answer. At its rate of 80 to the dollar, the 4000 typed on
    // the recharge page comes to 50 dollars.
    if (chinese) Answer(Api::GetPromptMsg, R"({"UsdRate":80,"PromptMsg":"请在15分钟内完成支付。"})");
    DiamondBalanceResultBean balance;
    balance.DiamondBalance = 120;
    balance.Balance = Decimal::Parse("35.50").value();
    // This is static state that outlives the test, so it is reset below once the shop pictures are
    // taken; otherwise the recharge page and later tests would start with this balance.
    UserUtils::diamondBalanceResultData = balance;

    GameObject* main = Resources::Instantiate("Prefer/Slot/商城/ShopMainPage", canvasObject_);
    ASSERT_NE(main, nullptr);
    main->SetActive(true);
    main->GetComponent<ShopMainPage>()->OpenShopPage();
    ASSERT_TRUE(Settle());
    Shoot("ShopPage");

    auto* shop = main->GetComponentInChildren<ShopDiamond>();
    // The press opens the pay dialog for the first package. Settle has to run before the dialog is
    // looked up and drawn.
    Press(shop->selectShopGoodsLayout->GetChild(0));
    ASSERT_TRUE(Settle());
    PayMoneyDialog* pay = Newest<PayMoneyDialog>();
    ASSERT_NE(pay, nullptr);
    // Indexes start at 0, so this picks the second payment method, and the picture shows a choice
    // made by a press.
    Press(pay->sv->GetShownItemByIndex(1));
    Shoot("PayDialog");
    // Hiding the dialog first keeps it out of the next picture, whenever Destroy takes effect.
    pay->gameObject()->SetActive(false);
    Destroy(pay->gameObject());
    main->SetActive(false);
    UserUtils::diamondBalanceResultData.reset();

    GameObject* recharge = Resources::Instantiate("Prefer/Slot/钱包/RechargePage", canvasObject_);
    ASSERT_NE(recharge, nullptr);
    recharge->SetActive(true);
    ASSERT_TRUE(Settle());
    auto* money = recharge->GetComponentInChildren<AmountRechargePageSc>();
    // The method is found by its object name, not its position, so the order of the methods in the
    // answer does not matter.
    Press(money->selectPayTypeLayout->Find("PayType-Card"));
    money->rechargeAmountInput->SetText("4000");
    Shoot("RechargePage");
}

// Draws the wallet overview and its two record pages, then the shop's two record pages. Each
// answer is set before the page that asks for it opens, since a page opened earlier would load
// without it.
TEST_P(WalletScreenshotTest, WalletAndRecords) {
    manager_->ChangeLanguage(std::get<0>(GetParam()));
    const bool chinese = std::string(std::get<0>(GetParam())) == "zh-CN";
    // These texts are spliced into the JSON below as they are, so a new text must not hold a quote
    // or a backslash.
    const std::string reward = chinese ? "闯关奖励" : "Level reward",
                      entry = chinese ? "闯关门票" : "Level entry";
    // Five of twelve entries on page 1 of 2, so the list looks like one that goes on. Amounts of
    // both signs, whole and fractional, show how each is formatted, and the times fall from row to
    // row.
    Answer(
        Api::TandleUserTransactionInfo,
        R"({"Balance":35.5,"TandleTransactionDto":{"PageIndex":1,"PageSize":10,"TotalPage":2,"TotalCount":12,"Items":[)"
        R"({"ActionMessage":")" +
            reward +
            R"(","ChangeMoney":3,"CreateTimestamp":1766650000000},)"
            R"({"ActionMessage":")" +
            entry +
            R"(","ChangeMoney":-1.5,"CreateTimestamp":1766649000000},)"
            R"({"ActionMessage":")" +
            reward +
            R"(","ChangeMoney":12.25,"CreateTimestamp":1766640000000},)"
            R"({"ActionMessage":")" +
            entry +
            R"(","ChangeMoney":-2,"CreateTimestamp":1766630000000},)"
            R"({"ActionMessage":")" +
            reward + R"(","ChangeMoney":0.5,"CreateTimestamp":1766620000000}]}})");
    GameObject* wallet = Resources::Instantiate("Prefer/Slot/钱包/WalletMainPage", canvasObject_);
    ASSERT_NE(wallet, nullptr);
    wallet->SetActive(true);
    wallet->GetComponent<WalletMainPage>()->OpenWalletPage();
    ASSERT_TRUE(Settle());
    Shoot("WalletPage");
    const std::string pending = chinese ? "处理中" : "Pending", paid = chinese ? "已到账" : "Paid out";
    // One withdrawal in state 2 and one in state 4, so both looks of a row are in the picture.
    // StateDesc carries the text in the chosen language and has to agree with the state number.
    Answer(Api::WithdrawRecord, R"({"PageIndex":1,"PageSize":10,"TotalPage":1,"TotalCount":2,"Items":[)"
                                R"({"Id":7,"State":2,"StateDesc":")" +
                                    pending +
                                    R"(","Money":12.5,"SubTimeSpan":1766650000000},)"
                                    R"({"Id":6,"State":4,"StateDesc":")" +
                                    paid + R"(","Money":30,"SubTimeSpan":1766550000000}]})");
    wallet->GetComponent<WalletMainPage>()->OpenWithdrawRecordsPage(0, 0);
    ASSERT_TRUE(Settle());
    Shoot("WithdrawRecords");
    const std::string done = chinese ? "充值成功" : "Recharge paid";
    // Money and CurrencyAmount differ on purpose: the first is a number, the second a string with
    // its own currency symbol, and the two rows use different symbols.
    Answer(Api::GetTopUpRecord, R"({"PageIndex":1,"PageSize":10,"TotalPage":1,"TotalCount":2,"Items":[)"
                                R"({"ID":3,"Money":12.5,"SubTimeSpan":1766650000000,"TopUpRecharge":")" +
                                    done +
                                    R"(","CurrencyAmount":"1000.00","CurrencySymbol":"₹"},)"
                                    R"({"ID":2,"Money":5,"SubTimeSpan":1766550000000,"TopUpRecharge":")" +
                                    done + R"(","CurrencyAmount":"25.50","CurrencySymbol":"R$"}]})");
    wallet->GetComponent<WalletMainPage>()->OpenRechargeRecordPage(0);
    ASSERT_TRUE(Settle());
    Shoot("RechargeRecords");
    // The shop page goes on the same canvas, so the wallet has to be hidden first.
    wallet->SetActive(false);

    const std::string prop = chinese ? "使用道具" : "Prop used",
                      daily = chinese ? "每日钻石" : "Daily diamonds";
    // ChangeAmount is positive in every row, also where diamonds were spent, so only Action tells
    // the direction: 1 for the props used and 2 for the daily gift.
    Answer(Api::GetPageList, R"({"PageIndex":1,"PageSize":10,"TotalPage":1,"TotalCount":3,"Items":[)"
                             R"({"Title":")" +
                                 prop +
                                 R"(","Action":1,"ChangeAmount":30,"CreateTimeSpan":1766650000000},)"
                                 R"({"Title":")" +
                                 daily +
                                 R"(","Action":2,"ChangeAmount":50,"CreateTimeSpan":1766600000000},)"
                                 R"({"Title":")" +
                                 prop +
                                 R"(","Action":1,"ChangeAmount":10,"CreateTimeSpan":1766500000000}]})");
    // The three orders have the statuses 1, 2 and 0, so the history picture shows a row of each.
    Answer(
        Api::GetUserDiamondOrderByPage,
        R"({"PageIndex":1,"PageSize":10,"TotalPage":1,"TotalCount":3,"Items":[)"
        R"({"DiamondAmount":550,"CreateTimestamp":1766650000000,"OrdeCurrencyAmount":3.99,"Status":1,"CurrencySymbol":"£"},)"
        R"({"DiamondAmount":1200,"CreateTimestamp":1766600000000,"OrdeCurrencyAmount":7.99,"Status":2,"CurrencySymbol":"£"},)"
        R"({"DiamondAmount":100,"CreateTimestamp":1766500000000,"OrdeCurrencyAmount":0.99,"Status":0,"CurrencySymbol":"£"}]})");
    GameObject* main = Resources::Instantiate("Prefer/Slot/商城/ShopMainPage", canvasObject_);
    ASSERT_NE(main, nullptr);
    main->SetActive(true);
    main->GetComponent<ShopMainPage>()->OpenDiamondRecordPage();
    ASSERT_TRUE(Settle());
    Shoot("DiamondRecords");
    // The same shop page switches from one record list to the other, so no second prefab is
    // needed.
    main->GetComponent<ShopMainPage>()->OpenPurchHistoryPage();
    ASSERT_TRUE(Settle());
    Shoot("PurchaseHistory");
}

// Seven parameters with two tests each make 14 cases. Chinese is drawn only on the phone and
// landscape shapes.
INSTANTIATE_TEST_SUITE_P(LanguagesAndShapes, WalletScreenshotTest,
                         ::testing::Values(std::make_tuple("en-GB", kPhone), std::make_tuple("zh-CN", kPhone),
                                           std::make_tuple("en-GB", kLandscape),
                                           std::make_tuple("zh-CN", kLandscape),
                                           std::make_tuple("en-GB", kTablet), std::make_tuple("en-GB", kTall),
                                           std::make_tuple("en-GB", kTallest)),
                         [](const auto& info) {
                             // The hyphen in a language code is not allowed in a test name, so
                             // only the first two letters are used: zh-CN on a phone becomes
                             // "zh_9x16". Two languages that begin with the same letters would
                             // clash on one shape.
                             return std::string(std::get<0>(info.param)).substr(0, 2) + "_" +
                                    std::get<1>(info.param).name;
                         });

// The withdraw page's two tabs, its confirmation and cancel dialogs, the coin deposit and the coin
// transfer details, also on a tablet (3:4) and a tall phone (9:21).
class WithdrawScreenshotTest : public WalletScreenshotTest {};

// The class of its own gives this test its own parameter list; as a test of the base class it
// would run with the seven parameters above. The answers for all its pages are set first, and the
// figures in them agree with each other and with the amount typed below.
TEST_P(WithdrawScreenshotTest, WithdrawDepositAndDetails) {
    const bool chinese = std::string(std::get<0>(GetParam())) == "zh-CN";
    manager_->ChangeLanguage(std::get<0>(GetParam()));
    Answer(
        Api::WithdrawTypes,
        chinese
            ? R"([{"WithdrawBaseTypeId":1,"WithdrawTypeName":"银行卡","IsEnabled":true,"CountryCode":"BR"},
        {"WithdrawBaseTypeId":5,"WithdrawTypeName":"PIX","IsEnabled":true,"CountryCode":"BR"},{"WithdrawBaseTypeId":3,"IsEnabled":true}])"
            : R"([{"WithdrawBaseTypeId":1,"WithdrawTypeName":"Bank card","IsEnabled":true,"CountryCode":"BR"},
        {"WithdrawBaseTypeId":5,"WithdrawTypeName":"PIX","IsEnabled":true,"CountryCode":"BR"},{"WithdrawBaseTypeId":3,"IsEnabled":true}])");
    Answer(
        Api::WithdrawInfo,
        chinese
            ? R"({"Balance":35.50,"UsdRate":5.2,"WithdrawlRemark":"每天可提现一次||24小时内到账"})"
            : R"({"Balance":35.50,"UsdRate":5.2,"WithdrawlRemark":"One withdrawal a day||Arrives within 24 hours"})");
    // BankID 42 is the Id of the same bank in the bank list answered next; change the two
    // together.
    Answer(
        Api::MyBankInfo,
        R"({"IsBindBankCard":1,"IsAllowEdit":true,"BankName":"Caixa","BankID":42,"AccountName":"Mia Souza","AccountNumber":"0012-3456-7"})");
    Answer(
        Api::BankList,
        R"([{"BankName":"Itaú","BankCode":"ITAU","Id":41},{"BankName":"Caixa","BankCode":"CEF","Id":42}])");
    // Worked out for the 20 typed below: 20 * 0.05 = 1 as the fee, which leaves 19 to be received.
    Answer(Api::WithdrawFee, R"({"money":20,"fee":1,"Ratiofee":0.05,"AmountReceived":19})");
    // The same coin list answers both query types. The chain tab pressed on the deposit page is
    // named after a CoinType in it, so renaming TRC20 here breaks that lookup.
    const std::string coins = R"({"CoinList":[{"CoinName":"USDT","CoinIconUrl":"","Items":[
        {"ChainName":"TRX","CoinType":"TRC20"},{"ChainName":"ETH","CoinType":"ERC20"},{"ChainName":"BTC","CoinType":"BTC"}]}]})";
    Answer(std::string(Api::CoinCain) + "?type=2", coins);
    Answer(std::string(Api::CoinCain) + "?type=1", coins);
    Answer(
        Api::CoinFee2,
        chinese
            ? R"({"Amount":20,"ActualAmount":19,"CoinWithdrawTips":"手续费 1 USDT||最低提现 5 USDT"})"
            : R"({"Amount":20,"ActualAmount":19,"CoinWithdrawTips":"Network fee 1 USDT||Minimum 5 USDT"})");
    Answer(
        Api::GetTandleUserCoinAddress,
        chinese
            ? R"({"WalletAddress":"TJRabPrwbZy45sbavfcjinPJC18kjpRTv8","RechargeDes":"仅支持 TRC20 网络的 USDT||1 次确认后到账"})"
            : R"({"WalletAddress":"TJRabPrwbZy45sbavfcjinPJC18kjpRTv8","RechargeDes":"Send only USDT on TRC20||Credited after 1 confirmation"})");

    GameObject* page = Resources::Instantiate("Prefer/Slot/钱包/WithdrawPage", canvasObject_);
    ASSERT_NE(page, nullptr);
    auto* withdraw = page->GetComponent<WithdrawControl>();
    // The arguments are set while the page is still inactive, so they are in place when it is
    // switched on.
    withdraw->SetArgument(0, 1);
    page->SetActive(true);
    ASSERT_TRUE(Settle());
    withdraw->withdrawMoneyInputField->SetText("20");
    Shoot("WithdrawBank");
    Press(page->Find("Column/Withdraw"));
    ASSERT_TRUE(Settle());
    auto* confirm = Newest<WithdrawConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    Shoot("WithdrawConfirmDialog");
    confirm->gameObject()->SetActive(false);
    Destroy(confirm->gameObject());

    // The fields filled next belong to the second tab, so the switch and its requests have to
    // finish first.
    withdraw->SwitchTab(2);
    ASSERT_TRUE(Settle());
    withdraw->withdrawInputFieldPage2->SetText("20");
    withdraw->addressInput->SetText("TJRabPrwbZy45sbavfcjinPJC18kjpRTv8");
    Shoot("WithdrawCoin");
    CancelWithdrawDialog::Show(nullptr, "DialogCanvas");  // over a page, as the records list shows it
    Shoot("CancelWithdrawDialog");
    auto* cancel = Newest<CancelWithdrawDialog>();
    cancel->gameObject()->SetActive(false);
    Destroy(cancel->gameObject());
    // The page is hidden only after both of its dialogs are gone, so the deposit page that follows
    // is drawn alone.
    page->SetActive(false);

    GameObject* recharge = Resources::Instantiate("Prefer/Slot/钱包/RechargePage", canvasObject_);
    ASSERT_NE(recharge, nullptr);
    recharge->SetActive(true);
    Press(recharge->Find("Column/Tabs/Coin"));
    ASSERT_TRUE(Settle());
    // Settle runs before this press so that the coin list has arrived, and again after it for the
    // address of the chosen chain.
    Press(recharge->Find("Column/Panels/CoinRecharge/Tabs/Coin-TRC20"));
    ASSERT_TRUE(Settle());
    Shoot("CoinRecharge");
    recharge->SetActive(false);

    GameObject* details = Resources::Instantiate("Prefer/Slot/钱包/InfoOfCoinPage", canvasObject_);
    ASSERT_NE(details, nullptr);
    details->SetActive(true);
    // The details page is handed its record directly and not through a server answer, so no Settle
    // is needed before the picture.
    WithdrawRecordResp record;
    record.StateDesc = chinese ? "已到账" : "Completed";
    record.SubTimeSpan = 1766664000000;
    record.WalletAddress = "0x52908400098527886E0F7030069857D2E4169EE7";
    record.Fee = Decimal::Parse("1.00").value();
    record.Money = Decimal::Parse("20.00").value();
    auto* info = details->GetComponent<InfoOfCoinPage>();
    // The record must be set before GetData, which fills the page from it.
    info->SetArgment(record);
    info->GetData();
    Shoot("InfoOfCoinPage");
}

// Six parameters, without the 9:19.5 phone; the 9:21 one covers the narrowest screen.
INSTANTIATE_TEST_SUITE_P(
    LanguagesAndShapes, WithdrawScreenshotTest,
    ::testing::Values(std::make_tuple("en-GB", kPhone), std::make_tuple("zh-CN", kPhone),
                      std::make_tuple("en-GB", kLandscape), std::make_tuple("zh-CN", kLandscape),
                      std::make_tuple("en-GB", kTablet), std::make_tuple("en-GB", kTallest)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param)).substr(0, 2) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace ts::testwallet
