#pragma once
// The pass rewards page (PassRewardPage) and its row (PassLevelRecordItem).
//
// Each time the page is shown it asks, behind the loading overlay, for the head (all and today's
// rewards of passed levels) and page 1 of the passed levels at once; the first answer removes
// the overlay. The list's end asks for the next page as a load-more. A failed head shows the
// server's message in a one-button dialog and the list still loads; a failed list page shows it
// as a toast (a failed load-more leaves the footer offering a retry by tap). The empty view shows
// exactly while no row is loaded.

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "net/PostTasks.h"
#include "records/home.h"
#include "ui/LoadMoreListView.h"

namespace ts {

class Text;

class PassLevelRecordItem : public Component {
public:
    Ref<Text> nameTextView;   // the level's requirement
    Ref<Text> bounsTextView;  // the reward paid
    Ref<Text> timeTextView;   // when the level was passed, local time

    void SetViewInfo(const PassLevelRecordResp& data);

    TS_COMPONENT(PassLevelRecordItem, Component)
    TS_REQUIRED(nameTextView, bounsTextView, timeTextView)
};

class PassRewardPage : public Component {
public:
    static constexpr int kPageSize = 20;

    Ref<Text> rewardMoneyText;
    Ref<Text> rewardMoneyOfTodayText;
    Ref<LoadMoreListView> listView;
    std::string listItem;  // the row template\'s resource path (a PassLevelRecordItem)
    Ref<GameObject> emptyView;

    std::vector<PassLevelRecordResp> dataList;
    int curPage = 1;

    void GetListData(int pageIndex, bool isLoadMore);
    // The back button: the page slides out.
    void OnBackPress();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // The back key closes the page as the back button does.
    void Update() override;

    TS_COMPONENT(PassRewardPage, Component)
    TS_REQUIRED(rewardMoneyText, rewardMoneyOfTodayText, listView, emptyView)
    TS_FIELDS(listItem)
    TS_HANDLERS(OnBackPress)

private:
    void GetHeadData();
    void OnListAnswer(bool isOk, const std::string& msg, BasePageBean<PassLevelRecordResp> data,
                      bool isLoadMore);

    void HideOverlay();

    PostTasks tasks_{*this};
    bool overlayShown_ = false;
    int totalPage_ = 0;  // of the last answer  // the loading overlay of the head and page 1 is still up
};

}  // namespace ts
