/*
 * Runs a paged ranking list from server answers and draws its rows. Awake gives the list its
 * callbacks, OnEnable posts page 1, and the list's end posts the page after the last one loaded.
 * Both kinds of request end in OnAnswer, which updates datas and totalPage_ before it tells the
 * list the new row count. The list passes only an index back, and the bind callback reads the row
 * from datas, so the count it is given must match datas.size().
 */
#include "home/CotryRank.h"

#include <utility>

#include "core/AppUtil.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "home/HomeLabels.h"
#include "home/HomeRoutes.h"
#include "home/SubPageKeys.h"
#include "records/Api.h"
#include "ui/LoadImageHelper.h"
#include "ui/LoadMoreListView.h"
#include "ui/Loading.h"
#include "ui/Toast.h"

namespace ts {

namespace {
constexpr std::string_view kDialogHost = "DialogCanvas";
constexpr std::string_view kLoadingHost = "LoadingCanvas";
constexpr std::string_view kRankKey = "10070";
constexpr std::string_view kBonusKey = "10071";
constexpr std::string_view kPerPassKey = "10072";
constexpr std::string_view kRegionKey = "10073";
}  // namespace

void LeadboItem::SetData(const TandleRankingEntity& item) {
    // Rank 1 picks sprite 0, rank 2 sprite 1 and rank 7 sprite 2. When moneySprites is too short
    // for the index, TitleImage keeps the picture it has.
    const auto badge = static_cast<size_t>(BadgeIndex(item.HighestRanking));
    if (badge < moneySprites.size()) TitleImage->SetSprite(moneySprites[badge]);
    BindLabel(*TitleText, kRankKey, std::to_string(item.HighestRanking));
    NationalNameText->SetText(item.CountryName);
    TodayNumberText->SetText(std::to_string(item.TotalDegree));
    // The currency sign and the amount are separate arguments, so each translation decides where
    // they stand.
    BindLabel(*BonusMoneyText, kBonusKey, "$", AppUtil::CutDecimalWithN(item.TotalMoney, 2).ToString());
    BindLabel(*BonusAboutText, kPerPassKey, AppUtil::CutDecimalWithN(item.Money, 2).ToString());
}

void CotryRank::Awake() {
    auto rowTemplate = Resources::Load(listItem);
    if (!rowTemplate) {
        Log::Error("CotryRank: " + rowTemplate.error());
        return;
    }
    // The first callback holds its own copy of the loaded template handle, because the list calls
    // it after Awake has returned.
    cotryRankGV->SetCellFactory(
        [rowTemplate = *rowTemplate](GameObject* parent) { return Instantiate(*rowTemplate, parent); },
        [this](GameObject* cell, int index) {
            // The negative test comes before the cast: -1 as size_t would be a huge number. An
            // index outside datas leaves the cell untouched.
            if (index < 0 || static_cast<size_t>(index) >= datas.size()) return;
            const TandleRankingEntity& row = datas[static_cast<size_t>(index)];
            auto* item = cell->GetComponent<LeadboItem>();
            if (!item) return;
            // A flag that cannot be loaded leaves the template's picture.
            if (auto* loader = item->NationalImage->gameObject()->GetComponent<LoadImageHelper>())
                loader->LoadImage(item->NationalImage.Get(), row.Icon);
            item->SetData(row);
        });
    // A first page shorter than the view reaches the end while the list takes it in, before the
    // answer's page count is applied; past the last page there is nothing to ask for.
    cotryRankGV->OnLoadMoreListener = [this] {
        // With page 2 of 3 this asks for page 3; with page 3 of 3 it only closes the footer.
        if (page >= totalPage_) {
            cotryRankGV->OnLoadMoreFinish();
            return;
        }
        GetRankingListData(page + 1, true);
    };
}

void CotryRank::OnEnable() {
    Loading::Show(kLoadingHost);
    // Pairs this Show with one Hide: whichever of OnAnswer and OnDisable runs first clears the
    // flag, and the other then leaves the overlay alone.
    overlayShown_ = true;
    GetRankingListData(1, false);
}

void CotryRank::OnDisable() {
    tasks_.StopAll();
    // Its answer will not come to remove the overlay.
    if (std::exchange(overlayShown_, false)) Loading::Hide();
}

void CotryRank::GetRankingListData(int pageIndex, bool isLoadMore) {
    PageReq request;
    request.PageIndex = pageIndex;
    // The page index and the kind of request travel with the callback, so the answer is judged by
    // what was asked for.
    tasks_.Post<TandleRankingBean>(
        Api::GetRankingListData, request,
        [this, pageIndex, isLoadMore](bool isOk, std::string msg, TandleRankingBean data) {
            OnAnswer(isOk, msg, std::move(data), pageIndex, isLoadMore);
        });
}

void CotryRank::OnAnswer(bool isOk, const std::string& msg, TandleRankingBean data, int pageIndex,
                         bool isLoadMore) {
    if (std::exchange(overlayShown_, false)) Loading::Hide();
    // A failure returns before datas, page and totalPage_ change, so a retried load-more asks for
    // the same page again.
    if (!isOk) {
        if (isLoadMore) cotryRankGV->OnLoadMoreFail();
        Toast::Show(msg, kDialogHost);
        return;
    }
    BindLabel(*UserText, kRegionKey, data.RegionalRankings > 0 ? std::to_string(data.RegionalRankings) : "-");
    auto& items = data.TandleRankingListDto.Items;
    // Must precede the list calls below: SetNewData can reach OnLoadMoreListener at once, which
    // compares page with totalPage_. For the same reason page is reset to 1 before it.
    totalPage_ = data.TandleRankingListDto.TotalPage;
    if (isLoadMore) {
        datas.insert(datas.end(), std::make_move_iterator(items.begin()),
                     std::make_move_iterator(items.end()));
        // The list takes the new total, not the number added: 20 rows and 20 more give 40.
        cotryRankGV->NotifyDataSetChange(static_cast<int>(datas.size()));
        cotryRankGV->OnLoadMoreSuccess();
        ++page;
    } else {
        page = 1;
        datas = std::move(items);
        cotryRankGV->SetNewData(static_cast<int>(datas.size()));
    }
    // Only Items was moved from, so TotalPage is still valid. Page 3 of 3 ends the list, and so
    // does page 1 of 0.
    if (pageIndex >= data.TandleRankingListDto.TotalPage) cotryRankGV->OnLoadMoreFinish();
}

void CotryRank::SwitchNation() {
    // Both tabs are tweened on every switch, so no record of the checked tab is needed.
    DOColor(NationTabBtn.Get(), TabCheckedColor, kTabSeconds);
    DOColor(BonusTabBtn.Get(), TabUnCheckedColor, kTabSeconds);
}

void CotryRank::SwitchBonus() {
    DOColor(NationTabBtn.Get(), TabUnCheckedColor, kTabSeconds);
    DOColor(BonusTabBtn.Get(), TabCheckedColor, kTabSeconds);
}

void CotryRank::Update() {
    if (BackKeyForSubPage(*this)) OnBackPress();
}

void CotryRank::OnBackPress() {
    HomeRoutes* routes = engine().services().Find<HomeRoutes>();
    if (!routes || !routes->ClosePage) {
        Log::Warning("CotryRank: no home routes are installed to close the page");
        return;
    }
    routes->ClosePage(HomeSubPage::Ranking);
}

}  // namespace ts
