// The content and home-page endpoints: lists from the economy settings, the server's own flag
// pictures, the daily bonus and share task limits, notices and the ranking.

#include <gtest/gtest.h>
#include <httplib.h>

#include "records/Api.h"
#include "records/account.h"
#include "records/home.h"
#include "records/wallet.h"
#include "tests/server/TestServer.h"

namespace ts::server {
namespace {

using testing::TestClient;
using testing::TestServer;

class ServerContent : public ::testing::Test {
protected:
    TestServer server;
    TestClient client{server.Port()};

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
    ASSERT_EQ(countries[0].Icon.rfind(prefix, 0), 0u) << countries[0].Icon;
    httplib::SSLClient http("localhost", server.Port());
    http.set_ca_cert_path(testing::LocalSecrets::Get().Ca().c_str());
    http.enable_server_certificate_verification(true);
    auto flag = http.Get(countries[0].Icon.substr(prefix.size()));
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->status, 200);
    EXPECT_EQ(flag->body.substr(1, 3), "PNG");
    EXPECT_EQ(http.Get("/api/v1/tool/flag/XX.png")->status, 404);

    auto platforms = Get<std::vector<SocialPlatformListBean>>(Api::GetSocialPlatform, BaseReq{});
    ASSERT_EQ(platforms.size(), 2u);
    EXPECT_TRUE(platforms[0].thisBtnIsOpen());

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
    auto missing = anonymous.Post(Api::AppInstall, JsonHelper::ToJson(install));
    EXPECT_EQ(missing.code, kBadRequest);
    EXPECT_EQ(missing.msg, "Missing request member: Imei");

    // Image addresses come from the server's own public address, never from the request's Host.
    auto forged = client.PostRaw(Api::RegistCountry, "{}",
                                 {{"Host", "evil.example"}, {"Authorization", client.Authorization()}});
    ASSERT_EQ(forged.code, 200) << forged.msg;
    EXPECT_EQ(forged.payload->find("evil.example"), std::string::npos);
    EXPECT_NE(forged.payload->find(prefix + "/api/v1/tool/flag/"), std::string::npos);
}

TEST_F(ServerContent, DailyBonusOnceAndShareTaskUpToItsLimit) {
    ASSERT_TRUE(client.Register("daily@example.org").ok());
    const auto& economy = server.Game().economy();
    auto record = Get<TodayGiveRecordResp>(Api::GetUserToDayGiveRecord, BaseReq{});
    EXPECT_TRUE(record.NeedShowDialog());
    const auto before = Get<DiamondBalanceResultBean>(Api::GetDiamondBalance, BaseReq{}).DiamondBalance;
    EXPECT_EQ(client.Post(Api::GetDiamondsDaily, "{}").code, 200);
    EXPECT_EQ(client.Post(Api::GetDiamondsDaily, "{}").code, kRefused);
    EXPECT_FALSE(Get<TodayGiveRecordResp>(Api::GetUserToDayGiveRecord, BaseReq{}).NeedShowDialog());

    const TaskConfig* share = nullptr;
    for (const auto& task : economy.tasks) {
        if (task.code == "TandleChance_Share") share = &task;
    }
    ASSERT_NE(share, nullptr);
    for (int i = 0; i < share->perDay; ++i)
        EXPECT_EQ(Get<int>(Api::ActivityCallback, BaseReq{}), share->reward);
    EXPECT_EQ(Get<int>(Api::ActivityCallback, BaseReq{}), 0);
    const auto after = Get<DiamondBalanceResultBean>(Api::GetDiamondBalance, BaseReq{}).DiamondBalance;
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
    req.PageSize = 1;
    auto page = Get<BasePageBean<NoticeItemsItem>>(Api::GetNoticePageList, req);
    ASSERT_EQ(page.Items.size(), 1u);
    EXPECT_EQ(page.TotalPage, static_cast<int>(server.Game().economy().notices.size()));
    EXPECT_TRUE(page.hasNextPage(1));
    EXPECT_NE(page.Items[0].NoticeContent.find('<'), std::string::npos);
    req.PageIndex = 2;
    auto second = Get<BasePageBean<NoticeItemsItem>>(Api::GetNoticePageList, req);
    ASSERT_EQ(second.Items.size(), 1u);
    EXPECT_GT(page.Items[0].ReleaseTimestamp, second.Items[0].ReleaseTimestamp);
    req.PageSize = -1;
    EXPECT_EQ(client.Post(Api::GetNoticePageList, JsonHelper::ToJson(req)).code, kBadRequest);
}

TEST_F(ServerContent, GameCardAndAnEmptyRanking) {
    ASSERT_TRUE(client.Register("carded@example.org").ok());
    auto card = Get<GameCardDtoBean>(Api::GetGameCard, GameCardReq{});
    EXPECT_EQ(card.UserName, "carded@example.org");
    EXPECT_EQ(card.Challenge, 0);
    auto ranking = Get<TandleRankingBean>(Api::GetRankingListData, PageReq{});
    EXPECT_EQ(ranking.RegionalRankings, 0);
    EXPECT_EQ(ranking.TandleRankingListDto.TotalPage, 0);
}

}  // namespace
}  // namespace ts::server
