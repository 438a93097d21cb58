#pragma once
// The team reward area: a container page (TeamRewardMainPage) with three sub-pages that slide in
// from the right over the page below and out again.
//
// - the overview (HomeTeamRewardScript): the team's size, the player's commissions, the share
//   message, one row per team level (FriendsDIVDataItem) that opens that level's members, the
//   share button and the rules button (TeamRulesDialog). Each show asks for the head data (a
//   failure keeps the numbers shown) and the level rows (a failure says so in a dialog).
// - the members of one level (TeamFriendsScript): three level tabs and a paged list of the
//   members with what each brought; a tab reloads page 1 of its level; hidden, the list empties.
// - the earnings (TeamEarningListScript): a paged list of commission entries, page 1 at each show.
//
// Both lists page by 20 with the load-more footer: a failed load-more keeps the rows and lets the
// footer try again; any failure shows the server's message in a toast; the empty picture shows
// exactly while no rows are there. Answers are taken in the order they come: a late answer for an
// older tab replaces the list. The container hides itself once its last open sub-page closed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "records/team.h"

namespace ts {

class Button;
class Image;
class LoadMoreListView;
class Text;

class TeamRewardMainPage : public Component {
public:
    static constexpr float kSlideSeconds = 0.3f;

    Ref<GameObject> teamRewardPage;
    Ref<GameObject> teamFriendsPage;
    Ref<GameObject> teamEarningListPage;

    // Shows the container and slides the overview in.
    void OpenTeamRewardMainPage();
    void CloseTeamRewardPage();
    // Slides the members page in; the level is chosen once the slide has ended.
    void OpenTeamFriendsPag(const TeamHeadDataResp& data, int level);
    void CloseTeamFriendsPage();
    void OpenTeamEarningListPage();
    void CloseTeamEarningListPage();
    // Hides the container when it is shown and none of its sub-pages is.
    void CheckChildPageState();

    TS_COMPONENT(TeamRewardMainPage, Component)
    TS_REQUIRED(teamRewardPage, teamFriendsPage, teamEarningListPage)
    TS_HANDLERS(OpenTeamRewardMainPage, CloseTeamRewardPage, CloseTeamFriendsPage, OpenTeamEarningListPage,
                CloseTeamEarningListPage)

private:
    void OpenChild(GameObject* child, std::function<void()> done);
    void CloseChild(GameObject* child);
};

// One row of the overview: a team level with its member count and bonus.
class FriendsDIVDataItem : public Component {
public:
    TeamCommissionsListResp data;
    Ref<Text> LevText;
    Ref<Text> CountPeopleText;
    Ref<Text> CountText;
    Ref<Button> button;  // opens the level's members

    void SetData(const TeamCommissionsListResp& row);
    void OnEnable() override;

    TS_COMPONENT(FriendsDIVDataItem, Component)
    TS_REQUIRED(LevText, CountPeopleText, CountText, button)

private:
    void Draw();
};

// One cell of the member (type 0) and earnings (type 1) lists.
class FriensMsgListItemSc : public Component {
public:
    static constexpr int kMembers = 0;
    static constexpr int kEarnings = 1;

    TeamUserListItem data;
    Ref<Text> nameText;
    Ref<Text> addTime;
    Ref<Text> moneyText;
    int type = kMembers;

    void SetData(const TeamUserListItem& item, int listType);

    TS_COMPONENT(FriensMsgListItemSc, Component)
    TS_REQUIRED(nameText, addTime, moneyText)
};

class HomeTeamRewardScript : public Component {
public:
    Ref<TeamRewardMainPage> pageManager;
    Ref<GameObject> listView;        // the vertical layout of the level rows
    std::string FriendsDIVListItem;  // template of a level row
    Ref<Text> CountNum;
    Ref<Text> TotalGetNum;
    Ref<Text> RewardText;
    std::optional<TeamHeadDataResp> headData;
    std::vector<TeamCommissionsListResp> ltItem;

    void GetHeadData();
    void GetTandleCommissionsList();
    void Share();
    void tipsClick();
    void OnEnable() override;

    // The rules page's address in the player's language.
    static std::string RulesAddress(std::string_view url, std::string_view languageCode);

    TS_COMPONENT(HomeTeamRewardScript, Component)
    TS_REQUIRED(pageManager, listView, CountNum, TotalGetNum, RewardText)
    TS_FIELDS(FriendsDIVListItem)
    TS_HANDLERS(Share, tipsClick)

private:
    void BindRows(const std::vector<TeamCommissionsListResp>& rows);
};

// What the two paged lists share: the request of a page, the answer taken into the list, the
// empty picture.
class TeamListPage : public Component {
public:
    static constexpr int kPageSize = 20;

    Ref<LoadMoreListView> listView;
    Ref<GameObject> FriensMsgListItem;  // the cell template, a row of the list
    Ref<GameObject> emptyImageView;
    int pageIndex = 1;
    std::optional<std::vector<TeamUserListItem>> dataList;

    void Awake() override;

    TS_COMPONENT(TeamListPage, Component)
    TS_REQUIRED(listView, FriensMsgListItem, emptyImageView)

protected:
    virtual int CellType() const = 0;
    virtual void LoadMore() = 0;
    void Request(std::string_view path, const TeamUserListReq& req, bool isLoadmore);
    void TakeAnswer(bool isOk, const std::string& msg, const BasePageBean<TeamUserListItem>& page,
                    bool isLoadmore);
    void ShowEmpty();

    // Whether the page last received has a page after it. The list may ask for the next page
    // while it takes a page in (its end comes into view), before it is told there is none.
    bool hasMore_ = true;
};

class TeamFriendsScript : public TeamListPage {
public:
    Ref<Image> tab1;
    Ref<Image> tab2;
    Ref<Image> tab3;
    Ref<Text> countPerson;
    Ref<Text> countAmount;
    int tabIndex = 1;

    void SetArgment(const TeamHeadDataResp& data, int level);
    void ShowTab(int t);
    void ShowTab1() { ShowTab(1); }
    void ShowTab2() { ShowTab(2); }
    void ShowTab3() { ShowTab(3); }
    void GetSubUserListData(int userLevel, int page, bool isLoadmore);
    void OnDisable() override;

    TS_COMPONENT(TeamFriendsScript, TeamListPage)
    TS_REQUIRED(tab1, tab2, tab3, countPerson, countAmount)
    TS_HANDLERS(ShowTab1, ShowTab2, ShowTab3)

protected:
    int CellType() const override { return FriensMsgListItemSc::kMembers; }
    void LoadMore() override {
        if (hasMore_) GetSubUserListData(tabIndex, pageIndex + 1, true);
    }
};

class TeamEarningListScript : public TeamListPage {
public:
    void GetSubUserListData(int page, bool isLoadmore);
    void OnEnable() override;

    TS_COMPONENT(TeamEarningListScript, TeamListPage)

protected:
    int CellType() const override { return FriensMsgListItemSc::kEarnings; }
    void LoadMore() override {
        if (hasMore_) GetSubUserListData(pageIndex + 1, true);
    }
};

// "{0}" in `format` replaced by `value`.
std::string TeamText(std::string_view format, std::string_view value);
// A commission amount as the lists show it: key `key` with the amount cut to two decimals.
std::string TeamMoney(std::string_view key, const Decimal& amount);

}  // namespace ts
