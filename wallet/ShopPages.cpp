/*
 * Runs the diamond shop from the country request to the pay dialog, and the main page that stacks
 * the shop and record pages. In ShopFront one step leads to the next: RequestCountries,
 * BindCountries, LoadGoods, BindGoods, and a click enters again at OnCountryClick or OnGoodsClick.
 * The steps share lastSelectCountry, req and ltItem, which must all belong to the same country
 * when the pay dialog opens. ShopMainPage keeps no list of open pages; the sibling order and the
 * active flags of its children are its whole state.
 */
#include "wallet/ShopPages.h"

#include <utility>

#include "core/AppUtil.h"
#include "core/UserUtils.h"
#include "engine/Log.h"
#include "engine/graphics/Text.h"
#include "engine/resources/Resources.h"
#include "engine/widgets/Button.h"
#include "net/ApiCalls.h"
#include "records/Api.h"
#include "ui/AnimeHelper.h"
#include "ui/SingleTextDialog.h"
#include "wallet/PayMoneyDialog.h"
#include "wallet/ShopItems.h"
#include "wallet/ShopRules.h"

namespace ts {

namespace {

// The children of a grid that are not on their way out, in order.
std::vector<GameObject*> LiveChildren(GameObject* parent) {
    std::vector<GameObject*> live;
    // A child passed to Destroy can still be listed under its parent, and binding data to it would
    // lose the item.
    for (size_t i = 0; i < parent->childCount(); ++i)
        if (GameObject* child = parent->GetChild(i); !child->isDestroying()) live.push_back(child);
    return live;
}

// Hidden first, so that it leaves the screen at once even if the destruction completes later.
void Remove(GameObject* child) {
    child->SetActive(false);
    Destroy(child);
}

// The child at `i` of a grid, or a new instance of `path` under it.
GameObject* ReuseOrMake(const std::vector<GameObject*>& live, size_t i, const std::string& path,
                        GameObject* grid) {
    if (i < live.size()) return live[i];
    return Resources::Instantiate(path, grid);
}

// Without a login the code is empty, which equals no listed country that has a code, so
// ChooseCountry falls to the first entry.
std::string UserCountry() {
    std::optional<LoginResultBean> login = UserUtils::GetLoginInfo();
    return login ? login->CountryCode : std::string();
}

}  // namespace

// A failed answer only shows its message: the tabs, the selection and the goods stay as they were.
template <typename Base>
void ShopFront<Base>::RequestCountries() {
    Post<std::vector<RegisterCountryBean>>(
        *this, Api::GetPayCountryList, BaseReq{},
        [this](bool isOk, std::string msg, std::vector<RegisterCountryBean> countries) {
            if (!isOk) {
                SingleTextDialog::ShowText(msg, nullptr, "DialogCanvas");
                return;
            }
            BindCountries(countries);
        });
}

template <typename Base>
void ShopFront<Base>::BindCountries(const std::vector<RegisterCountryBean>& countries) {
    // Copied out before the loop below, which gives the tabs new data and may remove the selected
    // one.
    std::optional<std::string> previous;
    if (CountryAmountTypeSc* selected = lastSelectCountry.Get(); selected && selected->GetState())
        previous = selected->GetData().CountryCode;
    const std::optional<shoprules::CountryChoice> choice =
        shoprules::ChooseCountry(countries, previous, UserCountry());
    const std::vector<GameObject*> live = LiveChildren(selectBuyTypeLayout.Get());
    // Stays null when the list is empty, and then no goods are asked for at the end.
    lastSelectCountry = nullptr;
    // Runs to the longer of the two lists. With 3 countries and 5 tabs, tabs 0 to 2 are rebound
    // and 3 and 4 removed; with 5 countries and 3 tabs, two more are made.
    for (size_t i = 0; i < std::max(countries.size(), live.size()); ++i) {
        if (i >= countries.size()) {
            Remove(live[i]);
            continue;
        }
        GameObject* object = ReuseOrMake(live, i, itemType, selectBuyTypeLayout.Get());
        auto* tab = object ? object->GetComponent<CountryAmountTypeSc>() : nullptr;
        if (!tab) {
            Log::Error("ShopFront: the country tab template " + itemType + " has no CountryAmountTypeSc");
            return;
        }
        // Compared by index and not by country code, so just one tab is selected even if a code is
        // listed twice.
        const bool chosen = choice && choice->index == i;
        tab->SetData(countries[i], chosen);
        if (chosen) lastSelectCountry = tab;
        if (auto* button = object->GetComponent<Button>()) {
            // A reused tab still has the listener of its last binding; left there, one click would
            // load the goods twice.
            button->onClick.RemoveAllListeners();
            Ref<CountryAmountTypeSc> clicked = tab;
            button->onClick.AddListener([this, clicked] { OnCountryClick(clicked.Get()); }, this);
        }
    }
    // Comes after the loop, once the tabs are bound and the surplus ones are gone.
    if (CountryAmountTypeSc* chosen = lastSelectCountry.Get()) LoadGoods(chosen->GetData());
}

// A click on the tab already selected skips the deselection but still empties the grid and loads
// the goods again.
template <typename Base>
void ShopFront<Base>::OnCountryClick(CountryAmountTypeSc* tab) {
    if (!tab) return;
    if (tab != lastSelectCountry.Get()) {
        if (CountryAmountTypeSc* old = lastSelectCountry.Get()) old->SetState(false);
        lastSelectCountry = tab;
    }
    tab->SetState(true);
    // The children are gathered before any is removed, so the removal can't disturb the walk.
    // BindGoods later skips those still being destroyed and makes new items.
    std::vector<GameObject*> goods = LiveChildren(selectShopGoodsLayout.Get());
    for (auto it = goods.rbegin(); it != goods.rend(); ++it) Remove(*it);
    LoadGoods(tab->GetData());
}

template <typename Base>
void ShopFront<Base>::LoadGoods(const RegisterCountryBean& country) {
    // Kept as a member because OnGoodsClick passes the same request, with its country, to the pay
    // dialog.
    req = ShopNewReq{};
    req.CountryCode = country.CountryCode;
    // The channels of the country shown before must not reach the dialog. Until the new ones
    // arrive, or if their request fails, ltItem is empty.
    ltItem.reset();
    Post<std::vector<GetPayTypeBean>>(*this, Api::GetPayTypeList, req,
                                      [this](bool isOk, std::string, std::vector<GetPayTypeBean> channels) {
                                          if (isOk) ltItem = std::move(channels);
                                      });
    Post<ShopDiamondData>(
        *this, Api::GetDiamondSaleList, req,
        [this, symbol = country.CurrencySymbol](bool isOk, std::string msg, ShopDiamondData goods) {
            if (!isOk) {
                SingleTextDialog::ShowText(msg, nullptr, "DialogCanvas");
                return;
            }
            OnGoodsBalance(goods.DiamondBalance);
            BindGoods(goods.list, symbol);
        });
}

// Matches items to goods by position, as BindCountries does with tabs. The position also goes to
// SetData, where it picks the package picture.
template <typename Base>
void ShopFront<Base>::BindGoods(const std::vector<ShopDiamondBean>& goods,
                                const std::string& currencySymbol) {
    shopLt = goods;
    const std::vector<GameObject*> live = LiveChildren(selectShopGoodsLayout.Get());
    for (size_t i = 0; i < std::max(goods.size(), live.size()); ++i) {
        if (i >= goods.size()) {
            Remove(live[i]);
            continue;
        }
        GameObject* object = ReuseOrMake(live, i, itemShop, selectShopGoodsLayout.Get());
        auto* item = object ? object->GetComponent<ShopDecItemScriptrScript>() : nullptr;
        if (!item) {
            Log::Error("ShopFront: the goods template " + itemShop + " has no ShopDecItemScriptrScript");
            return;
        }
        item->SetData(goods[i], currencySymbol, static_cast<int>(i));
        if (auto* button = object->GetComponent<Button>()) {
            button->onClick.RemoveAllListeners();
            Ref<ShopDecItemScriptrScript> clicked = item;
            button->onClick.AddListener(
                [this, clicked] {
                    // The package is read from the item at the time of the click, so it is the one
                    // shown then; an item that is gone does nothing.
                    if (clicked) OnGoodsClick(clicked->GetData());
                },
                this);
        }
    }
}

template <typename Base>
void ShopFront<Base>::OnGoodsClick(const ShopDiamondBean& package) {
    // Show may return null, and then no payment is started.
    if (PayMoneyDialog* dialog = PayMoneyDialog::Show(ltItem, req, nullptr, "DialogCanvas"))
        dialog->PayMoney(package);
}

// The member templates are defined in this source file only, so other files can link just the
// bases instantiated here. A further base needs its own line.
template class ShopFront<Component>;
template class ShopFront<BaseDialog>;

// Shows the balance already held, if there is one, without waiting for the network. The diamonds
// are written again when the goods arrive, through OnGoodsBalance; the money text is set only
// here.
void ShopDiamond::OnEnable() {
    if (const auto& balance = UserUtils::diamondBalanceResultData) {
        UserMoneyText->SetText(AppUtil::formatMoneyStr(balance->Balance, 2));
        UserDiamText->SetText(std::to_string(balance->DiamondBalance));
    }
    RequestCountries();
}

void ShopDiamond::OnGoodsBalance(std::int64_t diamonds) {
    UserDiamText->SetText(std::to_string(diamonds));
}

// The record page is an optional field; when it is not set, the click does nothing.
void ShopDiamond::RedirectToDiamondRecord() {
    if (GameObject* page = diamondRecord.Get()) AnimeHelper::OpenPage(page);
}

void ShopDiamond::GobyDiamond() {
    if (GameObject* page = purchaseHistory.Get()) AnimeHelper::OpenPage(page);
}

// The callback is stored only after Create returns, so code that runs during creation can't count
// on it. When Create fails, null is returned and the callback is dropped.
ShopPopUp* ShopPopUp::Show(std::function<void(int)> onClick, std::string_view parentTag) {
    auto* dialog = Create<ShopPopUp>(kTemplate, parentTag);
    if (!dialog) return nullptr;
    dialog->onClick = std::move(onClick);
    dialog->PlayOpenSound();
    return dialog;
}

void ShopPopUp::OnEnable() {
    ShopFront<BaseDialog>::OnEnable();  // gives the animator "OpenPanel"
    RequestCountries();
}

std::vector<GameObject*> ShopMainPage::Children() const {
    std::vector<GameObject*> children;
    // The two record pages may be unset and are then left out.
    for (const Ref<GameObject>& child : {shopDiamondPage, diamondRecordPage, purchHistoryPage})
        if (GameObject* page = child.Get()) children.push_back(page);
    return children;
}

void ShopMainPage::OpenChild(GameObject* child) {
    if (!child) return;
    // Moved to the end, with 3 children to index 2, because OnBackPressed takes the last open page
    // for the topmost.
    child->SetSiblingIndex(static_cast<int>(child->parent() ? child->parent()->childCount() : 0) - 1);
    AnimeHelper::OpenPage(child, "", AnimeHelper::kDefaultTime, {});
}

void ShopMainPage::OpenShopPage() {
    OpenChild(shopDiamondPage.Get());
}
void ShopMainPage::OpenDiamondRecordPage() {
    OpenChild(diamondRecordPage.Get());
}
void ShopMainPage::OpenPurchHistoryPage() {
    OpenChild(purchHistoryPage.Get());
}

void ShopMainPage::OnBackPressed() {
    GameObject* root = gameObject();
    // Counts down from the last child to 0; the decrement inside the test keeps the unsigned index
    // from wrapping, also with no children.
    for (size_t i = root->childCount(); i-- > 0;) {
        GameObject* child = root->GetChild(i);
        const std::vector<GameObject*> pages = Children();
        // Children that are not one of the pages, and pages that are closed, are passed over.
        if (std::find(pages.begin(), pages.end(), child) == pages.end() || !child->activeSelf()) continue;
        Ref<GameObject> closing = child;
        // The callback may run after this method has returned, hence the Ref, which is looked up
        // again before use. The closed page goes to the bottom of the order, under those still
        // open.
        AnimeHelper::ClosePage(child, "", AnimeHelper::kDefaultTime, [this, closing] {
            if (GameObject* page = closing.Get()) page->SetSiblingIndex(0);
            CheckChildPageState();
        });
        // One press closes one page.
        return;
    }
}

void ShopMainPage::CheckChildPageState() {
    if (!gameObject()->activeSelf()) return;
    // Uses each page's own flag, so ClosePage must have made the page inactive before it calls
    // back; a page still active keeps the main page shown.
    for (GameObject* page : Children())
        if (page->activeSelf()) return;
    gameObject()->SetActive(false);
}

}  // namespace ts
