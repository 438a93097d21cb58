/*
 * Runs the team reward area: a container slides three sub-pages in and out, the overview fills
 * itself from two requests, and two paged lists share one way of asking for and taking in a page.
 * A tap on a level row passes the head data last received and the row's level through the
 * container to the members page. Paging rests on pageIndex, hasMore_ and dataList, which are
 * changed before the list view is told of new rows.
 */
#include "team/TeamPages.h"

#include <utility>

#include "core/AppUtil.h"
#include "core/DateTimeUtils.h"
#include "core/LangConst.h"
#include "core/LangHandler.h"
#include "core/UserUtils.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "engine/resources/Resources.h"
#include "engine/widgets/Button.h"
#include "net/ApiCalls.h"
#include "records/Api.h"
#include "team/TeamRulesDialog.h"
#include "ui/AnimeHelper.h"
#include "ui/LoadMoreListView.h"
#include "ui/Loading.h"
#include "ui/ShareHelper.h"
#include "ui/SingleTextDialog.h"
#include "ui/Toast.h"

namespace ts {

namespace {

constexpr std::string_view kMoneyKey = "10051";   // "${0}"
constexpr std::string_view kEarnedKey = "10283";  // "+${0}"
constexpr std::string_view kJoinedKey = "10281";  // "Joined {0}"
constexpr std::string_view kShareSubjectKey = "10167";
constexpr std::string_view kShareChooserKey = "10168";
constexpr std::string_view kLevelKeys[] = {"10270", "10271", "10272"};

}  // namespace

std::string TeamText(std::string_view format, std::string_view value) {
    std::string text(format);
    // The search goes on behind the inserted value, so a value that itself holds "{0}" is not
    // replaced again and the loop ends. With "+${0}" and "12.50" the result is "+$12.50".
    for (auto at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + value.size()))
        text.replace(at, 3, value);
    return text;
}

std::string TeamMoney(std::string_view key, const Decimal& amount) {
    return TeamText(LangConst::GetValue(key), AppUtil::formatMoneyStr(amount, 2));
}

// ---- the container ----

void TeamRewardMainPage::OpenChild(GameObject* child, std::function<void()> done) {
    // Last sibling puts the page over the others; CloseChild undoes this once the page has slid
    // out.
    child->SetAsLastSibling();
    AnimeHelper::OpenPage(child, "", kSlideSeconds, std::move(done));
}

void TeamRewardMainPage::CloseChild(GameObject* child) {
    // For a page already hidden no animation starts, so its place among the siblings stays and the
    // container is not checked.
    if (!child->activeSelf()) return;
    // The end of the slide comes later, when the page or the container may be gone, so the
    // callback holds references and tests both before use.
    Ref<GameObject> closing = child;
    Ref<TeamRewardMainPage> self = this;
    AnimeHelper::ClosePage(child, "", kSlideSeconds, [closing, self] {
        if (GameObject* page = closing.Get()) page->SetAsFirstSibling();
        if (TeamRewardMainPage* container = self.Get()) container->CheckChildPageState();
    });
}

void TeamRewardMainPage::OpenTeamRewardMainPage() {
    // The container is made active before the child is opened, since a child of an inactive object
    // is not shown.
    gameObject()->SetAsLastSibling();
    gameObject()->SetActive(true);
    OpenChild(teamRewardPage.Get(), {});
}

void TeamRewardMainPage::CloseTeamRewardPage() {
    CloseChild(teamRewardPage.Get());
}

void TeamRewardMainPage::OpenTeamFriendsPag(const TeamHeadDataResp& data, int level) {
    // Data and level are captured by value because the caller's objects may have changed or gone
    // when the slide ends; the page is looked up again through its reference for the same reason.
    Ref<GameObject> page = teamFriendsPage;
    OpenChild(teamFriendsPage.Get(), [page, data, level] {
        GameObject* friends = page.Get();
        if (auto* script = friends ? friends->GetComponent<TeamFriendsScript>() : nullptr)
            script->SetArgment(data, level);
    });
}

void TeamRewardMainPage::CloseTeamFriendsPage() {
    CloseChild(teamFriendsPage.Get());
}

void TeamRewardMainPage::OpenTeamEarningListPage() {
    OpenChild(teamEarningListPage.Get(), {});
}

void TeamRewardMainPage::CloseTeamEarningListPage() {
    CloseChild(teamEarningListPage.Get());
}

void TeamRewardMainPage::CheckChildPageState() {
    // An already hidden container is left alone; otherwise one sub-page still active is enough to
    // keep it shown.
    if (!gameObject()->activeSelf()) return;
    for (const Ref<GameObject>& child : {teamRewardPage, teamFriendsPage, teamEarningListPage})
        if (child->activeSelf()) return;
    gameObject()->SetActive(false);
}

// ---- rows and cells ----

void FriendsDIVDataItem::SetData(const TeamCommissionsListResp& row) {
    data = row;
    // A row that is not showing only stores its data; OnEnable draws it when it appears.
    if (gameObject()->activeInHierarchy()) Draw();
}

void FriendsDIVDataItem::OnEnable() {
    Draw();
}

void FriendsDIVDataItem::Draw() {
    // The range test guards the key array, which starts at 0: level 2 takes kLevelKeys[1],
    // "10271". Outside 1 to 3 the label keeps its text, while count and bonus are still written.
    if (data.Level >= 1 && data.Level <= 3) {
        // Through its label handler, so a language change relabels the row at once.
        const std::string_view key = kLevelKeys[data.Level - 1];
        if (auto* handler = LevText->GetComponent<LangHandler>())
            handler->UpdateLangKey(std::string(key));
        else
            LevText->SetText(LangConst::GetValue(key));
    }
    CountPeopleText->SetText(std::to_string(data.UserCount));
    CountText->SetText(TeamMoney(kMoneyKey, data.Bonus));
}

void FriensMsgListItemSc::SetData(const TeamUserListItem& item, int listType) {
    data = item;
    type = listType;
    nameText->SetText(item.MobilePhone);
    // The same cell serves both lists: an earnings entry shows date and time with a plus sign
    // before the amount, a member shows the joining date and the plain amount.
    if (type == kEarnings) {
        addTime->SetText(DateTimeUtils::MillsToString(item.CreateTimestamp, DateTimeUtils::YMD_HMS));
        moneyText->SetText(TeamMoney(kEarnedKey, item.Commissions));
    } else {
        addTime->SetText(TeamText(LangConst::GetValue(kJoinedKey),
                                  DateTimeUtils::MillsToString(item.CreateTimestamp, DateTimeUtils::YMD_)));
        moneyText->SetText(TeamMoney(kMoneyKey, item.Commissions));
    }
}

// ---- the overview ----

void HomeTeamRewardScript::OnEnable() {
    GetHeadData();
    GetTandleCommissionsList();
}

void HomeTeamRewardScript::GetHeadData() {
    Post<TeamHeadDataResp>(*this, Api::teamHeadData, BaseReq{},
                           [this](bool isOk, const std::string& /*msg*/, TeamHeadDataResp head) {
                               if (!isOk) return;  // the numbers shown stay
                               CountNum->SetText(std::to_string(head.AgentLevelUserCount));
                               TotalGetNum->SetText(TeamMoney(kMoneyKey, head.Commissions));
                               RewardText->SetText(head.ShareMsg);
                               // The move comes last because the texts above still read from head.
                               // From here on Share and tipsClick have something to work with;
                               // before the first good answer they do nothing.
                               headData = std::move(head);
                           });
}

void HomeTeamRewardScript::GetTandleCommissionsList() {
    Post<std::vector<TeamCommissionsListResp>>(
        *this, Api::teamCommissionsList, BaseReq{},
        [this](bool isOk, const std::string& msg, std::vector<TeamCommissionsListResp> rows) {
            if (!isOk) {
                // Returning here leaves ltItem and the rows on screen as the last good answer made
                // them.
                SingleTextDialog::ShowText(msg, nullptr, "DialogCanvas");
                return;
            }
            ltItem = std::move(rows);
            BindRows(ltItem);
        });
}

// Reuses the rows already in the layout and makes only the ones it lacks. With three live rows and
// two levels, the first two are refilled and the third is removed; with none, both are
// instantiated.
void HomeTeamRewardScript::BindRows(const std::vector<TeamCommissionsListResp>& rows) {
    GameObject* layout = listView.Get();
    std::vector<GameObject*> live;
    // Rows an earlier call has given to Destroy can still be children of the layout; they must not
    // be filled again.
    for (size_t i = 0; i < layout->childCount(); ++i)
        if (GameObject* child = layout->GetChild(i); !child->isDestroying()) live.push_back(child);
    for (size_t i = 0; i < rows.size(); ++i) {
        GameObject* row = i < live.size() ? live[i] : Resources::Instantiate(FriendsDIVListItem, layout);
        auto* item = row ? row->GetComponent<FriendsDIVDataItem>() : nullptr;
        if (!item) continue;
        row->SetActive(true);
        item->SetData(rows[i]);
        // A reused row still has the listener of its last binding; without this one tap would open
        // the members page once for each binding.
        item->button->onClick.RemoveAllListeners();
        const int level = rows[i].Level;
        // The level is fixed now, but headData is read at the tap, so a head answer that comes
        // after the rows is used. Without one the members page gets default values.
        item->button->onClick.AddListener(
            [this, level] { pageManager->OpenTeamFriendsPag(headData.value_or(TeamHeadDataResp{}), level); },
            this);
    }
    for (size_t i = rows.size(); i < live.size(); ++i) {
        // Hidden first, so the row is out of sight even if its destruction comes later.
        live[i]->SetActive(false);
        Destroy(live[i]);
    }
}

std::string HomeTeamRewardScript::RulesAddress(std::string_view url, std::string_view languageCode) {
    std::string address(url);
    // The separator depends on whether the address already has a query: "rules" becomes
    // "rules?lang=en-GB", and "rules?id=3" becomes "rules?id=3&lang=en-GB".
    address += url.find('?') == std::string_view::npos ? "?lang=" : "&lang=";
    address += languageCode;
    return address;
}

void HomeTeamRewardScript::Share() {
    if (!headData || headData->ShareUrl.empty()) return;
    // Through the game's one way of sharing: a sheet on a phone, the clipboard and its toast on a
    // desktop.
    ShareHelper::ShareByKeys(kShareSubjectKey, kShareChooserKey, AppUtil::GetLangUrl(headData->ShareUrl));
}

void HomeTeamRewardScript::tipsClick() {
    if (!headData) return;
    TeamRulesDialog::Show(RulesAddress(headData->TeamRulesUrl, UserUtils::GetLanguageSetting()),
                          "DialogCanvas");
}

// ---- the paged lists ----

void TeamListPage::Awake() {
    listView->SetCellTemplate(FriensMsgListItem.Get(), [this](GameObject* cell, int index) {
        auto* item = cell->GetComponent<FriensMsgListItemSc>();
        // The list may be empty or reset when a cell is asked for, so the index is checked against
        // the present rows before it is used.
        if (!item || !dataList || index < 0 || index >= static_cast<int>(dataList->size())) return;
        item->SetData((*dataList)[static_cast<size_t>(index)], CellType());
    });
    listView->OnLoadMoreListener = [this] { LoadMore(); };
}

void TeamListPage::Request(std::string_view path, const TeamUserListReq& req, bool isLoadmore) {
    // Paired with the Hide at the top of TakeAnswer, which runs for success and failure alike.
    Loading::Show("LoadingCanvas");
    Post<BasePageBean<TeamUserListItem>>(
        *this, path, req,
        [this, isLoadmore](bool isOk, const std::string& msg, BasePageBean<TeamUserListItem> page) {
            TakeAnswer(isOk, msg, page, isLoadmore);
        });
}

void TeamListPage::TakeAnswer(bool isOk, const std::string& msg, const BasePageBean<TeamUserListItem>& page,
                              bool isLoadmore) {
    Loading::Hide();
    if (!isOk) {
        // pageIndex has not moved, so the next try asks for the same page again. dataList is
        // untouched too: a failed first page keeps the rows of the one before.
        if (isLoadmore) listView->OnLoadMoreFail();
        Toast::Show(msg, "DialogCanvas");
        ShowEmpty();
        return;
    }
    // Worked out before the list hears of the rows, because LoadMore reads it and may be called
    // from inside those calls. With pageIndex 2, a load-more answer is page 3, and the question is
    // whether a fourth follows.
    hasMore_ = page.hasNextPage(isLoadmore ? pageIndex + 1 : 1);
    if (isLoadmore) {
        ++pageIndex;
        if (!dataList) dataList.emplace();
        dataList->insert(dataList->end(), page.Items.begin(), page.Items.end());
        listView->NotifyDataSetChange(static_cast<int>(dataList->size()));
        listView->OnLoadMoreSuccess();
    } else {
        pageIndex = 1;
        dataList = page.Items;
        listView->SetNewData(static_cast<int>(dataList->size()));
    }
    // Comes after the success or the new data has been reported, so that the end state of the
    // footer is the one that stays.
    if (!hasMore_) listView->OnLoadMoreFinish();
    ShowEmpty();
}

void TeamListPage::ShowEmpty() {
    emptyImageView->SetActive(!dataList || dataList->empty());
}

void TeamFriendsScript::SetArgment(const TeamHeadDataResp& data, int level) {
    countPerson->SetText(std::to_string(data.AgentLevelUserCount));
    countAmount->SetText(TeamMoney(kMoneyKey, data.Commissions));
    ShowTab(level);
}

void TeamFriendsScript::ShowTab(int t) {
    const Ref<Image>* tabs[] = {&tab1, &tab2, &tab3};
    // The highlights are shown by alpha alone: for t = 2 the second is opaque and the first and
    // third are fully transparent.
    for (int k = 1; k <= 3; ++k) (*tabs[k - 1])->SetColor(Color{1, 1, 1, k == t ? 1.0f : 0.0f});
    // Set along with the request for page 1, since LoadMore takes the level of the following pages
    // from it.
    tabIndex = t;
    GetSubUserListData(t, 1, false);
}

void TeamFriendsScript::GetSubUserListData(int userLevel, int page, bool isLoadmore) {
    TeamUserListReq req;
    req.Level = userLevel;
    req.IsHiddenPart = true;
    req.PageIndex = page;
    req.PageSize = kPageSize;
    Request(Api::teamUserLevelList, req, isLoadmore);
}

void TeamFriendsScript::OnDisable() {
    // Paging goes back to its starting state together with the rows, so the next show does not
    // begin with the old level's members or its page number.
    dataList.reset();
    hasMore_ = true;
    pageIndex = 1;
    listView->SetNewData(0);
}

void TeamEarningListScript::OnEnable() {
    GetSubUserListData(1, false);
}

void TeamEarningListScript::GetSubUserListData(int page, bool isLoadmore) {
    TeamUserListReq req;
    req.PageIndex = page;
    req.PageSize = kPageSize;
    Request(Api::teamUserDetaillList, req, isLoadmore);
}

}  // namespace ts
