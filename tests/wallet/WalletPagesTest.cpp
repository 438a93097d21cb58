// The shop pop-up, the pay dialog and the money recharge page against a loopback peer: the
// country chosen, the goods shown, the pay checks in their order, the orders sent and the pay
// pages opened (only web addresses).

#include <string>

#include "WalletFixture.h"
#include "engine/graphics/Image.h"
#include "engine/resources/Resources.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/LoopListView.h"
#include "ui/SingleTextDialog.h"
#include "ui/TextDialog.h"
#include "ui/UiSprites.h"
#include "wallet/PayMoneyDialog.h"
#include "wallet/RechargePages.h"
#include "wallet/ShopItems.h"
#include "wallet/ShopPages.h"

namespace ts::testwallet {
namespace {

class WalletPagesTest : public WalletTest {
protected:
    // The message of the newest message dialog, or "" when none is open.
    std::string Message() const {
        // A TextDialog is looked for first, so with one of each kind open its text is returned.
        if (auto* d = Newest<TextDialog>()) return d->contentText->GetText();
        if (auto* d = Newest<SingleTextDialog>()) return d->contentText->GetText();
        return "";
    }
    // Hides and destroys the message dialogs and leaves others, such as the pay dialog, open. The
    // frame at the end lets the destruction take effect before the test reads messages again.
    void DismissMessages() {
        for (size_t i = dialogHost_->childCount(); i-- > 0;) {
            GameObject* child = dialogHost_->GetChild(i);
            if (child->GetComponentInChildren<TextDialog>() ||
                child->GetComponentInChildren<SingleTextDialog>()) {
                child->SetActive(false);
                Destroy(child);
            }
        }
        Frame();
    }
    // A destroyed object can stay a child until later, so childCount alone would still count the
    // old goods.
    static size_t LiveCount(GameObject* grid) {
        size_t n = 0;
        for (size_t i = 0; i < grid->childCount(); ++i) n += grid->GetChild(i)->isDestroying() ? 0 : 1;
        return n;
    }
    // Compares texture and rectangle rather than pointers, so a sprite loaded a second time still
    // counts as the same picture. A missing image or sprite gives false.
    static bool ShowsSprite(GameObject* o, std::string_view path) {
        Image* image = o ? o->GetComponent<Image>() : nullptr;
        SpritePtr expected = UiSprites::Load(path);
        return image && image->sprite && expected && image->sprite->texture == expected->texture &&
               image->sprite->rect == expected->rect;
    }
};

TEST_F(WalletPagesTest, ShopPopUpChoosesTheUsersCountryAndShowsItsGoods) {
    ShopPopUp* shop = ShopPopUp::Show(nullptr, "DialogCanvas");
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(Settle());
    GameObject* tabs = shop->selectBuyTypeLayout.Get();
    ASSERT_EQ(tabs->childCount(), 3u);
    EXPECT_EQ(TextOf(tabs->GetChild(1), "Label"), "Brasil(R$)");
    EXPECT_TRUE(tabs->GetChild(1)->GetComponent<CountryAmountTypeSc>()->GetState());
    EXPECT_FALSE(tabs->GetChild(0)->GetComponent<CountryAmountTypeSc>()->GetState());
    EXPECT_TRUE(ShowsSprite(tabs->GetChild(1), "Image/ui/tab/on"));
    ASSERT_FALSE(Sent(Api::GetDiamondSaleList).empty());
    EXPECT_EQ(Sent(Api::GetDiamondSaleList).back(), R"({"CountryCode":"BR"})");

    GameObject* goods = shop->selectShopGoodsLayout.Get();
    ASSERT_EQ(goods->childCount(), 5u);
    EXPECT_EQ(TextOf(goods->GetChild(0), "Diamonds/Text"), "1000");
    EXPECT_EQ(TextOf(goods->GetChild(0), "Bonus"), "+10% bonus");
    EXPECT_EQ(TextOf(goods->GetChild(0), "Price/Text"), "R$4.99");
    EXPECT_EQ(TextOf(goods->GetChild(2), "Diamonds/Text"), "12.34");
    EXPECT_TRUE(goods->GetChild(0)->Find("Hot")->activeSelf());
    EXPECT_FALSE(goods->GetChild(1)->Find("Hot")->activeSelf());
    EXPECT_TRUE(ShowsSprite(goods->GetChild(3)->Find("Icon"), "Image/ui/shop/pack_3"));
    // The fifth goods entry has the same icon as the fourth: the icons do not go on past pack_3
    // here.
    EXPECT_TRUE(ShowsSprite(goods->GetChild(4)->Find("Icon"), "Image/ui/shop/pack_3"));

    // Another country: the grid empties, then shows that country's goods with its symbol.
    Answer(Api::GetDiamondSaleList,
           R"({"DiamondBalance":120,"list":[{"Id":21,"DiamondAmount":50,"Amount":99}]})");
    // The new answer is already in place, because the press itself sends the request.
    Press(tabs->GetChild(0));
    Frame();
    // One frame after the press the answer has not been waited for, so this catches old goods that
    // stay on show under the new country.
    EXPECT_EQ(LiveCount(goods), 0u);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(tabs->GetChild(0)->GetComponent<CountryAmountTypeSc>()->GetState());
    EXPECT_FALSE(tabs->GetChild(1)->GetComponent<CountryAmountTypeSc>()->GetState());
    ASSERT_EQ(LiveCount(goods), 1u);
    EXPECT_EQ(Sent(Api::GetDiamondSaleList).back(), R"({"CountryCode":"IN"})");
}

TEST_F(WalletPagesTest, ShopPageSelectsTheLastVisitsCountryAgain) {
    GameObject* main = Resources::Instantiate("Prefer/Slot/商城/ShopMainPage", canvasObject_);
    ASSERT_NE(main, nullptr);
    main->SetActive(true);
    main->GetComponent<ShopMainPage>()->OpenShopPage();
    ASSERT_TRUE(Settle());
    auto* shop = main->GetComponentInChildren<ShopDiamond>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->UserDiamText->GetText(), "120");  // the goods answer's diamonds
    Press(shop->selectBuyTypeLayout->GetChild(2));    // Indonesia
    ASSERT_TRUE(Settle());
    // Back closes the shop page, then the main page hides.
    main->GetComponent<ShopMainPage>()->OnBackPressed();
    Seconds(0.5);
    EXPECT_FALSE(main->activeSelf());

    main->SetActive(true);
    main->GetComponent<ShopMainPage>()->OpenShopPage();
    ASSERT_TRUE(Settle());
    // The user's own country is BR, so ID can only come from the choice made before the page was
    // hidden.
    EXPECT_EQ(shop->lastSelectCountry->GetData().CountryCode, "ID");
    EXPECT_EQ(Sent(Api::GetDiamondSaleList).back(), R"({"CountryCode":"ID"})");
}

TEST_F(WalletPagesTest, PayDialogChecksTheChannelThenOrdersAndOpensThePayPage) {
    ShopPopUp* shop = ShopPopUp::Show(nullptr, "DialogCanvas");
    ASSERT_TRUE(Settle());
    Press(shop->selectBuyTypeLayout->GetChild(0));  // India: the price keeps the user's own symbol
    ASSERT_TRUE(Settle());
    Press(shop->selectShopGoodsLayout->GetChild(0));
    ASSERT_TRUE(Settle());
    PayMoneyDialog* pay = Newest<PayMoneyDialog>();
    ASSERT_NE(pay, nullptr);
    EXPECT_EQ(pay->DialogMoneyText->GetText(), "R$4.99");
    // 1100 is the DiamondAmount of 1000 plus the GiftDiamondAmount of 100.
    EXPECT_EQ(pay->ActualCreditText->GetText(), "You get 1100 diamonds");
    ASSERT_EQ(pay->ltItem.size(), 2u);

    // No channel is chosen yet, so the press must end in a message and send no order.
    pay->PayNow();
    Frame();
    EXPECT_EQ(Message(), "Please choose a payment method");
    EXPECT_TRUE(Sent(Api::TandleRecharge).empty());
    DismissMessages();

    // Index 1 is Card with PayTypeID 5, the PayType the order carries below.
    GameObject* card = pay->sv->GetShownItemByIndex(1);
    ASSERT_NE(card, nullptr);
    Press(card);
    Frame();
    EXPECT_TRUE(pay->ltItem[1].isChecked);
    EXPECT_FALSE(pay->ltItem[0].isChecked);
    EXPECT_TRUE(card->Find("On")->activeSelf());
    pay->PayNow();
    pay->PayNow();  // a second press while the order is on its way sends nothing more
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Sent(Api::TandleRecharge).size(), 1u);
    // The order joins the chosen country (IN, not the user's BR), the channel and the goods' own
    // price and Id.
    EXPECT_EQ(Sent(Api::TandleRecharge)[0],
              R"({"Money":4.99,"PayType":5,"CountryCode":"IN","PayMode":0,"DiamondSaleId":11})");
    EXPECT_EQ(platform_.browser.opened, std::vector<std::string>{"https://localhost:9/pay/9?ref=Ab"});
    Seconds(1);
    EXPECT_EQ(Newest<PayMoneyDialog>(), nullptr);  // closed after the answer
}

TEST_F(WalletPagesTest, PayPageOpensOnlyAtWebAddresses) {
    for (const char* service : {"file:///etc/passwd", "javascript:alert(1)"}) {
        Answer(Api::TandleRecharge, std::string(R"({"ID":9,"Service":")") + service + R"("})");
        PayMoneyDialog* pay = PayMoneyDialog::Show(std::nullopt, ShopNewReq{}, nullptr, "DialogCanvas");
        ASSERT_TRUE(Settle());
        // Each round opens a new dialog, which has no channel chosen, so it is chosen again.
        Press(pay->sv->GetShownItemByIndex(0));
        pay->PayNow();
        ASSERT_TRUE(Settle());
        Seconds(1);
    }
    EXPECT_TRUE(platform_.browser.opened.empty());
    // Both orders did go out: the address is judged after the server has answered.
    EXPECT_EQ(Sent(Api::TandleRecharge).size(), 2u);
}

class RechargePageTest : public WalletPagesTest {
protected:
    // Sets page_ and money_, which are null until then. A failed ASSERT returns from this helper
    // only, so tests wrap the call in ASSERT_NO_FATAL_FAILURE to stop before using a null pointer.
    void Open() {
        page_ = Resources::Instantiate("Prefer/Slot/钱包/RechargePage", canvasObject_);
        ASSERT_NE(page_, nullptr);
        page_->SetActive(true);
        ASSERT_TRUE(Settle());
        money_ = page_->GetComponentInChildren<AmountRechargePageSc>();
        ASSERT_NE(money_, nullptr);
    }
    void Type(std::string_view amount) {
        money_->rechargeAmountInput->SetText(amount);
        Frame();
    }
    // Clears older messages first so that the text read belongs to this press. It runs one frame
    // and does not wait for an answer, so it fits the checks made before an order is sent.
    std::string PayAndRead() {
        DismissMessages();
        money_->PayNow();
        Frame();
        return Message();
    }

    GameObject* page_ = nullptr;
    AmountRechargePageSc* money_ = nullptr;
};

TEST_F(RechargePageTest, ChecksInOrderThenSendsTheTypedAmountExactly) {
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(money_->lastSelectCountry->GetData().CountryCode, "BR");
    EXPECT_EQ(money_->currencySymbolTextView->GetText(), "R$");
    EXPECT_EQ(money_->rechargeInfoTextView->GetText(), "Pay within 15 minutes.");
    ASSERT_NE(money_->selectPayTypeLayout->Find("PayType-Card"), nullptr);

    EXPECT_EQ(PayAndRead(), "Please enter an amount");
    Type("1000");
    // 1000 / 80 = 12.5 dollars, which lies in the tier from 10 to 50 with a gift of 5.
    EXPECT_EQ(money_->usdtAmountTextView->GetText(), "≈$12.5");
    EXPECT_EQ(money_->rechargeGiveAwayTextView->GetText(), "5");
    EXPECT_EQ(PayAndRead(), "Please choose a payment method");
    EXPECT_TRUE(Sent(Api::TandleRecharge).empty());

    Press(money_->selectPayTypeLayout->Find("PayType-Card"));
    // The trailing zero must survive into the body as `12.50`, which a float on the way would
    // lose.
    Type("12.50");
    DismissMessages();
    money_->PayNow();
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Sent(Api::TandleRecharge).size(), 1u);
    EXPECT_EQ(Sent(Api::TandleRecharge)[0],
              R"({"Money":12.50,"PayType":5,"CountryCode":"BR","PayMode":1,"DiamondSaleId":0})");
    EXPECT_EQ(platform_.browser.opened, std::vector<std::string>{"https://localhost:9/pay/9?ref=Ab"});

    // The server's refusal is shown; the page keeps what was typed.
    Answer(Api::TandleRecharge, "null", 500, "At most 2 decimals");
    // The page itself sets no limit on decimals here: 12.505 goes to the server and the refusal
    // comes from there.
    Type("12.505");
    money_->PayNow();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Message(), "At most 2 decimals");
    EXPECT_EQ(money_->rechargeAmountInput->text(), "12.505");
}

TEST_F(RechargePageTest, WithoutCountriesTheCountryIsMissingFirst) {
    // Set before Open, because the page asks for its countries when it is shown.
    Answer(Api::GetPayCountryList, "[]");
    ASSERT_NO_FATAL_FAILURE(Open());
    Type("10");
    // No channel is chosen either, yet the country is named first.
    EXPECT_EQ(PayAndRead(), "Please choose a country or region");
}

TEST_F(RechargePageTest, AChosenChannelFollowsToACountryOfferingIt) {
    ASSERT_NO_FATAL_FAILURE(Open());
    Press(money_->selectPayTypeLayout->Find("PayType-Card"));
    // Card moves from slot 1 to slot 0 in this answer, so the choice has to be found again by its
    // PayTypeID and not by its position.
    Answer(Api::GetPayTypeList, R"([{"PayTypeID":5,"ShowName":"Card"}])");
    Press(money_->selectBuyTypeLayout->GetChild(0));
    ASSERT_TRUE(Settle());
    // Checked before the dereference, since the choice may be null, as it is for the last country
    // below.
    ASSERT_NE(money_->lastSelectRechargeType.Get(), nullptr);
    EXPECT_EQ(money_->lastSelectRechargeType->GetData().PayTypeID, 5);
    // The shorter list hides the surplus slot.
    EXPECT_FALSE(money_->selectPayTypeLayout->GetChild(1)->activeSelf());
    Answer(Api::GetPayTypeList, R"([{"PayTypeID":7,"ShowName":"Wallet"},{"PayTypeID":3,"ShowName":"UPI"}])");
    Press(money_->selectBuyTypeLayout->GetChild(2));
    ASSERT_TRUE(Settle());
    // No entry has PayTypeID 5 now, so the choice is dropped instead of passing to another
    // channel; the slot hidden before is used again.
    EXPECT_EQ(money_->lastSelectRechargeType.Get(), nullptr);
    EXPECT_TRUE(money_->selectPayTypeLayout->GetChild(1)->activeSelf());
}

}  // namespace
}  // namespace ts::testwallet
