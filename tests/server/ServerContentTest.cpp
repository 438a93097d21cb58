// The content and home-page endpoints: lists from the economy settings, the server's own flag
// pictures, the daily bonus and share task limits, notices and the ranking.

#include <gtest/gtest.h>
#include <httplib.h>

#include "records/Api.h"
#include "records/account.h"
#include "records/game.h"
#include "records/game_play.h"
#include "records/home.h"
#include "records/wallet.h"
#include "tests/server/TestServer.h"

namespace ts::server {
namespace {

using testing::TestClient;
using testing::TestServer;

// GoogleTest builds a new fixture for each test, so every test here starts with its own server and
// accounts, and limits used up in one do not carry over to the next.
class ServerContent : public ::testing::Test {
protected:
    // Levels with configured rewards, so the ranking's and the pass rewards' sums are known.
    TestServer server{{.economyToml = std::string(testing::kConfiguredLevels)}};
    // Must stay declared after the server: members are initialised in order, and this one needs
    // the port. Destruction runs in reverse, so the client goes before the server.
    TestClient client{server.Port()};

    // T is named by the caller and the request type is deduced. A failure is recorded with EXPECT,
    // as ASSERT cannot be used in a function that returns a value, and an empty T is returned. The
    // test then carries on, so callers assert a list's size before indexing it.
    template <typename T>
    T Get(std::string_view path, const auto& request) {
        auto bean = client.Call<T>(path, request);
        EXPECT_TRUE(bean.ok()) << path << ": " << bean.error();
        return bean.ok() ? *bean : T{};
    }
};

TEST_F(ServerContent, OpenListsWithoutALogin) {
    auto languages = Get<std::vector<EnableLanguageBean>>(Api::EnableLanguageList, BaseReq{});
    std::vector<std::string> codes;
    for (const auto& language : languages) codes.push_back(language.Lang);
    EXPECT_EQ(codes, (std::vector<std::string>{"en-GB", "zh-CN", "es-ES", "pt-BR", "hi-IN", "id-ID"}));

    auto countries = Get<std::vector<RegisterCountryBean>>(Api::RegistCountry, BaseReq{});
    ASSERT_FALSE(countries.empty());
    EXPECT_EQ(countries[0].CountryCode, "GB");
    EXPECT_EQ(countries[0].CountryAreaCode, "44");
    // The flag address points at the server itself and serves a PNG.
    const std::string prefix = "https://localhost:" + std::to_string(server.Port());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It asserts because the path is cut out by the prefix's length below.
    ASSERT_EQ(countries[0].Icon.rfind(prefix, 0), 0u) << countries[0].Icon;
    httplib::SSLClient http("localhost", server.Port());
    http.set_ca_cert_path(testing::LocalSecrets::Get().Ca().c_str());
    http.enable_server_certificate_verification(true);
    auto flag = http.Get(countries[0].Icon.substr(prefix.size()));
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->status, 200);
    // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(flag->body.substr(1, 3), "PNG");
    // Pictures are answered with real HTTP status codes, unlike the API calls, whose refusals
    // arrive as a code in the body.
    EXPECT_EQ(http.Get("/api/v1/tool/flag/XX.png")->status, 404);

    auto platforms = Get<std::vector<SocialPlatformListBean>>(Api::GetSocialPlatform, BaseReq{});
    ASSERT_EQ(platforms.size(), 2u);
    EXPECT_TRUE(platforms[0].thisBtnIsOpen());

    // Nobody is logged in, so the country here follows the language the client sends.
    client.language = "zh-CN";
    EXPECT_EQ(Get<AttributionDataBean>(Api::GetAttribution, BaseReq{}).CountryCode, "CN");

    AppInformationReq info;
    info.Version = std::string(BuildVersion());
    EXPECT_EQ(Get<AppInformationResp>(Api::GetInstanceAppInformation, info).Version, BuildVersion());
    AppInstallReq install;
    install.IsFirstInstall = 1;
    EXPECT_EQ(client.Post(Api::AppInstall, JsonHelper::ToJson(install)).code, 200);
    // Without any device the refusal names the member that is missing.
    TestClient anonymous(server.Port(), "");
    // The empty second argument makes a client without a device; the same body was accepted a
    // moment ago from one that has it.
    auto missing = anonymous.Post(Api::AppInstall, JsonHelper::ToJson(install));
    EXPECT_EQ(missing.code, kBadRequest);
    EXPECT_EQ(missing.msg, "Missing request member: Imei");

    // Image addresses come from the server's own public address, never from the request's Host.
    auto forged = client.PostRaw(Api::RegistCountry, "{}",
                                 {{"Host", "evil.example"}, {"Authorization", client.Authorization()}});
    ASSERT_EQ(forged.code, 200) << forged.msg;
    EXPECT_EQ(forged.payload->find("evil.example"), std::string::npos);
    // The check above would also pass on an empty list, so this one makes sure that flag addresses
    // were really sent.
    EXPECT_NE(forged.payload->find(prefix + "/api/v1/tool/flag/"), std::string::npos);
}

TEST_F(ServerContent, DailyBonusOnceAndShareTaskUpToItsLimit) {
    ASSERT_TRUE(client.Register("daily@example.org").ok());
    const auto& economy = server.Game().economy();
    auto record = Get<TodayGiveRecordResp>(Api::GetUserToDayGiveRecord, BaseReq{});
    EXPECT_TRUE(record.NeedShowDialog());
    // Read before the first claim, so the difference taken at the end leaves out the diamonds a
    // new account starts with.
    const auto before = Get<DiamondBalanceResultBean>(Api::GetDiamondBalance, BaseReq{}).DiamondBalance;
    EXPECT_EQ(client.Post(Api::GetDiamondsDaily, "{}").code, 200);
    // The second claim is refused, and the sum at the end also proves that it paid nothing.
    EXPECT_EQ(client.Post(Api::GetDiamondsDaily, "{}").code, kRefused);
    EXPECT_FALSE(Get<TodayGiveRecordResp>(Api::GetUserToDayGiveRecord, BaseReq{}).NeedShowDialog());

    const TaskConfig* share = nullptr;
    for (const auto& task : economy.tasks) {
        // Keeps a pointer into the settings' own list, so the loop must go by reference; a copied
        // element would be gone after its turn.
        if (task.code == "TandleChance_Share") share = &task;
    }
    ASSERT_NE(share, nullptr);
    for (int i = 0; i < share->perDay; ++i)
        EXPECT_EQ(Get<int>(Api::ActivityCallback, BaseReq{}), share->reward);
    // Past the limit the call still succeeds and reports a reward of 0. It is not a refusal, so
    // the helper's check on the answer holds.
    EXPECT_EQ(Get<int>(Api::ActivityCallback, BaseReq{}), 0);
    const auto after = Get<DiamondBalanceResultBean>(Api::GetDiamondBalance, BaseReq{}).DiamondBalance;
    // With a reward of 5 and 3 shares a day, for example, the difference would be the daily bonus
    // plus 15. The refused claim and the extra share must add nothing.
    EXPECT_EQ(after - before, economy.dailyDiamonds + share->reward * share->perDay);

    TaskParamBean param;
    param.code = "TandleChance_Share";
    auto task = Get<TandleTaskDataBean>(Api::getTandleTaskData, param);
    EXPECT_EQ(task.CompletedNum, share->perDay);
    EXPECT_EQ(task.TolalNum, share->perDay);
}

TEST_F(ServerContent, NoticesArePagedNewestFirst) {
    ASSERT_TRUE(client.Register("reader@example.org").ok());
    NoticeListReq req;
    req.PageIndex = 1;
    // One notice per page makes the number of pages equal the number of notices. The settings need
    // at least two for the comparison of pages below.
    req.PageSize = 1;
    auto page = Get<BasePageBean<NoticeItemsItem>>(Api::GetNoticePageList, req);
    ASSERT_EQ(page.Items.size(), 1u);
    EXPECT_EQ(page.TotalPage, static_cast<int>(server.Game().economy().notices.size()));
    EXPECT_TRUE(page.hasNextPage(1));
    EXPECT_NE(page.Items[0].NoticeContent.find('<'), std::string::npos);
    req.PageIndex = 2;
    auto second = Get<BasePageBean<NoticeItemsItem>>(Api::GetNoticePageList, req);
    ASSERT_EQ(second.Items.size(), 1u);
    // Strictly greater, so two notices with the same release time at the top would fail here.
    EXPECT_GT(page.Items[0].ReleaseTimestamp, second.Items[0].ReleaseTimestamp);
    req.PageSize = -1;
    // A negative size is refused outright, not replaced by a default.
    EXPECT_EQ(client.Post(Api::GetNoticePageList, JsonHelper::ToJson(req)).code, kBadRequest);
}

TEST_F(ServerContent, GameCardAndAnEmptyRanking) {
    ASSERT_TRUE(client.Register("carded@example.org").ok());
    auto card = Get<GameCardDtoBean>(Api::GetGameCard, GameCardReq{});
    EXPECT_EQ(card.UserName, "carded@example.org");
    EXPECT_EQ(card.Challenge, 0);
    auto ranking = Get<TandleRankingBean>(Api::GetRankingListData, PageReq{});
    // Rank 0 stands for a country without passes; real ranks start at 1.
    EXPECT_EQ(ranking.RegionalRankings, 0);
    EXPECT_EQ(ranking.TandleRankingListDto.TotalPage, 0);
}

// Players of two countries pass levels; the ranking counts their passes and rewards by country,
// pages them, leaves a player flagged as seeded out (this server seeds nobody) and ranks each
// player's own country.
TEST_F(ServerContent, RankingByCountryFromRealPasses) {
    const auto& economy = server.Game().economy();
    const Decimal reward2 = economy.Level(2)->reward;
    struct Player {
        const char* account;
        const char* country;
    };
    // The order matters: the code below picks the second client for Spain by index 2 and a British
    // one by index 0.
    const Player players[] = {{"gb1@example.org", "GB"},
                              {"gb2@example.org", "GB"},
                              {"es1@example.org", "ES"},
                              {"seeded@example.org", "ES"}};
    // Held by pointer, so the clients keep their addresses while the vector grows.
    std::vector<std::unique_ptr<TestClient>> clients;
    for (const Player& p : players) {
        clients.push_back(std::make_unique<TestClient>(server.Port()));
        ASSERT_TRUE(clients.back()->Register(p.account, "secret-1", p.country).ok());
        ASSERT_TRUE(clients.back()->PassLevel(server.Game(), 1).ok());
        ASSERT_TRUE(clients.back()->PassLevel(server.Game(), 2).ok());
    }
    {
        // The block closes the test's own database connection before the server is queried again.
        auto db = server.OpenStore();
        auto mark = db->Prepare("UPDATE users SET seeded = 1 WHERE account = 'seeded@example.org'");
        ASSERT_TRUE(mark.ok() && mark->Run().ok());
    }
    TestClient& es = *clients[2];
    PageReq req;
    req.PageIndex = 1;
    req.PageSize = 1;
    auto first = es.Call<TandleRankingBean>(Api::GetRankingListData, req);
    ASSERT_TRUE(first.ok()) << first.error();
    // The caller's country is ranked apart from the page asked for: page 1 holds only GB, yet the
    // Spanish player reads rank 2.
    EXPECT_EQ(first->RegionalRankings, 2);
    EXPECT_EQ(first->TandleRankingListDto.TotalPage, 2);
    ASSERT_EQ(first->TandleRankingListDto.Items.size(), 1u);
    const TandleRankingEntity& gb = first->TandleRankingListDto.Items[0];
    EXPECT_EQ(gb.CountryCode, "GB");
    EXPECT_EQ(gb.HighestRanking, 1);
    EXPECT_EQ(gb.TotalDegree, 4) << "two players, two passes each (level 1 pays nothing)";
    EXPECT_EQ(gb.TotalMoney, *(reward2 * Decimal(2)));
    // The total divided by the passes: two rewards over four passes is half a reward each, as the
    // unpaid level 1 passes count too.
    EXPECT_EQ(gb.Money, *(reward2 / Decimal(2)));
    EXPECT_NE(gb.Icon.find("/api/v1/tool/flag/GB.png"), std::string::npos);
    req.PageIndex = 2;
    auto second = es.Call<TandleRankingBean>(Api::GetRankingListData, req);
    ASSERT_TRUE(second.ok()) << second.error();
    ASSERT_EQ(second->TandleRankingListDto.Items.size(), 1u);
    EXPECT_EQ(second->TandleRankingListDto.Items[0].CountryCode, "ES");
    EXPECT_EQ(second->TandleRankingListDto.Items[0].HighestRanking, 2);
    EXPECT_EQ(second->TandleRankingListDto.Items[0].TotalDegree, 2) << "the seeded player's passes left out";
    // One reward, from the one Spanish player who counts; with the seeded player it would be two.
    EXPECT_EQ(second->TandleRankingListDto.Items[0].TotalMoney, reward2);
    // The request still asks for page 2, which lists Spain, but the British player gets GB's rank.
    EXPECT_EQ(clients[0]->Call<TandleRankingBean>(Api::GetRankingListData, req)->RegionalRankings, 1);

    // A country without a pass today is unranked; page sizes beyond the cap are refused.
    TestClient cn(server.Port());
    ASSERT_TRUE(cn.Register("cn@example.org", "secret-1", "CN").ok());
    EXPECT_EQ(cn.Call<TandleRankingBean>(Api::GetRankingListData, PageReq{})->RegionalRankings, 0);
    // One above the cap. The page index left over from above is valid, so the size is what gets
    // refused.
    req.PageSize = 101;
    EXPECT_EQ(cn.Post(Api::GetRankingListData, JsonHelper::ToJson(req)).code, kBadRequest);
}

// The pass rewards head and records show what the ledger paid: a reward booked yesterday counts
// in the total but not today, and a free level's pass shows no reward.
TEST_F(ServerContent, PassRewardsAreTheLedgersRewards) {
    ASSERT_TRUE(client.Register("rewarded@example.org", "secret-1", "GB").ok());
    ASSERT_TRUE(client.PassLevel(server.Game(), 1).ok());
    ASSERT_TRUE(client.PassLevel(server.Game(), 2).ok());
    const Decimal reward2 = server.Game().economy().Level(2)->reward;
    // Level 1 pays nothing, so after two passes both sums equal the reward of level 2 alone.
    auto head = Get<PassRewardHeadResp>(Api::GetTandlePassRewardsHeadData, BaseReq{});
    EXPECT_EQ(head.TotalReward, reward2);
    EXPECT_EQ(head.TodayReward, reward2);
    {
        auto db = server.OpenStore();
        auto back =
            db->Prepare("UPDATE ledger SET created_at = created_at - 86400000 WHERE reason = 'reward'");
        // Shifts the booking by 86'400'000 ms, exactly one day, so it falls on yesterday whatever
        // the time of the run.
        ASSERT_TRUE(back.ok() && back->Run().ok());
    }
    head = Get<PassRewardHeadResp>(Api::GetTandlePassRewardsHeadData, BaseReq{});
    EXPECT_EQ(head.TotalReward, reward2);
    EXPECT_TRUE(head.TodayReward.IsZero());

    PageReq req;
    req.PageIndex = 1;
    req.PageSize = 1;
    auto page = Get<BasePageBean<PassLevelRecordResp>>(Api::GetUserPassLevelRecordByPage, req);
    // Two pages of one record each: the free level's pass is a record even though no reward was
    // booked for it.
    EXPECT_EQ(page.TotalPage, 2);
    ASSERT_EQ(page.Items.size(), 1u);
    EXPECT_EQ(page.Items[0].LevelNum, 2);
    // Compared as text, so the digits shown must agree and not just the value.
    EXPECT_EQ(page.Items[0].RewardAmount.ToString(), reward2.ToString());
    EXPECT_EQ(page.Items[0].RequireAmount, server.Game().economy().Level(2)->stake);
    req.PageIndex = 2;
    page = Get<BasePageBean<PassLevelRecordResp>>(Api::GetUserPassLevelRecordByPage, req);
    ASSERT_EQ(page.Items.size(), 1u);
    EXPECT_EQ(page.Items[0].LevelNum, 1);
    EXPECT_TRUE(page.Items[0].RewardAmount.IsZero());

    // Another player's rewards are not this player's.
    TestClient other(server.Port());
    ASSERT_TRUE(other.Register("other@example.org").ok());
    auto none = other.Call<PassRewardHeadResp>(Api::GetTandlePassRewardsHeadData, BaseReq{});
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->TotalReward.IsZero());
}

}  // namespace
}  // namespace ts::server
