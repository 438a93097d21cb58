/*
 * Caches the home answers and draws them. A setter stores its answer; the grid and the ticker draw
 * only while the panel is shown, so OnEnable draws them again from the cache. A tap goes through
 * the level rules into Carry, which opens a dialog, shows a toast or starts the level. Requests
 * run through _PostTask and are stopped in OnDisable, while dialog callbacks can outlive the panel
 * and therefore hold a Ref that they check first.
 */
#include "home/HomePanelCtrlSc.h"

#include <string>
#include <utility>

#include "core/AppUtil.h"
#include "core/LangConst.h"
#include "core/UserUtils.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Text.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/LoopListView.h"
#include "game/GameRoutes.h"
#include "game/dialogs/LevelEntryDialogs.h"
#include "home/HomeLabels.h"
#include "home/HomeLevelItemScript.h"
#include "home/HomePageScript.h"
#include "home/HomePopups.h"
#include "records/wallet.h"
#include "ui/Loading.h"
#include "ui/Toast.h"
#include "ui/VerticalScrollTextView.h"

namespace ts {

namespace {
constexpr std::string_view kDialogHost = "DialogCanvas";
constexpr std::string_view kLockedKey = "20051";  // the level opens once the one before is passed
constexpr std::string_view kMoneyKey = "10051";
constexpr std::string_view kRankingKey = "10233";
}  // namespace

void HomePanelCtrlSc::Awake() {
    // When the template fails to load, Awake logs it and returns before a cell factory is set.
    auto cellTemplate = Resources::Load(levelItemSlot);
    if (!cellTemplate) {
        Log::Error("HomePanelCtrlSc: " + cellTemplate.error());
        return;
    }
    // The lambda keeps its own copy of the loaded template, because the local one ends with Awake
    // while cells are made later.
    auto make = [cellTemplate = *cellTemplate](GameObject* parent) {
        return Instantiate(*cellTemplate, parent);
    };
    gridLayout->SetCellFactory(make, [this](GameObject* cell, int index) {
        auto* item = cell->GetComponent<HomeLevelItemScript>();
        // With 5 cards the indexes 0 to 4 are bound; -1 or 5 leaves the cell as it was.
        if (!item || index < 0 || static_cast<size_t>(index) >= _gameLevelListData.size()) return;
        // A copy, not a reference: SetLevelList may replace the list between this binding and the
        // tap.
        const GameLevelBean card = _gameLevelListData[static_cast<size_t>(index)];
        item->SetData(card);
        // The same cell can be bound more than once. Without this, one tap would also run the
        // listeners of the cards it showed before.
        item->itemButton->onClick.RemoveAllListeners();
        item->itemButton->onClick.AddListener([this, card] { OnLevelTap(card); }, this);
    });
}

bool HomePanelCtrlSc::Shown() const {
    return gameObject()->activeInHierarchy() && enabled();
}

void HomePanelCtrlSc::OnEnable() {
    if (auto user = UserUtils::GetLoginInfo()) Log::Info("Start -> userId: " + std::to_string(user->UserId));
    ShowNoticesThenBonus();
    if (diamondBalanceResultData) SetMyDiamondBalanceInfo();
    if (_gameLevelInfo) RefreshLevelGridView();
    if (passLevelScrollTextData) StartScrollText();
    if (UISystem* ui = UISystem::Of(engine()))
        screenListener_ = ui->AddScreenSizeListener(
            [this](int, int) {
                // Several size changes in one frame restart the wait, so the grid is notified
                // once, at the end of the frame.
                if (sizeRefresh_) StopCoroutine(sizeRefresh_);
                sizeRefresh_ = StartCoroutine(NotifyGridAtEndOfFrame());
            },
            this);
}

void HomePanelCtrlSc::OnDisable() {
    // Undoes the registration of OnEnable, so showing the panel again does not add a second
    // listener. A screenListener_ of 0 means there is none.
    if (UISystem* ui = UISystem::Of(engine()); ui && screenListener_)
        ui->RemoveScreenSizeListener(screenListener_);
    screenListener_ = 0;
    _PostTask.StopAll();
}

Routine HomePanelCtrlSc::NotifyGridAtEndOfFrame() {
    co_await EndOfFrame{};
    // The panel may have been hidden since the wait began, so this is checked again here.
    if (Shown()) gridLayout->NotifyDataSetChange(static_cast<int>(_gameLevelListData.size()));
}

// ---- data from the start-up

void HomePanelCtrlSc::SetBalance(const DiamondBalanceResultBean& balance) {
    diamondBalanceResultData = balance;
    SetMyDiamondBalanceInfo();
}

// Both members must change together: the grid binds its cells from the list, while the tap rules
// judge a card against _gameLevelInfo.
void HomePanelCtrlSc::SetLevelList(const GameLevel2Bean& info) {
    _gameLevelInfo = info;
    _gameLevelListData = info.list;
    RefreshLevelGridView();
}

// Only stores the record. ShowDailyBonus reads it on entry or after the notices close, so a record
// that comes later waits for the next such call.
void HomePanelCtrlSc::SetTodayGiveRecord(const TodayGiveRecordResp& record) {
    todayGiveRecordResp = record;
}

void HomePanelCtrlSc::SetPassRecords(std::vector<UserPassLevelRecordItemBean> records) {
    passLevelScrollTextData = std::move(records);
    StartScrollText();
}

// ---- drawing

void HomePanelCtrlSc::SetMyDiamondBalanceInfo() {
    if (!diamondBalanceResultData) return;
    const DiamondBalanceResultBean& balance = *diamondBalanceResultData;
    NumberOfDiamondsText->SetText(std::to_string(balance.DiamondBalance));
    BindLabel(*NumberOfMoneyText, kMoneyKey, AppUtil::formatMoneyStr(balance.Balance, 2));
    highIncomeIcon->SetActive(balance.ShowHighIcomeIcon());
}

void HomePanelCtrlSc::SetRankingData(int regionalRankings) {
    // The line is also the way to the ranking page, so it shows from the first answer on; a region
    // without a rank (0 or less) shows "-" as the ranking page does, never "No. 0".
    GameObject* row = rankingRow ? rankingRow.Get() : CountryRankingTextView->gameObject();
    // Without a bound rankingRow the text's own object is the one switched on.
    row->SetActive(true);
    BindLabel(*CountryRankingTextView, kRankingKey,
              regionalRankings > 0 ? std::to_string(regionalRankings) : std::string("-"));
}

// Does nothing while hidden, since OnEnable calls it again. A second call in the same frame
// replaces the first, so the grid is filled once with the latest list.
void HomePanelCtrlSc::RefreshLevelGridView() {
    if (!Shown()) return;
    if (gridRefresh_) StopCoroutine(gridRefresh_);
    gridRefresh_ = StartCoroutine(RefreshGridAtEndOfFrame());
}

Routine HomePanelCtrlSc::RefreshGridAtEndOfFrame() {
    co_await EndOfFrame{};
    gridLayout->SetListItemCount(static_cast<int>(_gameLevelListData.size()), false);
    // The count alone does not tell that the cards changed: 20 cards can be replaced by 20 others,
    // and the visible cells must be bound again.
    gridLayout->RefreshAllShownItem();
    if (needShowPassGameCompleteDialog && _gameLevelInfo) {
        // Cleared before the dialog opens, so a later refresh does not open it again. Until the
        // level info is there the flag stays set.
        needShowPassGameCompleteDialog = false;
        TodayCompleteSc::Show(*_gameLevelInfo, kDialogHost);
    }
}

void HomePanelCtrlSc::StartScrollText() {
    if (!Shown() || !passLevelScrollTextData) return;
    // The ticker fills its line at its first roll; until then the line shows the first pass.
    if (!passLevelScrollTextData->empty())
        scrollTextView->textView->SetText(passLevelScrollTextData->front().GetLoopText());
    // The ticker reads from its own copy of the records, so a later SetPassRecords cannot change
    // the list under a running ticker. An index outside the copy gives an empty line.
    scrollTextView->SetAdapter(static_cast<int>(passLevelScrollTextData->size()),
                               [records = *passLevelScrollTextData](int i) {
                                   return i >= 0 && static_cast<size_t>(i) < records.size()
                                              ? records[static_cast<size_t>(i)].GetLoopText()
                                              : std::string();
                               });
}

// ---- entry pop-ups

void HomePanelCtrlSc::ShowNoticesThenBonus() {
    if (!UserUtils::GetNoticeDialogShow()) {
        ShowDailyBonus();
        return;
    }
    NoticeListReq request;  // page 1 of 3
    Ref<HomePanelCtrlSc> self = this;
    _PostTask.Post<BasePageBean<NoticeItemsItem>>(
        Api::GetNoticePageList, request,
        [self](bool isOk, std::string msg, BasePageBean<NoticeItemsItem> page) {
            // A failed request opens neither dialog and leaves the notices unmarked, so the next
            // entry asks for them again.
            if (!isOk) {
                Toast::Show(msg, kDialogHost);
                return;
            }
            HomePopups::ShowNotices(std::move(page.Items), [self](bool /*result*/) {
                // Marked before the panel is checked: the notices count as shown even when the
                // panel has gone meanwhile, but the bonus needs a shown panel.
                UserUtils::SaveNoticeDialogShow();
                if (HomePanelCtrlSc* panel = self.Get(); panel && panel->Shown()) panel->ShowDailyBonus();
            });
        });
}

void HomePanelCtrlSc::ShowDailyBonus() {
    if (!todayGiveRecordResp || !todayGiveRecordResp->NeedShowDialog()) return;
    // Marked when the gift is offered, not when it is claimed, so closing the dialog without
    // claiming still uses up the offer.
    todayGiveRecordResp->SetTodayIsShow();
    Ref<HomePanelCtrlSc> self = this;
    HomePopups::ShowDailyBonus(todayGiveRecordResp->Remark, [self](std::function<void()> closeNow) {
        if (HomePanelCtrlSc* panel = self.Get()) panel->GiveRecordResp(std::move(closeNow), true);
    });
}

void HomePanelCtrlSc::GiveRecordResp(std::function<void()> closeNow, bool isok) {
    // A claim is posted only from a shown panel, because OnDisable has already stopped the
    // requests of a hidden one.
    if (!isok || !Shown()) return;
    _PostTask.Post<NoPayload>(Api::GetDiamondsDaily, BaseReq{},
                              [this, closeNow = std::move(closeNow)](bool isOk, std::string msg, NoPayload) {
                                  // The balance is read again whatever the claim's result. The
                                  // dialog closes only on success, so after a failure it stays
                                  // open with the message over it.
                                  GetDiamondBalanceInfo(0, nullptr);
                                  Toast::Show(msg, kDialogHost);
                                  if (isOk && closeNow) closeNow();
                              });
}

// ---- balance

void HomePanelCtrlSc::GetDiamondBalanceInfo(int gameLevel, std::function<void()> action) {
    DiamondBalanceReq request;
    request.LevelNum = gameLevel;
    _PostTask.Post<DiamondBalanceResultBean>(
        Api::GetDiamondBalance, request,
        [this, action = std::move(action)](bool isOk, std::string msg, DiamondBalanceResultBean balance) {
            if (!isOk) {
                Toast::Show(msg, kDialogHost);
                return;
            }
            UserUtils::diamondBalanceResultData = balance;
            // SetBalance comes before `action`, because an action may read the new
            // diamondBalanceResultData, as the start dialog's does. On failure `action` is
            // dropped.
            SetBalance(balance);
            if (action) action();
        });
}

// ---- levels

void HomePanelCtrlSc::OnLevelTap(const GameLevelBean& card) {
    Carry(DecideLevelTap(_gameLevelInfo, card, diamondBalanceResultData));
}

void HomePanelCtrlSc::StartLastUnlockLevelGame() {
    Carry(DecideStartButton(_gameLevelInfo, diamondBalanceResultData));
}

// Carries out a decision of the level rules. NextLevelOffer comes back here as RequireDialog after
// its confirm, so both ways share the balance check below.
void HomePanelCtrlSc::Carry(const LevelTapDecision& decision) {
    using Kind = LevelTapDecision::Kind;
    const GameLevelBean& level = decision.level;
    switch (decision.kind) {
        case Kind::Nothing:
            return;
        case Kind::TodayComplete:
            if (_gameLevelInfo) TodayCompleteSc::Show(*_gameLevelInfo, kDialogHost);
            return;
        case Kind::StartNow:
            StartGameNow(level.LevelNum);
            return;
        case Kind::NextLevelOffer: {
            Ref<HomePanelCtrlSc> self = this;
            StartNextGameSc::Show(
                level,
                [self, level](bool confirm) {
                    HomePanelCtrlSc* panel = self.Get();
                    if (!confirm || !panel) return;
                    // Whether the level can start is worked out at the confirm, not at the tap,
                    // since the balance may have changed while the offer was open.
                    panel->Carry(
                        {Kind::RequireDialog, level, CanStartGame(panel->diamondBalanceResultData, level)});
                },
                kDialogHost);
            return;
        }
        case Kind::RequireDialog:
            if (!diamondBalanceResultData) {
                // The balance decides the start dialog's offer: fetch it first.
                GetDiamondBalanceInfo(0, [this, level] {
                    // The decision was made without a balance, so its canStartGame is not used; it
                    // is computed again from the fetched one. If the fetch fails, only its toast
                    // appears.
                    ShowRequireDialogToStartGame(level, CanStartGame(diamondBalanceResultData, level));
                });
                return;
            }
            ShowRequireDialogToStartGame(level, decision.canStartGame);
            return;
        case Kind::Locked:
            Toast::Show(LangConst::GetValue(kLockedKey), kDialogHost);
            return;
    }
}

void HomePanelCtrlSc::ShowRequireDialogToStartGame(const GameLevelBean& itemData, bool canStartGame) {
    Ref<HomePanelCtrlSc> self = this;
    // The callbacks keep the number alone, because `itemData` is a reference that may be gone when
    // the dialog closes.
    const int levelNum = itemData.LevelNum;
    // A hard level has its own dialog, which gets no canStartGame: its confirm goes straight to
    // the game.
    if (itemData.IsHardLevel()) {
        StartLevelGameSc::Show(
            itemData,
            [self, levelNum](bool confirm) {
                if (HomePanelCtrlSc* panel = self.Get(); panel && confirm) panel->StartGameNow(levelNum);
            },
            kDialogHost);
        return;
    }
    StartGameSc::Show(
        itemData, canStartGame,
        [self, levelNum, canStartGame](bool confirm) {
            HomePanelCtrlSc* panel = self.Get();
            if (!panel || !confirm) return;
            // Uses the value the dialog was opened with, so the confirm matches what the dialog
            // was given. For level 7 with canStartGame false it opens the recharge page instead of
            // level 7.
            if (canStartGame)
                panel->StartGameNow(levelNum);
            else
                panel->OpenPage(HomeSubPage::Recharge);
        },
        kDialogHost);
}

void HomePanelCtrlSc::StartGameNow(int startLevel) {
    if (auto* routes = engine().services().Find<GameRoutes>())
        routes->RouterGamePage(startLevel);
    else
        Log::Warning("HomePanelCtrlSc: no game routes to open level " + std::to_string(startLevel));
}

void HomePanelCtrlSc::NewLevelUnLock(int /*levelIndex*/) {
    // Behind the level the page is hidden, and it fetches everything again as it is shown: its
    // requests may only go out while it is.
    if (HomePageScript* page = homePage.Get(); page && page->isActiveAndEnabled()) page->RegetData();
}

// ---- other controls

void HomePanelCtrlSc::ShowPassGameListDialog() {
    if (passLevelScrollTextData && !passLevelScrollTextData->empty())
        HomePopups::ShowPassNotices(*passLevelScrollTextData);
}

void HomePanelCtrlSc::ShowShareDialog(int type) {
    HomeRoutes* routes = Routes();
    if (!routes || !routes->ShowInviteWithPrize) return;
    Ref<HomePanelCtrlSc> self = this;
    routes->ShowInviteWithPrize(type, [self](bool isOk, int closedType) {
        HomePanelCtrlSc* panel = self.Get();
        if (!panel) return;
        // `closedType` is what the dialog reports, separate from the `type` it was opened with.
        // Only a successful close with 1 leads to the share-success dialog; other closes hide the
        // loading screen.
        if (closedType == 1 && isOk)
            HomePopups::ShowShareSuccess({}, [self] {
                if (HomePanelCtrlSc* p = self.Get()) p->GetDiamondBalanceInfo(0, nullptr);
            });
        else
            Loading::Hide();
        // Runs for every close, also a cancelled one. The share-success dialog's callback fetches
        // the balance once more after a share report.
        panel->GetDiamondBalanceInfo(0, nullptr);
    });
}

void HomePanelCtrlSc::OnHighIncomeBtn() {
    ShowHightIncomeDialog(highIncomeIcon->rectTransform());
}

void HomePanelCtrlSc::ShowHightIncomeDialog(const RectTransform* transform) {
    // The icon's height is read at the tap and passed on as a plain number, so the dialog does not
    // depend on the icon later.
    if (diamondBalanceResultData && transform)
        HomePopups::ShowHighIncome(*diamondBalanceResultData, transform->position().y);
}

void HomePanelCtrlSc::OpenKefu() {
    // Reads the record shared through UserUtils, not the panel's own. GetDiamondBalanceInfo fills
    // both, SetBalance alone only the panel's.
    if (UserUtils::diamondBalanceResultData)
        AppUtil::OpenUrlWithSystemWebView(UserUtils::diamondBalanceResultData->CustomerServiceUrl);
}

HomeRoutes* HomePanelCtrlSc::Routes() const {
    HomeRoutes* routes = engine().services().Find<HomeRoutes>();
    if (!routes) Log::Warning("HomePanelCtrlSc: no home routes are installed");
    return routes;
}

void HomePanelCtrlSc::OpenPage(HomeSubPage page) {
    // An installed HomeRoutes may still have an empty OpenPage, and calling an empty std::function
    // throws.
    if (HomeRoutes* routes = Routes(); routes && routes->OpenPage) routes->OpenPage(page);
}

}  // namespace ts
