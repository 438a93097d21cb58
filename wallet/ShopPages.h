#pragma once
// The diamond shop, once as a page (ShopDiamond, the first child of ShopMainPage) and once as a
// pop-up (ShopPopUp, over the board and the task dialog), with the same behaviour: ShopFront.
//
// Each show asks for the pay countries and binds them to the country grid, reusing the tabs it
// has: the country selected before is selected again when the list still holds it, else the
// user's own country, else the first. The chosen country's payment channels and goods are then
// asked for; the goods fill the goods grid in the order received. A tab click reloads its goods
// (the grid empties first). A goods click opens the pay dialog with the channels known so far
// (it asks for them again itself). Failed country and goods requests show their message; a failed
// channel request is silent.
//
// ShopMainPage holds the shop page and the two record pages as children: each opens with the page
// slide and becomes the last child; back closes the topmost open one, and the main page hides
// itself once none is open.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "records/account.h"
#include "records/wallet.h"
#include "ui/BaseDialog.h"

namespace ts {

class CountryAmountTypeSc;
class Text;

template <typename Base>
class ShopFront : public Base {
public:
    std::string itemShop;  // template of one goods item
    std::string itemType;  // template of one country tab
    Ref<GameObject> selectBuyTypeLayout;
    Ref<GameObject> selectShopGoodsLayout;
    std::vector<ShopDiamondBean> shopLt;
    std::optional<std::vector<GetPayTypeBean>> ltItem;
    ShopNewReq req;
    Ref<CountryAmountTypeSc> lastSelectCountry;

    // Asks for the pay countries (see the narrative).
    void RequestCountries();
    void OnCountryClick(CountryAmountTypeSc* tab);
    void OnGoodsClick(const ShopDiamondBean& package);

    TS_COMPONENT(ShopFront, Base)
    TS_REQUIRED(selectBuyTypeLayout, selectShopGoodsLayout)
    TS_FIELDS(itemShop, itemType)

protected:
    // The shop page shows the answer's diamonds too.
    virtual void OnGoodsBalance(std::int64_t /*diamonds*/) {}

private:
    void BindCountries(const std::vector<RegisterCountryBean>& countries);
    void LoadGoods(const RegisterCountryBean& country);
    void BindGoods(const std::vector<ShopDiamondBean>& goods, const std::string& currencySymbol);
};

class ShopDiamond : public ShopFront<Component> {
public:
    Ref<Text> UserDiamText;
    Ref<Text> UserMoneyText;
    Ref<GameObject> diamondRecord;    // the diamond record page
    Ref<GameObject> purchaseHistory;  // the purchase history page

    void RedirectToDiamondRecord();
    void GobyDiamond();

    void OnEnable() override;

    TS_COMPONENT(ShopDiamond, ShopFront<Component>)
    TS_REQUIRED(UserDiamText, UserMoneyText)
    TS_FIELDS(diamondRecord, purchaseHistory)
    TS_HANDLERS(RedirectToDiamondRecord, GobyDiamond)

protected:
    void OnGoodsBalance(std::int64_t diamonds) override;
};

class ShopPopUp : public ShopFront<BaseDialog> {
public:
    static constexpr std::string_view kTemplate = "Prefer/Slot/商城/BuyDialog";

    std::function<void(int)> onClick;
    int result = 0;  // the callback always receives 0

    static ShopPopUp* Show(std::function<void(int)> onClick, std::string_view parentTag);

    void OnEnable() override;
    void OnCancel() { this->CloseDialog(); }

    TS_COMPONENT(ShopPopUp, ShopFront<BaseDialog>)
    TS_HANDLERS(OnCancel)

protected:
    void InvokeCallback() override {
        if (onClick) onClick(result);
    }
};

class ShopMainPage : public Component {
public:
    Ref<GameObject> shopDiamondPage;
    Ref<GameObject> diamondRecordPage;
    Ref<GameObject> purchHistoryPage;

    void OpenShopPage();
    void OpenDiamondRecordPage();
    void OpenPurchHistoryPage();
    void OnBackPressed();
    // Hides the main page when it is shown and none of its children is.
    void CheckChildPageState();

    TS_COMPONENT(ShopMainPage, Component)
    TS_REQUIRED(shopDiamondPage)
    TS_FIELDS(diamondRecordPage, purchHistoryPage)
    TS_HANDLERS(OpenShopPage, OpenDiamondRecordPage, OpenPurchHistoryPage, OnBackPressed)

private:
    void OpenChild(GameObject* child);
    std::vector<GameObject*> Children() const;
};

}  // namespace ts
