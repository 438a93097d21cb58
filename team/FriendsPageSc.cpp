/*
 * Loads the page in two chained requests, the head and then page 1 of the friends, and hands the
 * rows to the list view through a callback that reads `respListData` by index. The overlay taken
 * when the page is shown covers both requests and is given back by the list's answer, so the
 * head's answer has to go on to the list even when it failed. The page number moves on only with a
 * successful list answer, so a failed page is asked for again under the same number.
 */
#include "team/FriendsPageSc.h"

#include <string>
#include <utility>

#include "core/AppUtil.h"
#include "core/LangConst.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Text.h"
#include "team/FriendsRewardsDataItem.h"
#include "team/InvitationRewardRulesDialog.h"
#include "team/InviteText.h"
#include "ui/AnimeHelper.h"
#include "ui/LoadMoreListView.h"
#include "ui/Loading.h"
#include "ui/ShareHelper.h"

namespace ts {

namespace {

constexpr std::string_view kOverlayHost = "LoadingCanvas";

}  // namespace

void FriendsPageSc::Awake() {
    // The cell reads the vector at the moment it is bound, so the rows must be in place before the
    // view is told of a new count. An index outside the vector leaves the cell as it is.
    listView->SetCellTemplate(friendsRewardsListItem.Get(), [this](GameObject* cell, int index) {
        auto* item = cell->GetComponent<FriendsRewardsDataItem>();
        if (item && index >= 0 && static_cast<size_t>(index) < respListData.size())
            item->SetData(respListData[static_cast<size_t>(index)]);
    });
    listView->OnLoadMoreListener = [this] {
        // The flag lets one load-more through at a time. The list's answer clears it, good or bad,
        // and so does hiding the page, whose requests never answer.
        if (!hasNextPage || onLoadingMore) return;
        onLoadingMore = true;
        ShowOverlay();
        GetListData(curPageIndex + 1, true);
    };
}

void FriendsPageSc::OnEnable() {
    ShowOverlay();
    GetData();
}

// Hiding the page stops its requests (they never answer): their overlays go with them.
void FriendsPageSc::OnDisable() {
    // The requests are stopped first, then one Hide is enough whatever the count, since
    // HideOverlay too calls it only once, on reaching zero.
    postTask_.StopAll();
    if (overlays_ > 0) Loading::Hide();
    overlays_ = 0;
    onLoadingMore = false;
}

void FriendsPageSc::ShowOverlay() {
    ++overlays_;
    Loading::Show(kOverlayHost);
}

void FriendsPageSc::HideOverlay() {
    // With two overlays held the first call only counts down to 1 and the second hides; a call at
    // 0 does nothing.
    if (overlays_ > 0 && --overlays_ == 0) Loading::Hide();
}

void FriendsPageSc::GetData() {
    // A head request still on its way goes on to the list by itself, so a second one isn't needed.
    if (postTask_.IsRunning(Api::GetInviteRewardHome)) return;
    postTask_.Post<InviteRewardHomeResp>(Api::GetInviteRewardHome, BaseReq{},
                                         [this](bool isOk, std::string msg, InviteRewardHomeResp head) {
                                             if (isOk) {
                                                 respData = std::move(head);
                                                 DrawHead();
                                             } else {
                                                 Log::Warning("FriendsPageSc: head: " + msg);
                                             }
                                             GetListData(1, false);
                                         });
}

void FriendsPageSc::DrawHead() {
    // An answer that finds the page inactive is kept in `respData` but not drawn.
    if (!respData || !gameObject()->activeInHierarchy()) return;
    rewardsToBeWithdrawnText->SetText(AppUtil::formatMoneyStr(respData->RewardsToBeWithdrawn, 2));
    totalRewardText->SetText("$" + AppUtil::formatMoneyStr(respData->TotalReward, 2));
    subUserCountText->SetText(std::to_string(respData->SubUserCount));
}

void FriendsPageSc::GetListData(int pageIndex, bool isLoadMore) {
    // One list request runs at a time, whichever page it is for.
    if (postTask_.IsRunning(Api::GetInviteFriendsList)) return;
    InviteFriendsListReq request;
    request.PageIndex = pageIndex;
    request.PageSize = InviteFriendsListReq::kPageSize;
    postTask_.Post<BasePageBean<InviteFriendsListResp>>(
        Api::GetInviteFriendsList, request,
        [this, isLoadMore](bool isOk, std::string msg, BasePageBean<InviteFriendsListResp> page) {
            // Both are released before the result is looked at, so a failure frees them too.
            HideOverlay();
            onLoadingMore = false;
            if (!isOk) {
                // The rows stay; the footer offers the page again.
                Log::Warning("FriendsPageSc: friends: " + msg);
                if (isLoadMore) listView->OnLoadMoreFail();
                return;
            }
            // With 3 pages in all, loading page 2 gives 2 < 3 and more to come; loading page 3
            // gives 3 < 3, which ends the list.
            curPageIndex = isLoadMore ? curPageIndex + 1 : 1;
            hasNextPage = curPageIndex < page.TotalPage;
            if (isLoadMore) {
                respListData.insert(respListData.end(), std::make_move_iterator(page.Items.begin()),
                                    std::make_move_iterator(page.Items.end()));
            } else {
                respListData = std::move(page.Items);
            }
            // The view is given the total, not the number of new rows: 20 rows and 5 more make 25.
            const int now = static_cast<int>(respListData.size());
            if (isLoadMore)
                listView->NotifyDataSetChange(now);
            else
                listView->SetNewData(now);
            if (hasNextPage)
                listView->OnLoadMoreSuccess();
            else
                listView->OnLoadMoreFinish();
            dataView->SetActive(now > 0);
            emptyView->SetActive(now == 0);
        });
}

void FriendsPageSc::ShowSystemShareDialog() {
    // The link comes with the head, so nothing is shared until a head has arrived once.
    if (!respData) return;
    ShareHelper::ShareByKeys("10167", "10168", AppUtil::GetLangUrl(respData->AwardShare));
}

void FriendsPageSc::OpenRulesDialog() {
    if (!respData) return;
    // The ratio is a fraction: 0.05 times 100 is shown as 5. A multiplication that fails shows
    // "0".
    auto percent = Decimal::Multiply(respData->RewardRatio, Decimal(100));
    const std::string ratio = percent ? AppUtil::CutDecimalUnuseZero(*percent).ToString() : "0";
    InvitationRewardRulesDialog::Show(invitetext::FormatKey("10200", {ratio}), "DialogCanvas");
}

void FriendsPageSc::CloseSelfThen(std::function<void()> action) {
    // The slide service is optional; without it the page closes through AnimeHelper. `action` is
    // moved in just one of the two branches.
    const auto* slides = engine().services().Find<PageSlides>();
    if (slides && slides->close)
        slides->close(gameObject(), AnimeHelper::kDefaultTime, std::move(action));
    else
        AnimeHelper::ClosePage(gameObject(), std::move(action));
}

}  // namespace ts
