#pragma once
// The country ranking page (CotryRank) and its leaderboard row (LeadboItem).
//
// Each time the page is shown it asks for page 1 of the ranking behind the loading overlay; the
// list's end asks for the next page as a load-more. The answer's region rank fills the line at
// the top ("-" while the region is unranked) and its rows fill the paged list: a fresh page 1
// replaces the rows, a load-more appends them, and the footer says when no page is left. A failed
// request shows the server's message as a toast; a failed load-more leaves the footer offering a
// retry by tap. The two tabs only change their colours. One request at a time: a new page 1
// stops a load-more still running, and hiding the page stops both.

#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "net/PostTasks.h"
#include "records/home.h"
#include "ui/LoadMoreListView.h"

namespace ts {

class Image;
class Text;

class LeadboItem : public Component {
public:
    Ref<Image> TitleImage;
    Ref<Text> TitleText;
    Ref<Image> NationalImage;
    Ref<Text> NationalNameText;
    Ref<Text> TodayNumberText;
    Ref<Text> BonusMoneyText;
    Ref<Text> BonusAboutText;
    std::vector<SpritePtr> moneySprites;  // badges: first, second, every other rank

    void SetData(const TandleRankingEntity& item);

    // The badge of a rank: 0 for the first, 1 for the second, 2 for any other.
    static int BadgeIndex(int rank) { return rank == 1 ? 0 : rank == 2 ? 1 : 2; }

    TS_COMPONENT(LeadboItem, Component)
    TS_REQUIRED(TitleImage, TitleText, NationalImage, NationalNameText, TodayNumberText, BonusMoneyText,
                BonusAboutText, moneySprites)
};

class CotryRank : public Component {
public:
    static constexpr float kTabSeconds = 0.15f;

    Ref<LoadMoreListView> cotryRankGV;
    std::string listItem;  // the row template\'s resource path (a LeadboItem)
    Ref<Text> UserText;
    Ref<Image> NationTabBtn;
    Ref<Image> BonusTabBtn;
    Color TabCheckedColor = Color::White();
    Color TabUnCheckedColor = Color::White();

    std::vector<TandleRankingEntity> datas;  // the rows loaded so far
    int page = 1;

    void GetRankingListData(int pageIndex, bool isLoadMore);
    void SwitchNation();
    void SwitchBonus();
    // The back button: the page slides out.
    void OnBackPress();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // The back key closes the page as the back button does.
    void Update() override;

    TS_COMPONENT(CotryRank, Component)
    TS_REQUIRED(cotryRankGV, UserText, NationTabBtn, BonusTabBtn)
    TS_FIELDS(listItem, TabCheckedColor, TabUnCheckedColor)
    TS_HANDLERS(SwitchNation, SwitchBonus, OnBackPress)

private:
    void OnAnswer(bool isOk, const std::string& msg, TandleRankingBean data, int pageIndex, bool isLoadMore);

    PostTasks tasks_{*this};
    bool overlayShown_ = false;
    int totalPage_ = 0;  // of the last answer  // the loading overlay of page 1 is still up
};

}  // namespace ts
