// Pictures of the shop page, the pay dialog over it and the money recharge page, in English and
// Chinese, on a phone (9:16) and a landscape (16:9) screen, drawn headless with the player's
// pixels into <build>/screenshots/wallet/<page>_<language>_<shape>.png for people to look at.

#include <filesystem>
#include <tuple>

#include "WalletFixture.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "wallet/PayMoneyDialog.h"
#include "wallet/RechargePages.h"
#include "wallet/ShopPages.h"

namespace ts::testwallet {
namespace {

struct Shape {
    const char* name;
    int width, height;
};
constexpr Shape kPhone{"9x16", 540, 960}, kLandscape{"16x9", 960, 540};

class WalletScreenshotTest : public WalletTest,
                             public ::testing::WithParamInterface<std::tuple<const char*, Shape>> {
protected:
    WalletScreenshotTest()
        : WalletTest({float(std::get<1>(GetParam()).width), float(std::get<1>(GetParam()).height)}) {
        const Shape shape = std::get<1>(GetParam());
        renderer_ = std::move(Renderer::CreateSoftware(shape.width, shape.height)).value();
        RenderSystem::Install(engine_).SetRenderer(renderer_.get());
        // As in the main scene: the dialogs' host is a canvas of its own that expands.
        GameObject* host = scene_.CreateGameObject("DialogCanvasRoot");
        auto* canvas = host->AddComponent<Canvas>();
        canvas->screenMatchMode = ScreenMatchMode::Expand;
        canvas->sortingOrder = 800;
        host->AddComponent<GraphicRaycaster>();
        dialogHost_->SetParent(host, KeepWorld::No);
    }

    // Writes the frame; it must differ from a blank one over a good part of the screen.
    void Shoot(const std::string& name) {
        for (int i = 0; i < 40; ++i) Frame();  // past every open animation and slide
        const auto [language, shape] = GetParam();
        TexturePtr frame = std::move(renderer_->ReadPixels()).value();
        const auto folder = std::filesystem::path(TILESTACK_BUILD_DIR) / "screenshots" / "wallet";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(SavePng(*frame, folder / (name + "_" + language + "_" + shape.name + ".png")));
        int distinct = 0, all = 0;
        const auto first = frame->PixelAt(0, 0);
        for (int y = 0; y < shape.height; y += 3)
            for (int x = 0; x < shape.width; x += 3, ++all) distinct += frame->PixelAt(x, y) == first ? 0 : 1;
        EXPECT_GT(distinct, all / 4) << name << " draws too little";
    }

    std::unique_ptr<Renderer> renderer_;
};

TEST_P(WalletScreenshotTest, ShopPayDialogAndRecharge) {
    const bool chinese = std::string(std::get<0>(GetParam())) == "zh-CN";
    manager_->ChangeLanguage(std::get<0>(GetParam()));
    if (chinese) Answer(Api::GetPromptMsg, R"({"UsdRate":80,"PromptMsg":"请在15分钟内完成支付。"})");
    DiamondBalanceResultBean balance;
    balance.DiamondBalance = 120;
    balance.Balance = Decimal::Parse("35.50").value();
    UserUtils::diamondBalanceResultData = balance;

    GameObject* main = Resources::Instantiate("Prefer/Slot/商城/ShopMainPage", canvasObject_);
    ASSERT_NE(main, nullptr);
    main->SetActive(true);
    main->GetComponent<ShopMainPage>()->OpenShopPage();
    ASSERT_TRUE(Settle());
    Shoot("ShopPage");

    auto* shop = main->GetComponentInChildren<ShopDiamond>();
    Press(shop->selectShopGoodsLayout->GetChild(0));
    ASSERT_TRUE(Settle());
    PayMoneyDialog* pay = Newest<PayMoneyDialog>();
    ASSERT_NE(pay, nullptr);
    Press(pay->sv->GetShownItemByIndex(1));
    Shoot("PayDialog");
    pay->gameObject()->SetActive(false);
    Destroy(pay->gameObject());
    main->SetActive(false);
    UserUtils::diamondBalanceResultData.reset();

    GameObject* recharge = Resources::Instantiate("Prefer/Slot/钱包/RechargePage", canvasObject_);
    ASSERT_NE(recharge, nullptr);
    recharge->SetActive(true);
    ASSERT_TRUE(Settle());
    auto* money = recharge->GetComponentInChildren<AmountRechargePageSc>();
    Press(money->selectPayTypeLayout->Find("PayType-Card"));
    money->rechargeAmountInput->SetText("4000");
    Shoot("RechargePage");
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndShapes, WalletScreenshotTest,
                         ::testing::Values(std::make_tuple("en-GB", kPhone), std::make_tuple("zh-CN", kPhone),
                                           std::make_tuple("en-GB", kLandscape),
                                           std::make_tuple("zh-CN", kLandscape)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)).substr(0, 2) + "_" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace ts::testwallet
