#pragma once
// The coin deposit panel of the recharge page (CoinRechargePageSc) with its chain tabs and the
// address panel, and the coin transfer details page (InfoOfCoinPage).
//
// Deposit panel. Shown while it knows no coin, it asks for the deposit coins; the first coin's
// chains become tabs after a first prompt tab. Choosing a chain tab asks for the player's deposit
// address on that chain, which the address panel shows as text (cut with "…" where it does not
// fit) and as a QR code, with a copy button. The recharge page clears the panel when it hides,
// so each visit starts again from the prompt tab.
//
// Details page. A coin deposit record is asked for by its id; a coin withdrawal record is shown
// as it was passed in. Seven value labels by position: kind, state, time, address, fee, amount,
// value.

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "records/wallet.h"

namespace ts {

class Image;
class RawImage;
class Text;

// One chain tab of the deposit panel; the first tab has no chain and prompts for one.
class CoinRechargeTabItem : public Component {
public:
    Ref<Text> textView;
    int id = -1;
    bool isSelectedState = false;
    std::optional<CoinChainResp::ChainData> data;

    void SetText(const std::string& text);
    void SetData(const CoinChainResp::ChainData& chain);
    const std::optional<CoinChainResp::ChainData>& GetData() const { return data; }
    void SetSelectedState(bool isSelected);
    // The tab's own image is opaque white while selected and clear otherwise.
    void RefreshState();

    void OnEnable() override { RefreshState(); }

    TS_COMPONENT(CoinRechargeTabItem, Component)
    TS_REQUIRED(textView)
};

// The deposit address of one chain: the address, the instructions, its QR code and copying it.
class CoinSelectPanelSc : public Component {
public:
    Ref<Text> addressTextView;
    Ref<Text> rechargeInfoTv;
    Ref<RawImage> qrCodeImageView;
    std::optional<UserCoinAddressResp> data;

    void SetData(const UserCoinAddressResp& answer);
    void SetViewInfo();
    void CopyAddress();

    void OnEnable() override;

    TS_COMPONENT(CoinSelectPanelSc, Component)
    TS_REQUIRED(addressTextView, rechargeInfoTv, qrCodeImageView)
    TS_HANDLERS(CopyAddress)
};

class CoinRechargePageSc : public Component {
public:
    static constexpr std::string_view kPromptTabName = "Coin-Unselect";

    Ref<GameObject> tabLayout;
    std::string tabItem = "Prefer/Item/CoinRechargeTab";
    Ref<GameObject> unSelectPanel;
    Ref<CoinSelectPanelSc> onSelectPanel;
    Ref<Text> coinChainTextView;
    Ref<RawImage> coinChainImageView;
    Ref<CoinRechargeTabItem> lastCheckedTabItem;
    std::optional<CoinChainResp::CoinData> selectCoin;
    CoinChainResp::ChainData selectChain;
    std::vector<CoinChainResp::ChainData> chainDatas;

    // Forgets the coin, its chains and the chosen tab; the next showing loads them again.
    void ClearData();

    void OnEnable() override;

    TS_COMPONENT(CoinRechargePageSc, Component)
    TS_REQUIRED(tabLayout, unSelectPanel, onSelectPanel, coinChainTextView, coinChainImageView)
    TS_FIELDS(tabItem)

private:
    void ShowCoin(CoinChainResp::CoinData coin);
    void DestroyTabs();
    CoinRechargeTabItem* AddTab();
    void OnTabClick(CoinRechargeTabItem* tab);
    void ShowPrompt(bool prompt);
};

class InfoOfCoinPage : public Component {
public:
    static constexpr int kValues = 7;

    Ref<GameObject> walletMainPage;
    std::vector<Ref<Text>> tipsTextViews;
    std::vector<Ref<Text>> contentTextViews;
    int type = 1;  // 1 a deposit record asked for by id, 2 a withdrawal record passed in
    int id = 1;
    WithdrawRecordResp mData;

    void SetArgment(int newType, int newId);
    void SetArgment(const WithdrawRecordResp& data);
    void GetData();
    void OnBack();

    void Awake() override;

    TS_COMPONENT(InfoOfCoinPage, Component)
    TS_FIELDS(walletMainPage, tipsTextViews, contentTextViews)
    TS_HANDLERS(OnBack)

private:
    void SetCaptions();
    void Fill(const std::string& kindKey, const std::string& state, std::int64_t time,
              const std::string& address, const Decimal& fee, const Decimal& money);
};

}  // namespace ts
