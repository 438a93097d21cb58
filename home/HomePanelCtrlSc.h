#pragma once
// HomePanelCtrlSc: the home page's level screen: the diamond and money balances, the region's
// ranking line, the ticker of recent passes, the grid of level cards and the controls around it.
//
// The start-up (HomePageScript) hands it each answer as it arrives; the panel draws what it has
// while it is shown and draws its cached data again each time it is shown. On every entry it
// runs the entry pop-ups in order: today's notices (once per calendar day), then the daily bonus
// when today's gift was not offered yet. A tap on a card or on the start button goes through the
// level rules (LevelTapRules.h) to the level dialogs of the game folder and the game page.
//
// Its requests (the notice list, the daily gift, the balance) belong to it: hiding the panel
// stops them and their answers never arrive.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/StoredRecords.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "home/HomeRoutes.h"
#include "home/LevelTapRules.h"
#include "net/PostTasks.h"
#include "records/home.h"

namespace ts {

class Button;
class HomePageScript;
class LoopListView;
class Text;
class VerticalScrollTextView;

class HomePanelCtrlSc : public Component {
public:
    Ref<LoopListView> gridLayout;
    std::string levelItemSlot;  // the cell template's resource path (a HomeLevelItemScript)
    Ref<Text> NumberOfDiamondsText;
    Ref<Text> NumberOfMoneyText;
    Ref<Text> CountryRankingTextView;
    Ref<GameObject> rankingRow;  // the ranking line's row, hidden until the first ranking answer
    Ref<Button> StartLevelGameBtn;
    Ref<VerticalScrollTextView> scrollTextView;  // the ticker of recent passes
    Ref<GameObject> highIncomeIcon;
    Ref<HomePageScript> homePage;  // set by the page
    // Set by the way home from a level that ended today's levels: the day-complete dialog opens
    // once the level list is drawn again.
    bool needShowPassGameCompleteDialog = false;

    std::vector<GameLevelBean> _gameLevelListData;
    std::optional<GameLevel2Bean> _gameLevelInfo;
    std::optional<DiamondBalanceResultBean> diamondBalanceResultData;
    std::optional<TodayGiveRecordResp> todayGiveRecordResp;
    std::optional<std::vector<UserPassLevelRecordItemBean>> passLevelScrollTextData;

    // The start-up's answers.
    void SetBalance(const DiamondBalanceResultBean& balance);
    void SetLevelList(const GameLevel2Bean& info);
    void SetTodayGiveRecord(const TodayGiveRecordResp& record);
    void SetPassRecords(std::vector<UserPassLevelRecordItemBean> records);

    void SetMyDiamondBalanceInfo();
    void RefreshLevelGridView();
    void StartScrollText();
    void SetRankingData(int regionalRankings);

    void StartLastUnlockLevelGame();
    void OnLevelTap(const GameLevelBean& card);
    void ShowRequireDialogToStartGame(const GameLevelBean& itemData, bool canStartGame);
    void StartGameNow(int startLevel);
    // A pass opened the next level: the home data is fetched again.
    void NewLevelUnLock(int levelIndex);
    // The balance with `LevelNum` = `gameLevel`; `action` (may be empty) after it is drawn.
    void GetDiamondBalanceInfo(int gameLevel, std::function<void()> action);

    void ShowPassGameListDialog();
    void ShowShareDialog(int type);
    void ShowHightIncomeDialog(const RectTransform* transform);
    void OpenKefu();
    // The daily-bonus dialog's confirm: claims today's gift; `closeNow` closes the dialog.
    void GiveRecordResp(std::function<void()> closeNow, bool isok);

    // Button handlers of the template.
    void OnShareBtn() { ShowShareDialog(1); }
    void OnInviteBtn() { ShowShareDialog(2); }
    void OnHighIncomeBtn();
    void OpenSettingPage() { OpenPage(HomeSubPage::Setting); }
    void OpenRankingPage() { OpenPage(HomeSubPage::Ranking); }
    void OpenPassLevelRewardPage() { OpenPage(HomeSubPage::PassLevelReward); }
    void OpenShopPage() { OpenPage(HomeSubPage::Shop); }
    void OpenWalletPage() { OpenPage(HomeSubPage::Wallet); }
    void OpenRechargePage() { OpenPage(HomeSubPage::Recharge); }
    void OpenTeamRewardMainPage() { OpenPage(HomeSubPage::TeamReward); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    TS_COMPONENT(HomePanelCtrlSc, Component)
    TS_REQUIRED(gridLayout, levelItemSlot, NumberOfDiamondsText, NumberOfMoneyText, CountryRankingTextView,
                StartLevelGameBtn, scrollTextView, highIncomeIcon)
    TS_FIELDS(rankingRow)
    TS_HANDLERS(StartLastUnlockLevelGame, ShowPassGameListDialog, OnShareBtn, OnInviteBtn, OnHighIncomeBtn,
                OpenKefu, OpenSettingPage, OpenRankingPage, OpenPassLevelRewardPage, OpenShopPage,
                OpenWalletPage, OpenRechargePage, OpenTeamRewardMainPage)

private:
    bool Shown() const;
    void Carry(const LevelTapDecision& decision);
    void ShowNoticesThenBonus();
    void ShowDailyBonus();
    void OpenPage(HomeSubPage page);
    HomeRoutes* Routes() const;
    Routine RefreshGridAtEndOfFrame();
    Routine NotifyGridAtEndOfFrame();

    PostTasks _PostTask{*this};
    Coroutine gridRefresh_;
    Coroutine sizeRefresh_;
    int screenListener_ = 0;
};

}  // namespace ts
