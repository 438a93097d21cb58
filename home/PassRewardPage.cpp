/*
 * Shows reward totals above a paged list of passed levels. Enabling the page sends two independent
 * requests, for the head and for page 1, and whichever answers first takes down the shared
 * overlay. Reaching the list's end asks for the page after curPage, and every list answer goes
 * through OnListAnswer, which keeps dataList, curPage, totalPage_, the list's footer and the empty
 * view in agreement. Disabling the page stops the requests.
 */
#include "home/PassRewardPage.h"

#include <utility>

#include "core/AppUtil.h"
#include "core/DateTimeUtils.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Text.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "home/HomeLabels.h"
#include "home/HomeRoutes.h"
#include "home/SubPageKeys.h"
#include "records/Api.h"
#include "ui/LoadMoreListView.h"
#include "ui/Loading.h"
#include "ui/SingleTextDialog.h"
#include "ui/Toast.h"

namespace ts {

namespace {
constexpr std::string_view kDialogHost = "DialogCanvas";
constexpr std::string_view kLoadingHost = "LoadingCanvas";
constexpr std::string_view kMoneyKey = "10051";
constexpr std::string_view kRequireKey = "10232";
}  // namespace

void PassLevelRecordItem::SetViewInfo(const PassLevelRecordResp& data) {
    BindLabel(*nameTextView, kRequireKey, AppUtil::formatMoneyStr(data.RequireAmount, 2));
    BindLabel(*bounsTextView, kMoneyKey, AppUtil::formatMoneyStr(data.RewardAmount, 2));
    timeTextView->SetText(DateTimeUtils::MillsToString(data.EndTimestamp, DateTimeUtils::YMD_HMS));
}

void PassRewardPage::Awake() {
    // Loaded once and captured by value, so the factory keeps its own handle to the template. If
    // loading fails, neither the factory nor the load-more listener is installed.
    auto rowTemplate = Resources::Load(listItem);
    if (!rowTemplate) {
        Log::Error("PassRewardPage: " + rowTemplate.error());
        return;
    }
    listView->SetCellFactory(
        [rowTemplate = *rowTemplate](GameObject* parent) { return Instantiate(*rowTemplate, parent); },
        [this](GameObject* cell, int index) {
            if (index < 0 || static_cast<size_t>(index) >= dataList.size()) return;
            if (auto* item = cell->GetComponent<PassLevelRecordItem>())
                item->SetViewInfo(dataList[static_cast<size_t>(index)]);
        });
    // A first page shorter than the view reaches the end while the list takes it in, before the
    // answer's page count is applied; past the last page there is nothing to ask for.
    listView->OnLoadMoreListener = [this] {
        if (curPage >= totalPage_) {
            listView->OnLoadMoreFinish();
            return;
        }
        // curPage moves on only when a page has arrived, so a retry asks for the same one: with
        // curPage 2 and a failed load, page 3 is asked for again.
        GetListData(curPage + 1, true);
    };
}

void PassRewardPage::OnEnable() {
    // Rows from an earlier showing are still in dataList, so they stay visible until the new page
    // 1 replaces them.
    emptyView->SetActive(dataList.empty());
    Loading::Show(kLoadingHost);
    overlayShown_ = true;
    GetHeadData();
    GetListData(1, false);
}

void PassRewardPage::OnDisable() {
    tasks_.StopAll();
    // With the requests stopped, no answer can be counted on to remove the overlay.
    HideOverlay();
}

void PassRewardPage::HideOverlay() {
    // The exchange clears the flag as it reads it, so one Show gets one Hide although the head,
    // page 1 and OnDisable all call this.
    if (std::exchange(overlayShown_, false)) Loading::Hide();
}

void PassRewardPage::GetHeadData() {
    tasks_.Post<PassRewardHeadResp>(
        Api::GetTandlePassRewardsHeadData, BaseReq{},
        [this](bool isOk, std::string msg, PassRewardHeadResp head) {
            HideOverlay();
            if (!isOk) {
                SingleTextDialog::ShowText(msg, kDialogHost);
                return;
            }
            BindLabel(*rewardMoneyText, kMoneyKey, AppUtil::formatMoneyStr(head.TotalReward, 2));
            BindLabel(*rewardMoneyOfTodayText, kMoneyKey, AppUtil::formatMoneyStr(head.TodayReward, 2));
        });
}

void PassRewardPage::GetListData(int pageIndex, bool isLoadMore) {
    PageReq request;
    request.PageIndex = pageIndex;
    request.PageSize = kPageSize;
    tasks_.Post<BasePageBean<PassLevelRecordResp>>(
        Api::GetUserPassLevelRecordByPage, request,
        [this, isLoadMore](bool isOk, std::string msg, BasePageBean<PassLevelRecordResp> page) {
            OnListAnswer(isOk, msg, std::move(page), isLoadMore);
        });
}

void PassRewardPage::OnListAnswer(bool isOk, const std::string& msg, BasePageBean<PassLevelRecordResp> data,
                                  bool isLoadMore) {
    HideOverlay();
    if (isOk) {
        // Stored before the list takes in the rows, because the load-more listener compares
        // curPage with it and may run during that step.
        totalPage_ = data.TotalPage;
        if (isLoadMore) {
            dataList.insert(dataList.end(), std::make_move_iterator(data.Items.begin()),
                            std::make_move_iterator(data.Items.end()));
            listView->NotifyDataSetChange(static_cast<int>(dataList.size()));
            listView->OnLoadMoreSuccess();
            ++curPage;
        } else {
            // Page 1 replaces everything, so counting restarts here even if an earlier showing had
            // reached page 3.
            curPage = 1;
            dataList = std::move(data.Items);
            listView->SetNewData(static_cast<int>(dataList.size()));
        }
        // With TotalPage 2, page 1 leaves the list open (1 < 2) and the load-more ends it (2 >=
        // 2). An empty result with TotalPage 0 ends at once. It comes after OnLoadMoreSuccess so
        // that the finished state is set last.
        if (curPage >= data.TotalPage) listView->OnLoadMoreFinish();
    } else {
        // A failure keeps dataList and curPage; only a load-more has a footer waiting to be told.
        if (isLoadMore) listView->OnLoadMoreFail();
        Toast::Show(msg, kDialogHost);
    }
    emptyView->SetActive(dataList.empty());
}

void PassRewardPage::Update() {
    if (BackKeyForSubPage(*this)) OnBackPress();
}

void PassRewardPage::OnBackPress() {
    HomeRoutes* routes = engine().services().Find<HomeRoutes>();
    // Either the service or its ClosePage function may be absent; the page then stays open and a
    // warning is logged.
    if (!routes || !routes->ClosePage) {
        Log::Warning("PassRewardPage: no home routes are installed to close the page");
        return;
    }
    routes->ClosePage(HomeSubPage::PassLevelReward);
}

}  // namespace ts
