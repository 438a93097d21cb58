#pragma once
// The pieces of the shop's two grids: a pay-country tab (CountryAmountTypeSc) and a diamond
// package (ShopDecItemScriptrScript). Setting data or state fills the view at once when the piece
// is active, else when it next becomes active.

#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "records/account.h"
#include "records/wallet.h"

namespace ts {

class Image;
class Text;

class CountryAmountTypeSc : public Component {
public:
    std::vector<SpritePtr> srcs;  // [0] not selected, [1] selected: the tab's own background
    Ref<Text> textView;
    RegisterCountryBean data;
    bool isSelect = false;

    void SetData(const RegisterCountryBean& country, bool setSelect);
    void SetState(bool setSelect);
    bool GetState() const { return isSelect; }
    const RegisterCountryBean& GetData() const { return data; }

    void OnEnable() override { Refresh(); }

    TS_COMPONENT(CountryAmountTypeSc, Component)
    TS_REQUIRED(textView)
    TS_FIELDS(srcs)

private:
    void Refresh();
};

class ShopDecItemScriptrScript : public Component {
public:
    Ref<Text> diaText;
    Ref<Text> sendText;
    Ref<Text> moneyText;
    Ref<GameObject> hotImage;
    Ref<Image> icon;
    std::vector<SpritePtr> moneySprites;  // the package pictures, by position (the last one beyond)
    ShopDiamondBean shopDiamondData;
    int index = 0;
    std::string CurrencySymbol;

    void SetData(const ShopDiamondBean& newData, const std::string& currencySymbol, int position);
    const ShopDiamondBean& GetData() const { return shopDiamondData; }

    void OnEnable() override { Refresh(); }

    TS_COMPONENT(ShopDecItemScriptrScript, Component)
    TS_REQUIRED(diaText, sendText, moneyText, hotImage, icon)
    TS_FIELDS(moneySprites)

private:
    void Refresh();
    bool filled_ = false;
};

}  // namespace ts
