#pragma once
// FriendsPageSc: the invitation rewards page: what the player earned from the friends they invited
// (rewards not withdrawn, all rewards, number of friends) over a paged list of those friends,
// with the share button (the invitation link) and the rules button.
//
// Each time it is shown it asks for the head under the loading overlay and then for page 1 of the
// friends (20 a page). The list is the UI kit's paged list: its end coming into view asks for the
// next page once while more pages remain; a failed page keeps the rows it has and its footer
// retries when tapped. `emptyView` shows when there are no friends, `dataView` when there are. A
// failed head leaves the head as it was; the list is asked for all the same. Hiding the page stops
// its requests; the back button slides it out.

#include <functional>
#include <optional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "net/PostTasks.h"
#include "records/invite.h"

namespace ts {

class LoadMoreListView;
class Text;

class FriendsPageSc : public Component {
public:
    Ref<Text> rewardsToBeWithdrawnText;
    Ref<Text> totalRewardText;
    Ref<Text> subUserCountText;
    Ref<LoadMoreListView> listView;
    Ref<GameObject> friendsRewardsListItem;  // the cell template (a FriendsRewardsDataItem)
    Ref<GameObject> emptyView;
    Ref<GameObject> dataView;

    std::optional<InviteRewardHomeResp> respData;
    std::vector<InviteFriendsListResp> respListData;
    int curPageIndex = 1;
    bool onLoadingMore = false;
    bool hasNextPage = false;
    void GetData();
    void GetListData(int pageIndex, bool isLoadMore);
    void ShowSystemShareDialog();
    void OpenRulesDialog();
    // Slides the page out (the back button); `action` runs once it is hidden.
    void CloseSelf() { CloseSelfThen(nullptr); }
    void CloseSelfThen(std::function<void()> action);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    TS_COMPONENT(FriendsPageSc, Component)
    TS_REQUIRED(rewardsToBeWithdrawnText, totalRewardText, subUserCountText, listView, friendsRewardsListItem,
                emptyView, dataView)
    TS_HANDLERS(ShowSystemShareDialog, OpenRulesDialog, CloseSelf)

private:
    void DrawHead();
    void ShowOverlay();
    void HideOverlay();

    PostTasks postTask_{*this};
    int overlays_ = 0;
};

}  // namespace ts
