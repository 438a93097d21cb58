/*
 * Drives the recharge page, from switching its two panels to sending a money order. Enabling the
 * money panel starts a chain in which one answer triggers the next request: tiers, countries, then
 * prompt and channels side by side. The answers stay in giveAwayResp, proptData and ltItem, and
 * the two lastSelect references hold the player's choices; ShowEstimate and PayNow work from
 * these. ltItem doubles as the sign that loading is done: while it is empty, the next enable loads
 * again, which is why the page clears it on hiding.
 */
#include "wallet/RechargePages.h"

#include <algorithm>
#include <utility>

#include "core/LangConst.h"
#include "core/UserUtils.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "engine/resources/Resources.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/InputField.h"
#include "net/ApiCalls.h"
#include "records/Api.h"
#include "ui/Loading.h"
#include "ui/SingleTextDialog.h"
#include "ui/TextDialog.h"
#include "ui/UiSprites.h"
#include "wallet/CoinPages.h"
#include "wallet/PayMoneyDialog.h"
#include "wallet/ShopItems.h"
#include "wallet/ShopRules.h"
#include "wallet/WalletPages.h"

namespace ts {

namespace {

constexpr std::string_view kMarkOn = "Image/icon/play_select_true";
constexpr std::string_view kMarkOff = "Image/icon/play_select_false";

void DestroyChildren(GameObject* parent) {
    // Counts down so that the indexes still to visit hold even if a child leaves the parent's list
    // at once.
    for (size_t i = parent->childCount(); i-- > 0;) {
        GameObject* child = parent->GetChild(i);
        child->SetActive(false);
        Destroy(child);
    }
}

// Leaves out children already marked for destruction, which can still be in the parent's list;
// reusing one would put data in an object about to vanish. Inactive children are kept, and
// RebuildSlots relies on that.
std::vector<GameObject*> LiveChildren(GameObject* parent) {
    std::vector<GameObject*> live;
    for (size_t i = 0; i < parent->childCount(); ++i)
        if (GameObject* child = parent->GetChild(i); !child->isDestroying()) live.push_back(child);
    return live;
}

}  // namespace

void PayTypesAdapter::SetData(const GetPayTypeBean& channel) {
    data = channel;
    Refresh();
}

void PayTypesAdapter::SetSelected(bool isSelect) {
    // Changes the slot's own copy, not the page's ltItem. The current choice must therefore be
    // read from the slot, as RebuildSlots and PayNow do.
    data.isChecked = isSelect;
    Refresh();
}

void PayTypesAdapter::Refresh() {
    typeName->SetText(data.ShowName);
    icon->SetSprite(UiSprites::Load(data.isChecked ? kMarkOn : kMarkOff));
}

void AmountRechargePageSc::Awake() {
    rechargeGiveAway->SetActive(false);
    // Whatever the layouts contain at the start is removed, so the later rebuilds reuse only tabs
    // and slots made from the templates.
    DestroyChildren(selectBuyTypeLayout.Get());
    DestroyChildren(selectPayTypeLayout.Get());
    rechargeInfoTextView->SetText("");
    rechargeAmountInput->onValueChanged.AddListener(
        [this](const std::string& content) { OnTextChange(content); }, this);
    ShowEstimate();
}

void AmountRechargePageSc::OnEnable() {
    // Switching to the coin tab and back keeps ltItem, so nothing is asked again. A chain that
    // broke off before the channels arrived leaves it empty and starts over from the tiers at the
    // next enable.
    if (!ltItem.empty()) return;  // shows what it had
    Post<std::vector<RechargeGiveAwayResp>>(
        *this, Api::GetRechargeGiveAwayList, BaseReq{},
        [this](bool isOk, std::string msg, std::vector<RechargeGiveAwayResp> tiers) {
            if (!isOk) {
                SingleTextDialog::ShowText(msg, nullptr, "DialogCanvas");
                return;
            }
            giveAwayResp = std::move(tiers);
            // This loading view stays up across the following requests. Each way out of the chain
            // has to hide it: a failed country request, no chosen tab, or the channel answer in
            // LoadDetails.
            Loading::Show("LoadingCanvas");
            LoadCountries();
            rechargeGiveAway->SetActive(true);
        });
}

void AmountRechargePageSc::OnDisable() {
    // Back from the browser the player sees the wallet's balance as it is now.
    if (const auto* wallet = engine().services().Find<WalletBalanceRefresher>(); wallet && wallet->refresh)
        wallet->refresh();
}

void AmountRechargePageSc::LoadCountries() {
    Post<std::vector<RegisterCountryBean>>(
        *this, Api::GetPayCountryList, BaseReq{},
        [this](bool isOk, std::string msg, std::vector<RegisterCountryBean> countries) {
            if (!isOk) {
                Loading::Hide();
                SingleTextDialog::ShowText(msg, nullptr, "DialogCanvas");
                return;
            }
            BindCountries(countries);
        });
}

void AmountRechargePageSc::BindCountries(const std::vector<RegisterCountryBean>& countries) {
    // Both choices are dropped before the tabs are rebuilt, so a channel chosen on an earlier
    // visit is not carried into this one.
    lastSelectCountry = nullptr;
    lastSelectRechargeType = nullptr;
    std::optional<LoginResultBean> login = UserUtils::GetLoginInfo();
    const std::optional<shoprules::CountryChoice> choice =
        shoprules::ChooseCountry(countries, std::nullopt, login ? login->CountryCode : std::string());
    const std::vector<GameObject*> live = LiveChildren(selectBuyTypeLayout.Get());
    // Runs over the longer of the two lists, reusing tabs by position. With 3 countries and 5 live
    // tabs, tabs 0 to 2 are refilled and 3 and 4 destroyed; with 5 countries and 3 tabs, two are
    // instantiated.
    for (size_t i = 0; i < std::max(countries.size(), live.size()); ++i) {
        if (i >= countries.size()) {
            live[i]->SetActive(false);
            Destroy(live[i]);
            continue;
        }
        GameObject* object =
            i < live.size() ? live[i] : Resources::Instantiate(itemType, selectBuyTypeLayout.Get());
        auto* tab = object ? object->GetComponent<CountryAmountTypeSc>() : nullptr;
        if (!tab) {
            Log::Error("AmountRechargePageSc: the country tab template " + itemType +
                       " has no CountryAmountTypeSc");
            break;
        }
        const bool chosen = choice && choice->index == i;
        tab->SetData(countries[i], chosen);
        if (chosen) lastSelectCountry = tab;
        if (auto* button = object->GetComponent<Button>()) {
            button->onClick.RemoveAllListeners();
            Ref<CountryAmountTypeSc> clicked = tab;
            button->onClick.AddListener([this, clicked] { OnCountryClick(clicked.Get()); }, this);
        }
    }
    CountryAmountTypeSc* chosen = lastSelectCountry.Get();
    // Reached with no tab when there is no country to choose, or when the loop stopped before its
    // tab. No channel request follows to hide the loading view, so it is hidden here.
    if (!chosen) {
        Loading::Hide();
        return;
    }
    currencySymbolTextView->SetText(chosen->GetData().CurrencySymbol);
    LoadDetails(chosen->GetData());
}

void AmountRechargePageSc::OnCountryClick(CountryAmountTypeSc* tab) {
    // A press on the current tab sends no new requests.
    if (!tab || tab == lastSelectCountry.Get()) return;
    if (CountryAmountTypeSc* old = lastSelectCountry.Get()) old->SetState(false);
    lastSelectCountry = tab;
    tab->SetState(true);
    currencySymbolTextView->SetText(tab->GetData().CurrencySymbol);
    Loading::Show("LoadingCanvas");
    LoadDetails(tab->GetData());
}

void AmountRechargePageSc::LoadDetails(const RegisterCountryBean& country) {
    GetProptMsgReq prompt;
    prompt.Type = 1;
    prompt.CountryCode = country.CountryCode;
    // Independent of the channel request below: either may answer first, and the loading view does
    // not wait for this one.
    Post<GetProptMsgResp>(*this, Api::GetPromptMsg, prompt,
                          [this](bool isOk, std::string, GetProptMsgResp answer) {
                              if (!isOk) return;
                              // The text is read before the answer is moved into proptData.
                              rechargeInfoTextView->SetText(answer.PromptMsg);
                              proptData = std::move(answer);
                              // The amount may have been typed before this answer came, so its
                              // estimate is worked out again.
                              ShowEstimate();
                          });
    // Starts from an empty request, so nothing set for the previous country is sent along.
    req = ShopNewReq{};
    req.CountryCode = country.CountryCode;
    Post<std::vector<GetPayTypeBean>>(*this, Api::GetPayTypeList, req,
                                      [this](bool isOk, std::string, std::vector<GetPayTypeBean> channels) {
                                          Loading::Hide();
                                          if (!isOk) {
                                              lastSelectRechargeType = nullptr;
                                              return;
                                          }
                                          ltItem = std::move(channels);
                                          RebuildSlots();
                                      });
}

void AmountRechargePageSc::RebuildSlots() {
    const PayTypesAdapter* chosen = lastSelectRechargeType.Get();
    // The id has to be taken before the slots are refilled, since SetData overwrites the chosen
    // slot's channel. If slot 0 held the chosen id 7 and the new channels are 3 and 7, the mark
    // moves to slot 1. If no channel has the id, nothing stays chosen and the player must pick
    // again.
    const std::optional<int> chosenId =
        chosen ? std::optional<int>(chosen->GetData().PayTypeID) : std::nullopt;
    GameObject* list = selectPayTypeLayout.Get();
    std::vector<GameObject*> live = LiveChildren(list);
    lastSelectRechargeType = nullptr;
    for (size_t i = 0; i < ltItem.size(); ++i) {
        GetPayTypeBean& channel = ltItem[i];
        channel.isChecked = chosenId && *chosenId == channel.PayTypeID;
        GameObject* object = i < live.size() ? live[i] : Resources::Instantiate(payTypeSlot, list);
        if (!object) break;
        // A reused slot may have been hidden by an earlier, shorter list.
        object->SetActive(true);
        object->SetName("PayType-" + channel.ShowName);
        auto* slot = object->GetComponent<PayTypesAdapter>();
        if (!slot) {
            Log::Error("AmountRechargePageSc: the channel slot template " + payTypeSlot +
                       " has no PayTypesAdapter");
            break;
        }
        slot->SetData(channel);
        if (channel.isChecked) lastSelectRechargeType = slot;
        if (auto* button = object->GetComponent<Button>()) {
            button->onClick.RemoveAllListeners();
            Ref<PayTypesAdapter> clicked = slot;
            button->onClick.AddListener([this, clicked] { OnSlotClick(clicked.Get()); }, this);
        }
    }
    // Surplus slots are hidden rather than destroyed. Going from 5 channels to 3 hides slots 3 and
    // 4; a later list of 4 shows slot 3 again.
    for (size_t i = ltItem.size(); i < live.size(); ++i) live[i]->SetActive(false);
}

void AmountRechargePageSc::OnSlotClick(PayTypesAdapter* slot) {
    if (!slot || slot == lastSelectRechargeType.Get()) return;
    // The old slot is unmarked before the reference moves on, so at most one slot carries the
    // mark.
    if (PayTypesAdapter* old = lastSelectRechargeType.Get()) old->SetSelected(false);
    slot->SetSelected(true);
    lastSelectRechargeType = slot;
}

void AmountRechargePageSc::OnTextChange(const std::string&) {
    ShowEstimate();
}

void AmountRechargePageSc::ShowEstimate() {
    // Worked out from the current text and whatever answers have arrived; both optionals are still
    // empty when Awake calls this.
    const shoprules::Estimate estimate =
        shoprules::EstimateFor(rechargeAmountInput->text(), proptData, giveAwayResp);
    usdtAmountTextView->SetText(estimate.usd);
    rechargeGiveAwayTextView->SetText(estimate.bonus);
}

void AmountRechargePageSc::PayNow() {
    const std::string amount = rechargeAmountInput->text();
    // The dereferences below depend on this check: it must return a key whenever the country or
    // the channel is null.
    const std::string_view missing = shoprules::MissingForRecharge(lastSelectCountry.Get() != nullptr, amount,
                                                                   lastSelectRechargeType.Get() != nullptr);
    if (!missing.empty()) {
        TextDialog::ShowText(LangConst::GetValue(missing), "DialogCanvas");
        return;
    }
    // Text that is present but cannot be read as an amount gets its own message, and no order is
    // sent.
    const std::optional<Decimal> money = shoprules::ParseAmount(amount);
    if (!money) {
        TextDialog::ShowText(LangConst::GetValue(shoprules::kInvalidAmountKey), "DialogCanvas");
        return;
    }
    if (sending_) return;  // one order per press
    TandleRechargeParam order;
    order.Money = *money;
    order.PayType = lastSelectRechargeType->GetData().PayTypeID;
    order.CountryCode = lastSelectCountry->GetData().CountryCode;
    order.PayMode = kPayModeAmount;
    // The amount is typed here, so there is no package to name; PayMoneyDialog sends its package's
    // id in this field.
    order.DiamondSaleId = 0;
    sending_ = true;
    Loading::Show("LoadingCanvas");
    Post<TandleRetRechargeBean>(*this, Api::TandleRecharge, order,
                                [this](bool isOk, std::string msg, TandleRetRechargeBean answer) {
                                    // Reset on failure too, so the player can press again; unlike
                                    // the dialog, this page stays open.
                                    sending_ = false;
                                    Loading::Hide();
                                    if (isOk)
                                        OpenPayPage(answer.Service);
                                    else
                                        SingleTextDialog::ShowText(msg, nullptr, "DialogCanvas");
                                });
}

void AmountRechargePageSc::ClearData() {
    ltItem.clear();
    // Set without notifying, so the listener from Awake does not run; the estimate is refreshed
    // once by the call below.
    rechargeAmountInput->SetTextWithoutNotify("");
    ShowEstimate();
}

void RechargePageSc::OnEnable() {
    ShowTab(true);
}

void RechargePageSc::OnDisable() {
    amountRecharge->SetActive(false);
    if (GameObject* coin = coinRecharge.Get()) {
        coin->SetActive(false);
        if (auto* deposit = coin->GetComponent<CoinRechargePageSc>()) deposit->ClearData();
    }
    // The panel was deactivated just above, so the search has to include inactive objects or it
    // would miss the component.
    if (auto* money = amountRecharge->GetComponentInChildren<AmountRechargePageSc>(Inactive::Include))
        money->ClearData();
}

void RechargePageSc::OnClickAmountTab() {
    ShowTab(true);
}

void RechargePageSc::OnClickCoinTab() {
    ShowTab(false);
}

void RechargePageSc::ShowTab(bool money) {
    GameObject* shown = money ? amountRecharge.Get() : coinRecharge.Get();
    GameObject* hidden = money ? coinRecharge.Get() : amountRecharge.Get();
    if (hidden) {
        // The hidden panel goes first among its siblings and the shown one last: with 3 children,
        // to index 2. The coin panel is optional, hence the null checks.
        hidden->SetSiblingIndex(0);
        hidden->SetActive(false);
    }
    if (shown) {
        shown->SetSiblingIndex(static_cast<int>(shown->parent()->childCount()) - 1);
        shown->SetActive(true);
    }
    // Only the alpha differs: the chosen tab's image is opaque and the other fully transparent.
    amountTabBtn->SetColor({1, 1, 1, money ? 1.0f : 0.0f});
    coinTabBtn->SetColor({1, 1, 1, money ? 0.0f : 1.0f});
}

void RechargePageSc::OpenRecordPage() {
    GameObject* page = walletMainPage.Get();
    auto* wallet = page ? page->GetComponent<WalletMainPage>() : nullptr;
    if (!wallet) {
        Log::Info("RechargePageSc: no wallet page to open the recharge records on");
        return;
    }
    GameObject* coin = coinRecharge.Get();
    // Passes 1 when the coin panel is the active one, and 0 for the money panel or when there is
    // no coin panel.
    wallet->OpenRechargeRecordPage(coin && coin->activeSelf() ? 1 : 0);
}

}  // namespace ts
