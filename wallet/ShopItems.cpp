/*
 * Fills the country tabs and the diamond packages of the shop grids. Each setter stores its values
 * first and calls Refresh only while the object is active in the hierarchy; otherwise OnEnable
 * calls Refresh later, so the stored values must be enough to draw the whole piece.
 */
#include "wallet/ShopItems.h"

#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "wallet/ShopRules.h"

namespace ts {

void CountryAmountTypeSc::SetData(const RegisterCountryBean& country, bool setSelect) {
    data = country;
    isSelect = setSelect;
    if (gameObject()->activeInHierarchy()) Refresh();
}

void CountryAmountTypeSc::SetState(bool setSelect) {
    isSelect = setSelect;
    if (gameObject()->activeInHierarchy()) Refresh();
}

void CountryAmountTypeSc::Refresh() {
    textView->SetText(shoprules::CountryTabText(data));
    // With fewer than two sprites the selected state has no picture of its own, and the background
    // stays as it was.
    const size_t want = isSelect ? 1 : 0;
    if (want < srcs.size())
        if (auto* background = gameObject()->GetComponent<Image>()) background->SetSprite(srcs[want]);
}

void ShopDecItemScriptrScript::SetData(const ShopDiamondBean& newData, const std::string& currencySymbol,
                                       int position) {
    shopDiamondData = newData;
    CurrencySymbol = currencySymbol;
    index = position;
    filled_ = true;
    if (gameObject()->activeInHierarchy()) Refresh();
}

void ShopDecItemScriptrScript::Refresh() {
    // OnEnable can come before the first SetData; the template's own look is kept until then.
    if (!filled_) return;
    hotImage->SetActive(shopDiamondData.IsHotSeller);
    const shoprules::GoodsTexts texts = shoprules::FormatGoods(shopDiamondData, CurrencySymbol);
    diaText->SetText(texts.diamonds);
    sendText->SetText(texts.bonus);
    moneyText->SetText(texts.price);
    // The position is held within the list: with 3 sprites, positions 0, 1 and 2 take their own, 5
    // takes sprite 2, and a negative one takes sprite 0.
    if (!moneySprites.empty())
        icon->SetSprite(
            moneySprites[std::min(static_cast<size_t>(std::max(index, 0)), moneySprites.size() - 1)]);
}

}  // namespace ts
