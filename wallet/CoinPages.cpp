/*
 * Runs the coin deposit panel and the coin transfer details page. In the deposit panel the coin
 * list reply goes through ShowCoin into the tabs; a click on a chain tab posts for an address, and
 * the reply is handed to CoinSelectPanelSc, which draws it. The member selectCoin doubles as the
 * loaded mark: OnEnable asks for coins only while it is empty, and ClearData empties it. The
 * details page needs SetArgment before GetData, since the stored type decides between a request
 * and the record passed in.
 */
#include "wallet/CoinPages.h"

#include <algorithm>
#include <utility>

#include "core/AppUtil.h"
#include "core/DateTimeUtils.h"
#include "core/LangConst.h"
#include "core/LangHandler.h"
#include "core/UserUtils.h"
#include "engine/Log.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/RawImage.h"
#include "engine/graphics/Text.h"
#include "engine/resources/Resources.h"
#include "engine/scene/RectTransform.h"
#include "engine/widgets/Button.h"
#include "net/ApiCalls.h"
#include "records/Api.h"
#include "ui/AnimeHelper.h"
#include "ui/LoadImageMgr.h"
#include "ui/Loading.h"
#include "ui/QRCodeHelper.h"
#include "ui/SingleTextDialog.h"
#include "ui/TextDialog.h"
#include "ui/Toast.h"
#include "wallet/ShopRules.h"
#include "wallet/WithdrawRules.h"

namespace ts {

namespace {

constexpr std::string_view kTimeFormat = "dd.MM.yyyy HH:mm:ss";

// What the label shows of `text` in its rectangle, cut with "…" where it does not fit.
void ShowWithEllipsis(Text& label, std::string_view text) {
    Ref<Text> target = &label;
    // The first callback tries a text on the label and returns how many of its characters are
    // visible; the second writes a text without measuring. If the label is gone, the first reports
    // the whole text as fitting.
    AppUtil::SetTextWithEllipsis({[target](std::string_view value) {
                                      Text* t = target.Get();
                                      if (!t) return value.size();
                                      t->SetText(std::string(value));
                                      // Clamped before the cast, because a negative count would
                                      // turn into a huge unsigned number.
                                      return static_cast<size_t>(std::max(0, t->VisibleCharacterCount()));
                                  },
                                  [target](const std::string& value) {
                                      if (Text* t = target.Get()) t->SetText(value);
                                  }},
                                 text);
}

}  // namespace

// ---- CoinRechargeTabItem

void CoinRechargeTabItem::SetText(const std::string& text) {
    textView->SetText(text);
}

void CoinRechargeTabItem::SetData(const CoinChainResp::ChainData& chain) {
    data = chain;
    SetText(chain.CoinType);
}

void CoinRechargeTabItem::SetSelectedState(bool isSelected) {
    isSelectedState = isSelected;
    RefreshState();
}

void CoinRechargeTabItem::RefreshState() {
    // While the tab is inactive only the flag is kept; OnEnable calls this again and applies it.
    if (!isActiveAndEnabled()) return;
    if (auto* image = gameObject()->GetComponent<Image>())
        image->SetColor({1, 1, 1, isSelectedState ? 1.0f : 0.0f});
}

// ---- CoinSelectPanelSc

void CoinSelectPanelSc::OnEnable() {
    // Blanks everything first, because SetViewInfo returns early without data and would leave the
    // earlier contents on screen.
    qrCodeImageView->SetTexture(nullptr);
    qrCodeImageView->SetColor({1, 1, 1, 0});
    addressTextView->SetText("");
    rechargeInfoTv->SetText("");
    SetViewInfo();
}

void CoinSelectPanelSc::SetData(const UserCoinAddressResp& answer) {
    data = answer;
    SetViewInfo();
}

void CoinSelectPanelSc::SetViewInfo() {
    // Data that arrives while the panel is hidden stays in the member and is drawn by OnEnable.
    if (!isActiveAndEnabled() || !data) return;
    ShowWithEllipsis(*addressTextView, data->WalletAddress);
    rechargeInfoTv->SetText(withdrawrules::Remark(data->RechargeDes));
    // Clears the old code before the exits below, so a chain without an address, or a failed QR
    // code, does not keep showing the code of the chain before it.
    qrCodeImageView->SetTexture(nullptr);
    qrCodeImageView->SetColor({1, 1, 1, 0});
    if (data->Status == withdrawrules::kNoAddress) return;
    // The code is made at the size of the image's rectangle, with fractions cut off: 240.7 becomes
    // 240.
    const Vector2 size = qrCodeImageView->rectTransform()->size();
    Result<TexturePtr> code =
        QRCodeHelper::CreatQRCode(data->WalletAddress, static_cast<int>(size.x), static_cast<int>(size.y));
    if (!code) {
        Log::Warning("CoinSelectPanelSc: no QR code of the deposit address: " + code.error());
        return;
    }
    qrCodeImageView->SetTexture(std::move(code).value());
    // Opaque again only now that a texture is set; the exits above leave the image invisible.
    qrCodeImageView->SetColor({1, 1, 1, 1});
}

void CoinSelectPanelSc::CopyAddress() {
    if (!data || data->WalletAddress.empty()) return;
    UserUtils::SetPasteText(data->WalletAddress);
    Toast::Show(LangConst::GetValue("10312"), "DialogCanvas");
}

// ---- CoinRechargePageSc

void CoinRechargePageSc::OnEnable() {
    if (selectCoin) return;  // keeps what it shows while the recharge page stays open
    Loading::Show("LoadingCanvas");
    CoinChainReq request;
    request.type = kCoinListDeposit;
    Post<CoinChainResp>(*this, std::string(Api::CoinCain) + "?type=1", request,
                        [this](bool isOk, std::string msg, CoinChainResp answer) {
                            Loading::Hide();
                            if (!isOk) {
                                Toast::Show(msg, "DialogCanvas");
                                return;
                            }
                            // With an empty list, as after a failed request, selectCoin stays
                            // empty and the next showing asks again.
                            if (answer.CoinList.empty()) return;
                            ShowCoin(std::move(answer.CoinList.front()));
                        });
}

void CoinRechargePageSc::ShowCoin(CoinChainResp::CoinData coin) {
    selectCoin = std::move(coin);
    coinChainTextView->SetText(selectCoin->CoinName);
    if (!selectCoin->CoinIconUrl.empty()) {
        // The icon arrives later through a coroutine, so the callback holds a Ref and skips an
        // image that no longer exists.
        Ref<RawImage> icon = coinChainImageView;
        StartCoroutine(
            LoadImageMgr::instance(engine()).LoadImage(selectCoin->CoinIconUrl, [icon](TexturePtr texture) {
                if (RawImage* image = icon.Get()) image->SetTexture(std::move(texture));
            }));
    }
    if (selectCoin->Items.empty()) return;
    chainDatas = selectCoin->Items;
    // The data starts with the first chain marked and copied to selectChain, while the visible
    // selection starts on the prompt tab. OnTabClick overwrites selectChain before it builds a
    // request from it.
    for (CoinChainResp::ChainData& chain : chainDatas) chain.Select = false;
    chainDatas.front().Select = true;
    selectChain = chainDatas.front();
    ShowPrompt(true);
    lastCheckedTabItem = nullptr;
    if (tabLayout->childCount() > 1) DestroyTabs();

    // The prompt tab never gets SetData. Its empty data is how OnTabClick tells it from a chain
    // tab.
    CoinRechargeTabItem* prompt = AddTab();
    if (!prompt) return;
    prompt->SetSelectedState(true);
    prompt->SetText(LangConst::GetValue("10247"));
    prompt->gameObject()->SetName(std::string(kPromptTabName));
    lastCheckedTabItem = prompt;
    for (const CoinChainResp::ChainData& chain : chainDatas) {
        CoinRechargeTabItem* tab = AddTab();
        if (!tab) return;
        tab->SetData(chain);
        tab->SetSelectedState(false);
        tab->gameObject()->SetName("Coin-" + chain.CoinType);
    }
}

CoinRechargeTabItem* CoinRechargePageSc::AddTab() {
    GameObject* object = Resources::Instantiate(tabItem, tabLayout.Get());
    auto* tab = object ? object->GetComponent<CoinRechargeTabItem>() : nullptr;
    if (!tab) {
        Log::Error("CoinRechargePageSc: the tab template " + tabItem + " has no CoinRechargeTabItem");
        return nullptr;
    }
    object->SetActive(true);
    if (auto* button = object->GetComponent<Button>()) {
        // Holds the tab by Ref; if the tab is gone by the time of the click, OnTabClick receives
        // null and ignores it.
        Ref<CoinRechargeTabItem> clicked = tab;
        button->onClick.AddListener([this, clicked] { OnTabClick(clicked.Get()); }, this);
    }
    return tab;
}

void CoinRechargePageSc::DestroyTabs() {
    // Walks from the last child to the first, so the remaining indexes stay right whether or not
    // Destroy takes a child out at once. The test comes before the decrement: 3 children give 2,
    // 1, 0, and none gives no pass.
    for (size_t i = tabLayout->childCount(); i-- > 0;) {
        GameObject* child = tabLayout->GetChild(i);
        // Hides the tab right away, without depending on when the destruction takes effect.
        child->SetActive(false);
        Destroy(child);
    }
}

void CoinRechargePageSc::ShowPrompt(bool prompt) {
    // Exactly one of the two panels is switched on: the prompt or the address.
    unSelectPanel->SetActive(prompt);
    onSelectPanel->gameObject()->SetActive(!prompt);
}

void CoinRechargePageSc::OnTabClick(CoinRechargeTabItem* tab) {
    // Tapping the tab that is already chosen does nothing, so it does not post a second request.
    if (!tab || tab == lastCheckedTabItem.Get()) return;
    if (CoinRechargeTabItem* old = lastCheckedTabItem.Get()) old->SetSelectedState(false);
    tab->SetSelectedState(true);
    lastCheckedTabItem = tab;
    // The prompt tab has no chain to ask about; it only brings the prompt panel back.
    if (!tab->GetData()) {
        ShowPrompt(true);
        return;
    }
    selectChain = *tab->GetData();
    UserCoinAddressReq request;
    request.CoinName = selectCoin ? selectCoin->CoinName : std::string();
    request.CoinType = selectChain.CoinType;
    request.ChainName = selectChain.ChainName;
    request.Money = 0;
    request.DiamondSaleId = 0;
    request.PayMode = withdrawrules::kPayMode;
    Loading::Show("LoadingCanvas");
    Post<UserCoinAddressResp>(*this, Api::GetTandleUserCoinAddress, request,
                              [this](bool isOk, std::string msg, UserCoinAddressResp answer) {
                                  Loading::Hide();
                                  if (!isOk) {
                                      SingleTextDialog::ShowText(msg, nullptr, "DialogCanvas");
                                      return;
                                  }
                                  // This status still counts as a successful reply: the server's
                                  // message pops up, and the panel below is filled with the text
                                  // but without a QR code.
                                  if (answer.Status == withdrawrules::kNoAddress)
                                      SingleTextDialog::ShowText(answer.Message, nullptr, "DialogCanvas");
                                  // Switches the panel on before handing over the answer, so that
                                  // SetData finds it active and draws at once when the page is
                                  // showing.
                                  ShowPrompt(false);
                                  onSelectPanel->SetData(answer);
                              });
}

void CoinRechargePageSc::ClearData() {
    lastCheckedTabItem = nullptr;
    // Emptying this is what makes the next OnEnable load the coins again.
    selectCoin.reset();
    selectChain = {};
    chainDatas.clear();
    ShowPrompt(true);
    if (tabLayout->childCount() >= 2) DestroyTabs();
}

// ---- InfoOfCoinPage

void InfoOfCoinPage::Awake() {
    // Clears the template's texts, so the labels stay blank until Fill runs. Unset entries in the
    // list are skipped.
    for (Ref<Text>& label : contentTextViews)
        if (Text* text = label.Get()) text->SetText("");
}

// Only stores what to show; GetData does the loading and drawing.
void InfoOfCoinPage::SetArgment(int newType, int newId) {
    type = newType;
    id = newId;
}

void InfoOfCoinPage::SetArgment(const WithdrawRecordResp& data) {
    // Type 2 makes GetData fill the page from mData without a request, so the id is set to -1 and
    // not read.
    type = 2;
    id = -1;
    mData = data;
}

void InfoOfCoinPage::SetCaptions() {
    // Captions 3, 5 and 6 name the deposit's or the withdrawal's own fields.
    const bool deposit = type == 1;
    // Pairs of a position in tipsTextViews, counted from 0, and a text key. For a deposit,
    // position 5 gets "10303"; for a withdrawal, "10304".
    const std::pair<size_t, std::string_view> captions[] = {
        {3, deposit ? "10301" : "10302"}, {5, deposit ? "10303" : "10304"}, {6, deposit ? "10305" : "10318"}};
    for (const auto& [position, key] : captions) {
        // A page with fewer captions than these positions skips the ones it lacks.
        if (position >= tipsTextViews.size()) continue;
        Text* caption = tipsTextViews[position].Get();
        if (!caption) continue;
        // A caption with a LangHandler gets the new key through it, so the handler does not keep
        // the old one; a plain label gets the looked-up text.
        if (auto* lang = caption->gameObject()->GetComponent<LangHandler>())
            lang->UpdateLangKey(std::string(key));
        else
            caption->SetText(LangConst::GetValue(key));
    }
}

void InfoOfCoinPage::GetData() {
    SetCaptions();
    // Any type other than 2 is treated as a record to be asked for by id.
    if (type == 2) {
        Fill("10317", mData.StateDesc, mData.SubTimeSpan, mData.WalletAddress, mData.Fee, mData.Money);
        return;
    }
    InfoCoinPageReq request;
    request.id = id;
    Loading::Show("LoadingCanvas");
    Post<InfoCoinPageResp>(*this, Api::GetVCTransferRecords, request,
                           [this](bool isOk, std::string msg, InfoCoinPageResp answer) {
                               Loading::Hide();
                               if (!isOk) {
                                   // The dialog can still be open when the page is gone, so its
                                   // callback goes through a Ref. Both of its buttons lead back,
                                   // as the answer is ignored.
                                   Ref<InfoOfCoinPage> self = this;
                                   TextDialog::ShowText(
                                       msg,
                                       [self](bool) {
                                           if (InfoOfCoinPage* page = self.Get()) page->OnBack();
                                       },
                                       "DialogCanvas");
                                   return;
                               }
                               Fill("10291", answer.StateMsg, answer.SubTimeSpan, answer.WalletAddress,
                                    answer.Fee, answer.Money);
                           });
}

void InfoOfCoinPage::Fill(const std::string& kindKey, const std::string& state, std::int64_t time,
                          const std::string& address, const Decimal& fee, const Decimal& money) {
    // Formatted once and used twice: positions 5 and 6 put the same amount into two different
    // texts.
    const std::string amount = AppUtil::formatMoney(money, 2).ToString();
    // The order is the order of the labels in contentTextViews; moving an entry moves it to
    // another label.
    const std::string values[kValues] = {
        LangConst::GetValue(kindKey),
        state,
        DateTimeUtils::MillsToString(time, kTimeFormat),
        address,
        shoprules::FormatKey("10051", {AppUtil::formatMoney(fee, 2).ToString()}),
        shoprules::FormatKey("10316", {amount}),
        shoprules::FormatKey("10255", {amount}),
    };
    // Stops at the shorter of the two lists: with 5 labels the page ends at the fee, and labels
    // beyond the seventh are left alone.
    for (size_t i = 0; i < contentTextViews.size() && i < kValues; ++i)
        if (Text* label = contentTextViews[i].Get()) label->SetText(values[i]);
}

void InfoOfCoinPage::OnBack() {
    AnimeHelper::ClosePage(gameObject());
}

}  // namespace ts
