// The ranking and pass rewards pages in the shipped main scene, opened from the home page by tap:
// the paged leaderboard through one page, three pages, a failed load-more and its retry by tap and
// an empty list; the rank badges; the pass rewards head and list with its empty view; the home
// page's ranking line; the back buttons. Screenshots of both pages go to screenshots/team/.

#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>
#include <regex>

#include "core/DateTimeUtils.h"
#include "core/FileUtils.h"
#include "engine/graphics/Image.h"
#include "engine/resources/Resources.h"
#include "engine/scene/RectTransform.h"
#include "engine/widgets/ScrollRect.h"
#include "home/CotryRank.h"
#include "home/PassRewardPage.h"
#include "tests/homepage/HomeFixture.h"
#include "ui/LoadMoreListView.h"
#include "ui/Toast.h"

namespace ts::testhome {
namespace {

constexpr std::string_view kRankPage = "Main/UICanvas/RankingPage";
constexpr std::string_view kRewardPage = "Main/UICanvas/PassRewardPage";
// The path is used twice: the peer answers it with an image, and each ranking row puts the peer's
// address in front of it for its icon.
constexpr std::string_view kFlagPath = "/flags/flag.png";

// Colours are floats, so each channel, alpha included, may differ by less than 0.001 and still
// count as equal.
bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f &&
           std::abs(a.a - b.a) < 1e-3f;
}

// The first page index in a request body is read as text: "PageIndex":2 gives 2. A body without
// one gives 0, for which PageOf returns a page without items.
int PageIndexOf(const std::string& body) {
    static const std::regex index(R"("PageIndex":(\d+))");
    std::smatch m;
    return std::regex_search(body, m, index) ? std::stoi(m[1]) : 0;
}

template <typename Item>
BasePageBean<Item> PageOf(const std::vector<Item>& all, int index, int size) {
    BasePageBean<Item> page;
    page.PageIndex = index;
    page.PageSize = size;
    page.TotalCount = static_cast<int>(all.size());
    // Rounds up without floats: 25 rows at 10 a page give (25 + 9) / 10 = 3 pages, and no rows
    // give 0 pages.
    page.TotalPage = (page.TotalCount + size - 1) / size;
    // Page 3 of 25 rows at 10 a page runs from 20 and stops at 25, so it has 5 items. Index 0
    // would start at -10, which the i >= 0 check turns into an empty page.
    for (int i = (index - 1) * size; i >= 0 && i < index * size && i < page.TotalCount; ++i)
        page.Items.push_back(all[static_cast<size_t>(i)]);
    return page;
}

class RankPagesTest : public HomeTest {
protected:
    explicit RankPagesTest(int width = 1080, int height = 1920) : HomeTest(width, height) {
        // The image cache's data folder, over the fixture's platform.
        cachePlatform_.emplace(
            TestPlatformOptions{.folders = {.persistentData = cacheFolder_.path(), .streamingAssets = {}}});
        // The bytes of a badge from the build serve as the flag; the tests check only that a
        // picture other than the placeholder arrives.
        auto flag =
            FileUtils::GetFileBytes(TILESTACK_BUILD_DIR "/assets/Resources/Image/ui/badge/rank_1.png");
        // The handler keeps its own copy of the bytes, because requests come long after the
        // constructor's local is gone.
        AnswerWith(kFlagPath, [png = std::string(flag.begin(), flag.end())](const test::PeerRequest&) {
            return test::PeerAnswer{200, png, "image/png"};
        });
        // These defaults give three pages in both lists: 10, 10 and 5 countries, and 20, 20 and 5
        // passed levels. A test that needs other rows calls the helper again before it opens the
        // page.
        Ranking(25, 12);
        PassRecords(45);
        PassRewardHeadResp head;
        // The third decimal is there to tell cutting from rounding: the head must show $123.45,
        // not $123.46.
        head.TotalReward = Decimal::Parse("123.456").value();
        head.TodayReward = Decimal::Parse("3.2").value();
        Answer(Api::GetTandlePassRewardsHeadData, Ok(head));
        TodayGiveRecordResp gift;  // today's bonus was offered: no pop-up in the way
        gift.IsShow = 1;
        Answer(Api::GetUserToDayGiveRecord, Ok(gift));
    }

    // `rows` countries ranked 1.., ten a page, the player's region at `regional`.
    void Ranking(int rows, int regional) {
        std::vector<TandleRankingEntity> all;
        const char* names[] = {"United Kingdom", "España", "Brasil", "India", "China"};
        for (int i = 0; i < rows; ++i) {
            TandleRankingEntity row;
            row.HighestRanking = i + 1;
            row.CountryCode = "C" + std::to_string(i);
            row.CountryName = names[i % 5];
            row.TotalDegree = 300 - i * 7;
            // The first row gets 960.456 and each further one 31 less. The amount stays positive
            // for up to 31 rows, as row 31 has 30.456.
            row.TotalMoney = Decimal::Parse(std::to_string(960 - i * 31) + ".456").value();
            row.Money = Decimal::Parse("3.209").value();
            row.Icon = peer_.Url() + std::string(kFlagPath);
            all.push_back(row);
        }
        // The rows are captured by value, since the handler outlives this function. Each answer
        // cuts its page out of the full list by the index in the request, so the pages can be
        // asked for in any order and repeated. The size is always 10, whatever the request says.
        AnswerWith(Api::GetRankingListData, [all, regional](const test::PeerRequest& r) {
            TandleRankingBean bean;
            bean.RegionalRankings = regional;
            bean.TandleRankingListDto = PageOf(all, PageIndexOf(r.body), 10);
            return test::PeerAnswer{200, Ok(bean)};
        });
    }

    // `rows` passed levels, twenty a page, newest first.
    void PassRecords(int rows) {
        std::vector<PassLevelRecordResp> all;
        for (int i = 0; i < rows; ++i) {
            PassLevelRecordResp row;
            row.UserGameRecordId = 1000 - i;
            row.LevelNum = 2 + i % 4;
            row.RequireAmount = Decimal::Parse("2.00").value();
            row.RewardAmount = Decimal::Parse("3.209").value();
            // Times are in milliseconds and each row is one hour older than the one before, which
            // puts the newest first.
            row.EndTimestamp = 1'767'000'000'000LL - i * 3'600'000LL;
            all.push_back(row);
        }
        AnswerWith(Api::GetUserPassLevelRecordByPage, [all](const test::PeerRequest& r) {
            return test::PeerAnswer{200, Ok(PageOf(all, PageIndexOf(r.body), 20))};
        });
    }

    // The marks must be set before Launch(), or a pop-up could cover the buttons that the tests
    // tap.
    void Enter() {
        UserUtils::SaveNoticeDialogShow();  // today's notices were seen: no pop-up in the way
        LogIn();
        Launch();
        // A failed ASSERT in a helper only leaves the helper; the calling test goes on with its
        // next line.
        ASSERT_TRUE(StepUntil([&] { return HomeReady(); }));
        Seconds(0.5);
    }

    CotryRank* Rank() const { return Find(kRankPage)->GetComponent<CotryRank>(); }
    PassRewardPage* Rewards() const { return Find(kRewardPage)->GetComponent<PassRewardPage>(); }
    static int Rows(LoadMoreListView& list) { return list.listView->itemCount(); }
    static LoadState Footer(LoadMoreListView& list) { return list.footerCell()->curState(); }
    static bool FooterShown(LoadMoreListView& list) { return list.footerCell()->gameObject()->activeSelf(); }
    bool Idle() const { return !Loading::Current(); }
    // Each body whose index matches adds 1. Counting by page tells a repeated request from one for
    // the next page, which a plain count of the path cannot do.
    int Requests(std::string_view path, int pageIndex) const {
        int n = 0;
        for (const auto& body : BodiesTo(path)) n += PageIndexOf(body) == pageIndex;
        return n;
    }
    // The newest toast's text, or "".
    std::string ToastText() const {
        GameObject* host = engine_.FindWithTag("DialogCanvas");
        // Neither the canvas nor a toast has to exist, and both cases give the empty text.
        auto* toast = host ? host->GetComponentInChildren<Toast>() : nullptr;
        return toast ? toast->text->GetText() : "";
    }
    void ScrollToEnd(LoadMoreListView& list) {
        auto* scroll = list.GetComponent<ScrollRect>();
        const float view = list.rectTransform()->size().y;
        // The content moves up by the part that does not fit: content 1000 high in a view of 600
        // moves by 400. A list shorter than its view would give a negative number, so it stays at
        // 0.
        scroll->content->SetAnchoredPosition({0, std::max(0.0f, scroll->content->size().y - view)});
        // The step lets the list notice the new position; without it no load-more could start from
        // here.
        driver_.Step();
    }
    // Opens a page by tapping `button` and waits for its slide and first answers.
    void OpenBy(std::string_view button, std::string_view page) {
        ASSERT_TRUE(TapObject(driver_, button).ok()) << button;
        // The page is active before its answers are in, so the wait also needs the loading view to
        // be gone.
        ASSERT_TRUE(StepUntil([&] { return Find(page)->activeInHierarchy() && Idle(); }));
        Seconds(0.5);
    }
    void CloseBy(std::string_view back, std::string_view page) {
        ASSERT_TRUE(TapObject(driver_, back).ok()) << back;
        // The page stays active while it slides out, so its own flag turning off marks the end of
        // the slide.
        ASSERT_TRUE(StepUntil([&] { return !Find(page)->activeSelf(); }));
    }
    // The folder is declared before the platform that uses its path. Members are destroyed in
    // reverse order, so the platform goes first, while its folder still exists.
    test::TempFolder cacheFolder_;
    std::optional<TestPlatform> cachePlatform_;

    void OpenRanking() { OpenBy("Main/UICanvas/HomePage/LevelScreen/Column/RankingRow", kRankPage); }
    void OpenRewards() { OpenBy("Main/UICanvas/HomePage/LevelScreen/Column/TopBar/MoneyPill", kRewardPage); }
};

TEST_F(RankPagesTest, TheLeaderboardPagesThroughAFailureAndARetry) {
    Enter();
    OpenRanking();
    LoadMoreListView& list = *Rank()->cotryRankGV;
    ASSERT_TRUE(StepUntil([&] { return Rows(list) == 10; }));
    EXPECT_EQ(TextAt(std::string(kRankPage) + "/Column/Region/Label"), "Your region's rank: 12");
    EXPECT_EQ(Footer(list), LoadState::Undefined);
    LeadboItem* first = list.listView->GetShownItemByIndex(0)->GetComponent<LeadboItem>();
    EXPECT_EQ(first->NationalNameText->GetText(), "United Kingdom");
    EXPECT_EQ(first->TodayNumberText->GetText(), "300");
    // Amounts are cut to two decimals here too: 960.456 shows as 960.45 and 3.209 as 3.20, where
    // rounding would give 960.46 and 3.21.
    EXPECT_EQ(first->BonusMoneyText->GetText(), "Bonus: $960.45");
    EXPECT_EQ(first->BonusAboutText->GetText(), "$3.20 per pass");
    // The flag comes through the image cache from its address.
    const TexturePtr placeholder = TextureCache::Shared().LoadSprite("Image/ui/white")->texture;
    EXPECT_TRUE(StepUntil([&] {
        SpritePtr flag = first->NationalImage->sprite;
        return flag && flag->texture != placeholder;
    }));

    // The failure is set only now, with page 1 already shown, so that it hits the request for page
    // 2.
    FailTimes(Api::GetRankingListData, 1);
    ScrollToEnd(list);
    ASSERT_TRUE(StepUntil([&] { return Footer(list) == LoadState::LOADING_FAIL; }));
    EXPECT_EQ(Rows(list), 10);
    EXPECT_EQ(ToastText(), "busy");
    // Reaching the end again must not repeat the failed request, so page 2 still counts one
    // request after half a second.
    ScrollToEnd(list);
    Seconds(0.5);
    EXPECT_EQ(Requests(Api::GetRankingListData, 2), 1) << "a failed page waits for a tap";

    ASSERT_TRUE(TapObject(driver_, std::string(kRankPage) + "/Column/Board/List/Content/Footer").ok());
    ASSERT_TRUE(StepUntil([&] { return Rows(list) == 20; }));
    // Page 2 of 3 leaves more to load, hence LOADING_SUCCESS; page 3 brings the rows to the total
    // of 25 and turns the footer to LOADING_FINISH.
    EXPECT_EQ(Footer(list), LoadState::LOADING_SUCCESS);
    ScrollToEnd(list);
    ASSERT_TRUE(StepUntil([&] { return Rows(list) == 25; }));
    EXPECT_EQ(Footer(list), LoadState::LOADING_FINISH);
    EXPECT_EQ(Rank()->page, 3);
    EXPECT_EQ(Requests(Api::GetRankingListData, 3), 1);
    EXPECT_EQ(Rank()->datas.back().HighestRanking, 25);

    // Back slides the page out; showing it again starts at page 1.
    CloseBy(std::string(kRankPage) + "/Column/Header/Back", kRankPage);
    EXPECT_TRUE(Find("Main/UICanvas/HomePage")->activeInHierarchy());
    // The home page's start-up asks the same path as well, so the test compares with a count taken
    // now instead of a fixed number.
    const int firstPages = Requests(Api::GetRankingListData, 1);
    OpenRanking();
    EXPECT_EQ(Requests(Api::GetRankingListData, 1), firstPages + 1);
    EXPECT_EQ(Rows(list), 10);
    EXPECT_EQ(Rank()->page, 1);
}

TEST_F(RankPagesTest, OnePageAndAnEmptyLeaderboard) {
    Enter();
    struct Case {
        int rows, regional;
        const char* regionLine;
        bool footer;
    };
    // Three rows fill one page and no rows fill none, so neither may ask for page 2. A region rank
    // of 0 shows as a dash, and the empty list hides its footer.
    const Case cases[] = {{3, 1, "Your region's rank: 1", true}, {0, 0, "Your region's rank: -", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        // The answers must change before the page opens, because opening it is what sends the
        // request for page 1.
        Ranking(c.rows, c.regional);
        OpenRanking();
        LoadMoreListView& list = *Rank()->cotryRankGV;
        EXPECT_EQ(Rows(list), c.rows);
        EXPECT_EQ(TextAt(std::string(kRankPage) + "/Column/Region/Label"), c.regionLine);
        EXPECT_EQ(FooterShown(list), c.footer);
        if (c.footer) EXPECT_EQ(Footer(list), LoadState::LOADING_FINISH) << "one page: nothing more to load";
        ScrollToEnd(list);
        Seconds(0.5);
        EXPECT_EQ(Requests(Api::GetRankingListData, 2), 0);
        CloseBy(std::string(kRankPage) + "/Column/Header/Back", kRankPage);
    }
}

TEST_F(RankPagesTest, RankBadgesAndTheTabs) {
    Enter();
    // The row is created on its own, outside the list, so that any rank can be put into it without
    // an answer from the peer.
    GameObject* row = Resources::Instantiate("Prefer/Slot/排行榜/LeadboItem", Find("Main/UICanvas"));
    ASSERT_NE(row, nullptr);
    auto* item = row->GetComponent<LeadboItem>();
    struct Case {
        int rank;
        size_t badge;
        const char* title;
    };
    // There are badges for the first three ranks, and later ranks share the third: rank 7 uses
    // index 2 but keeps its own number in the title.
    const Case cases[] = {{1, 0, "No. 1"}, {2, 1, "No. 2"}, {3, 2, "No. 3"}, {7, 2, "No. 7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        TandleRankingEntity entity;
        entity.HighestRanking = c.rank;
        item->SetData(entity);
        EXPECT_EQ(item->TitleImage->sprite, item->moneySprites[c.badge]);
        EXPECT_EQ(item->TitleText->GetText(), c.title);
    }

    OpenRanking();
    CotryRank* rank = Rank();
    // Bonus is tapped first and Nation after it, so each tab is seen both gaining and losing the
    // checked colour.
    ASSERT_TRUE(TapObject(driver_, std::string(kRankPage) + "/Column/Tabs/Bonus").ok());
    Seconds(0.3);
    EXPECT_TRUE(Near(rank->BonusTabBtn->color, rank->TabCheckedColor));
    EXPECT_TRUE(Near(rank->NationTabBtn->color, rank->TabUnCheckedColor));
    ASSERT_TRUE(TapObject(driver_, std::string(kRankPage) + "/Column/Tabs/Nation").ok());
    Seconds(0.3);
    EXPECT_TRUE(Near(rank->NationTabBtn->color, rank->TabCheckedColor));
    EXPECT_TRUE(Near(rank->BonusTabBtn->color, rank->TabUnCheckedColor));
}

TEST_F(RankPagesTest, TheHomeRankingLineShowsEveryRank) {
    Enter();
    EXPECT_TRUE(Find("Main/UICanvas/HomePage/LevelScreen/Column/RankingRow")->activeSelf());
    // Zero and negative ranks both show as a dash, and the row must stay on the page for them, as
    // it is the button that opens the ranking.
    const std::pair<int, const char*> cases[] = {
        {12, "Your region ranks No. 12"}, {0, "Your region ranks No. -"}, {-1, "Your region ranks No. -"}};
    for (const auto& [rank, line] : cases) {
        Panel()->SetRankingData(rank);
        EXPECT_EQ(Panel()->CountryRankingTextView->GetText(), line);
        EXPECT_TRUE(Find("Main/UICanvas/HomePage/LevelScreen/Column/RankingRow")->activeSelf()) << rank;
    }
}

TEST_F(RankPagesTest, PassRewardsHeadListAndEmptyView) {
    // The one failure is used up by the first opening of the page, so the second opening further
    // down gets the real amounts.
    FailTimes(Api::GetTandlePassRewardsHeadData, 1);
    Enter();
    OpenRewards();
    PassRewardPage* page = Rewards();
    LoadMoreListView& list = *page->listView;
    EXPECT_EQ(DialogMessage(), "busy") << "a failed head is a one-button dialog";
    EXPECT_EQ(Rows(list), 20) << "and the list still loads";
    EXPECT_FALSE(page->emptyView->activeSelf());
    EXPECT_THAT(BodiesTo(Api::GetUserPassLevelRecordByPage).back(), ::testing::HasSubstr("\"PageSize\":20"));
    auto* row = list.listView->GetShownItemByIndex(0)->GetComponent<PassLevelRecordItem>();
    // The stake 2.00 becomes $2, and the reward 3.209 is first cut to 3.20 and then loses its
    // zero. The leaderboard shows the same 3.209 as $3.20, so the two pages format amounts
    // differently.
    EXPECT_EQ(row->nameTextView->GetText(), "Entry $2") << "amounts cut to two decimals, no trailing zeros";
    EXPECT_EQ(row->bounsTextView->GetText(), "$3.2");
    EXPECT_EQ(row->timeTextView->GetText(),
              DateTimeUtils::MillsToString(1'767'000'000'000LL, DateTimeUtils::YMD_HMS));
    ScrollToEnd(list);
    // 40 of 45 rows are loaded after the second page, which is why the footer reports success and
    // not the end of the list.
    ASSERT_TRUE(StepUntil([&] { return Rows(list) == 40; }));
    EXPECT_EQ(page->curPage, 2);
    EXPECT_EQ(Footer(list), LoadState::LOADING_SUCCESS);
    // The back key closes the dialog first, then the page.
    driver_.PressKey(Key::Escape);
    ASSERT_TRUE(StepUntil([&] { return DialogMessage().empty(); }));
    // The extra second shows that the key press that closed the dialog did not close the page as
    // well.
    Seconds(1);
    EXPECT_TRUE(Find(kRewardPage)->activeSelf());
    driver_.PressKey(Key::Escape);
    ASSERT_TRUE(StepUntil([&] { return !Find(kRewardPage)->activeSelf(); }));

    // Shown again: the head arrives, the list starts over, and an empty list shows the empty view.
    PassRecords(0);
    OpenRewards();
    EXPECT_TRUE(StepUntil(
        [&] { return TextAt(std::string(kRewardPage) + "/Column/Head/Total/Amount") == "$123.45"; }));
    EXPECT_EQ(TextAt(std::string(kRewardPage) + "/Column/Head/Today/Amount"), "$3.2");
    // The empty first page comes on the network's time.
    EXPECT_TRUE(StepUntil([&] { return page->emptyView->activeSelf(); }));
    EXPECT_EQ(Rows(list), 0);
    EXPECT_FALSE(FooterShown(list));
}

// ---- screenshots

struct Shot {
    const char* shape;
    int width, height;
    const char* language;
};

class RankScreenshotTest : public RankPagesTest, public ::testing::WithParamInterface<Shot> {
protected:
    // GoogleTest sets the parameter before it constructs the test, so GetParam() can already be
    // used here to choose the screen size.
    RankScreenshotTest() : RankPagesTest(GetParam().width, GetParam().height) {}

    void Save(const char* what) {
        const auto folder = std::filesystem::path(TILESTACK_BUILD_DIR) / "screenshots" / "team";
        std::filesystem::create_directories(folder);
        const Shot& s = GetParam();
        // The parts join into names such as ranking_16x9_en-GB.png, so no picture overwrites that
        // of another shape or language.
        ASSERT_TRUE(screen_->SaveScreenshot(folder /
                                            (std::string(what) + "_" + s.shape + "_" + s.language + ".png")));
    }
};

TEST_P(RankScreenshotTest, RankingAndPassRewards) {
    // The language has to be stored before Enter(), which launches the app.
    UserUtils::SaveLanguageSetting(GetParam().language);
    UserUtils::FirstGetLanguageSuccess(true);
    Enter();
    OpenRanking();
    LeadboItem* first = Rank()->cotryRankGV->listView->GetShownItemByIndex(0)->GetComponent<LeadboItem>();
    const TexturePtr placeholder = TextureCache::Shared().LoadSprite("Image/ui/white")->texture;
    // Without this wait the picture could show the white placeholder where the flag belongs.
    EXPECT_TRUE(StepUntil([&] { return first->NationalImage->sprite->texture != placeholder; }));
    Seconds(0.5);
    Save("ranking");
    // The page is closed first because the button for the rewards is on the home page.
    CloseBy(std::string(kRankPage) + "/Column/Header/Back", kRankPage);
    OpenRewards();
    Save("passrewards");
    // The column stays on the screen.
    const Rect column = Find(std::string(kRewardPage) + "/Column")->rectTransform()->worldRect();
    // The half pixel allows for rounding in the layout, so an edge at -0.3 still counts as on the
    // screen.
    EXPECT_GE(column.x, -0.5f);
    EXPECT_LE(column.xMax(), GetParam().width + 0.5f);
    EXPECT_LE(column.yMax(), GetParam().height + 0.5f);
    CloseBy(std::string(kRewardPage) + "/Column/Header/Back", kRewardPage);
    // The list is emptied while the page is closed; the next opening loads it from page 1 and so
    // shows the empty view.
    PassRecords(0);
    OpenRewards();
    Save("passrewards_empty");
}

INSTANTIATE_TEST_SUITE_P(Shapes, RankScreenshotTest,
                         ::testing::Values(Shot{"16x9", 960, 540, "en-GB"}, Shot{"3x4", 768, 1024, "en-GB"},
                                           Shot{"9x16", 540, 960, "en-GB"}, Shot{"9x21", 540, 1260, "en-GB"},
                                           Shot{"16x9", 960, 540, "zh-CN"}, Shot{"3x4", 768, 1024, "zh-CN"},
                                           Shot{"9x16", 540, 960, "zh-CN"}, Shot{"9x21", 540, 1260, "zh-CN"}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // 9x21_en-GB becomes 9x21_en_GB.
                             std::string name = std::string(info.param.shape) + "_" + info.param.language;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace ts::testhome
