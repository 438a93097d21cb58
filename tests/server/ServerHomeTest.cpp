// The home page's figures from the store: the app information's versions and links and the pages
// they lead to, the earning tasks' daily progress, the ticker of recent passes, and the seeded
// demo players that are shown in the ticker and the ranking but counted nowhere else.

#include <gtest/gtest.h>
#include <httplib.h>

#include "records/Api.h"
#include "records/account.h"
#include "records/game.h"
#include "records/game_play.h"
#include "records/home.h"
#include "records/wallet.h"
#include "server/Database.h"
#include "server/LevelTerms.h"
#include "server/StoreAudit.h"
#include "tests/server/TestServer.h"

namespace ts::server {
namespace {

using testing::TestClient;
using testing::TestServer;

// Drives a running server through its API and compares the answers with rows read or written
// directly in the same store. Each test starts its own TestServer and registers TestClients on its
// port; Get wraps the typed calls, while Exec and Count open the database file beside the server
// for each statement. Days and weeks are crossed by writing old days or timestamps, in the epoch
// milliseconds that NowMs returns, not by waiting. Steps within a test build on the rows left by
// earlier ones, so their order matters. Two of the tests finish by running the store audit over
// what they wrote.
std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Runs statements on the server's store beside it (rows the API cannot make yet).
void Exec(const TestServer& server, const std::string& sql, const std::vector<SqlValue>& values = {}) {
    // The ASSERT macros return from the function they stand in and need it to return void. A
    // failure here therefore leaves Exec alone: it is recorded, and the calling test runs on
    // unless it checks for it.
    auto db = Database::Open(server.DbPath().string());
    ASSERT_TRUE(db.ok()) << db.error();
    auto stmt = (*db)->Prepare(sql);
    ASSERT_TRUE(stmt.ok()) << stmt.error();
    // Parameters are numbered from 1 while the vector counts from 0, so values[0] fills the first
    // question mark.
    for (std::size_t i = 0; i < values.size(); ++i) stmt->Bind(static_cast<int>(i + 1), values[i]);
    ASSERT_TRUE(stmt->Run().ok()) << sql;
}

// Returns the first column of the first row, so the query must yield a row with an integer there.
// The checks are EXPECT because a function that returns a value cannot use ASSERT.
std::int64_t Count(const TestServer& server, const std::string& sql) {
    auto db = Database::Open(server.DbPath().string());
    auto stmt = (*db)->Prepare(sql);
    EXPECT_TRUE(stmt.ok()) << stmt.error();
    EXPECT_TRUE(stmt->Step());
    return stmt->Int(0);
}

// T, the answer's type, is named by the caller and the request's type is deduced. A failed call is
// recorded as a test failure and yields an empty T, so code that indexes into the result must
// check its size first.
template <typename T>
T Get(TestClient& client, std::string_view path, const auto& request) {
    auto bean = client.Call<T>(path, request);
    EXPECT_TRUE(bean.ok()) << path << ": " << bean.error();
    return bean.ok() ? *bean : T{};
}

// Asks for the first page, counted from 1. The default of 100 is the largest size the server
// accepts, as the window checks further down show.
BasePageBean<UserPassLevelRecordItemBean> Ticker(TestClient& client, int size = 100) {
    PageReq req;
    req.PageIndex = 1;
    req.PageSize = size;
    return Get<BasePageBean<UserPassLevelRecordItemBean>>(client, Api::GetUserPassLevelRecordPageList, req);
}

TEST(ServerHome, LinksLeadToTheServersOwnPagesAndTheVersionAsksNothing) {
    TestServer server;
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("linked@example.org").ok());
    const std::string base = "https://localhost:" + std::to_string(server.Port());

    AppInformationReq req;
    req.Version = std::string(BuildVersion());
    auto info = Get<AppInformationResp>(client, Api::GetInstanceAppInformation, req);
    // The client's decision: forced below the lowest version, offered below the latest. A client
    // of this build gets neither.
    EXPECT_EQ(info.Version, BuildVersion());
    EXPECT_EQ(info.VersionMinAndroid, BuildVersion());
    auto card = Get<GameCardDtoBean>(client, Api::GetGameCard, GameCardReq{});
    auto balance = Get<DiamondBalanceResultBean>(client, Api::GetDiamondBalance, DiamondBalanceReq{});
    auto tasks = Get<std::vector<TandleTaskDataBean>>(client, Api::GetTandleTaskList, BaseReq{});
    // An ASSERT, since the table of links below reads tasks[0] and tasks[1]; going on with fewer
    // would index past the end.
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_TRUE(balance.ShowHighIcomeIcon());

    // One link as the API handed it out, with the heading expected on the page behind it. Two
    // links may share a page, as both download links do.
    struct Link {
        const char* what;
        std::string url;
        const char* title;
    };
    const Link links[] = {
        {"customer service", info.CustomerServiceUrl, "Customer service"},
        {"download", info.DownloadLink, "Download Tilestack"},
        {"terms", info.ServiceTermsUrl, "Terms of service"},
        {"privacy", info.PrivacyStatementUrl, "Privacy"},
        {"help", info.HelpManualUrl, "How to play"},
        {"card download", card.DownloadLink, "Download Tilestack"},
        {"card share", card.ShareUrl, "Play Tilestack"},
        {"balance customer service", balance.CustomerServiceUrl, "Customer service"},
        {"telegram", balance.ContactTG, "Contact us"},
        {"whatsapp", balance.ContactIM, "Contact us"},
        {"share task", tasks[0].ShareUrl, "Play Tilestack"},
        {"invite task", tasks[1].ShareUrl, "Join Tilestack"},
    };
    // The certificate is verified against the test's own CA, so the host must be the name
    // localhost, the same one the links carry.
    httplib::SSLClient http("localhost", server.Port());
    http.set_ca_cert_path(testing::LocalSecrets::Get().Ca().c_str());
    http.enable_server_certificate_verification(true);
    for (const Link& link : links) {
        SCOPED_TRACE(link.what);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. It must hold before the next step cuts base.size() characters off the URL
        // to leave the path.
        ASSERT_EQ(link.url.rfind(base + "/pages/", 0), 0u) << link.url;
        auto page = http.Get(link.url.substr(base.size()));
        // The result is empty when no response came back at all, so this has to stop the test
        // before the status and headers are read.
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, 200);
        EXPECT_EQ(page->get_header_value("Content-Type"), "text/html;charset=utf-8");
        EXPECT_NE(page->get_header_value("Content-Security-Policy").find("default-src 'none'"),
                  std::string::npos);
        EXPECT_NE(page->body.find(std::string("<h1>") + link.title + "</h1>"), std::string::npos)
            << page->body;
    }
    EXPECT_NE(http.Get("/pages/download")->body.find("<b>" + std::string(BuildVersion()) + "</b>"),
              std::string::npos);
    // Both an unknown page name and an empty one are answered with 404, not with a default page.
    EXPECT_EQ(http.Get("/pages/nothing")->status, 404);
    EXPECT_EQ(http.Get("/pages/")->status, 404);
}

TEST(ServerHome, TasksCountTodaysCompletionsAndTheShareTaskPaysUpToItsLimit) {
    // Small figures keep the limit within reach: at 7 diamonds and two completions a day, the
    // share task can pay 14 a day, which is the DayMaxCount expected below.
    TestServer server({.economyToml =
                           "[[tasks]]\ncode = \"TandleChance_Share\"\nname = \"Share\"\nreward = 7\n"
                           "per_day = 2\nshare_url = \"/pages/share\"\n\n"
                           "[[tasks]]\ncode = \"TandleChance_Invite_Bidding\"\nname = \"Invite\"\n"
                           "reward = 0\nper_day = 2\nshare_url = \"/pages/invite\"\n"});
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("sharer@example.org").ok());
    const std::int64_t me = Count(server, "SELECT id FROM users WHERE account = 'sharer@example.org'");
    TaskParamBean share;
    share.code = "TandleChance_Share";
    TaskParamBean invite;
    invite.code = "TandleChance_Invite_Bidding";
    // Asks the server again on each call. The test compares the difference from an earlier
    // reading, so diamonds held from the start do not matter.
    const auto diamonds = [&] {
        return Get<DiamondBalanceResultBean>(client, Api::GetDiamondBalance, DiamondBalanceReq{})
            .DiamondBalance;
    };
    const auto before = diamonds();

    // Each report is one completion, paid while the day's count is not reached; the progress is
    // what the store holds.
    struct Step {
        int paid;
        int completed;
    };
    for (const Step& step : {Step{7, 1}, Step{7, 2}, Step{0, 2}, Step{0, 2}}) {
        EXPECT_EQ(Get<int>(client, Api::ActivityCallback, BaseReq{}), step.paid);
        auto task = Get<TandleTaskDataBean>(client, Api::getTandleTaskData, share);
        EXPECT_EQ(task.CompletedNum, step.completed);
        EXPECT_EQ(task.TolalNum, 2);
        EXPECT_EQ(task.Num, 7);
        EXPECT_FLOAT_EQ(task.DayMaxCount, 14);
    }
    EXPECT_EQ(diamonds() - before, 14);
    // Four reports were made, but only the two that paid left a row; a report past the limit
    // stores no completion.
    EXPECT_EQ(Count(server, "SELECT COUNT(*) FROM task_completions"), 2);
    // Yesterday's shares leave today's count alone.
    Exec(server, "UPDATE task_completions SET day = '2000-01-01'");
    EXPECT_EQ(Get<TandleTaskDataBean>(client, Api::getTandleTaskData, share).CompletedNum, 0);

    // The invite task counts the accounts the player invited today: not yesterday's, not seeded
    // ones, and no more than the day's count.
    const std::int64_t now = NowMs();
    const std::int64_t yesterday = now - 86'400'000;
    int n = 0;
    // Three invited accounts, of which one counts: the first is real and from today, the second is
    // seeded, and the third was created at 00:00 UTC yesterday, the remainder of the division
    // having been taken off.
    for (const auto& [at, seeded] : std::vector<std::pair<std::int64_t, int>>{
             {now, 0}, {now, 1}, {yesterday - (yesterday % 86'400'000), 0}}) {
        const std::string account = "invited-" + std::to_string(++n);
        Exec(server,
             "INSERT INTO users "
             "(account, password_hash, nickname, invite_code, inviter_id, created_at, seeded) "
             "VALUES (?, '!', ?, ?, ?, ?, ?)",
             {account, account, "code-" + account, me, at, static_cast<std::int64_t>(seeded)});
    }
    EXPECT_EQ(Get<TandleTaskDataBean>(client, Api::getTandleTaskData, invite).CompletedNum, 1);
    // Two more accounts from today, with the seeded column left to its default, which counts as
    // real. That makes three real invitations today, shown as 2 because per_day caps the progress.
    for (const std::string account : {"invited-4", "invited-5"}) {
        Exec(server,
             "INSERT INTO users (account, password_hash, nickname, invite_code, inviter_id, created_at) "
             "VALUES (?, '!', ?, ?, ?, ?)",
             {account, account, "code-" + account, me, now});
    }
    EXPECT_EQ(Get<TandleTaskDataBean>(client, Api::getTandleTaskData, invite).CompletedNum, 2);

    TaskParamBean unknown;
    unknown.code = "nothing";
    // A well-formed request with an unknown code is refused, while one without a code is a bad
    // request; the two answers must stay distinct.
    EXPECT_EQ(client.Post(Api::getTandleTaskData, JsonHelper::ToJson(unknown)).code, kRefused);
    EXPECT_EQ(client.Post(Api::getTandleTaskData, "{}").code, kBadRequest);
    // The opened database is a temporary that is closed at the end of this statement, so the
    // audit's result must not refer back to it.
    auto audit = AuditStore(**Database::Open(server.DbPath().string()));
    ASSERT_TRUE(audit.ok()) << audit.error();
    // The streamed text is evaluated only when the check fails, which is when breaks holds an
    // entry; that is why breaks[0] can be read here.
    EXPECT_TRUE(audit->breaks.empty()) << audit->breaks[0].invariant << ": " << audit->breaks[0].detail;
}

TEST(ServerHome, TickerShowsPaidPassesOfTheWeekNewestFirstWithMaskedNames) {
    TestServer server({.economyToml = std::string(testing::kConfiguredLevels)});
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("447700900321").ok());
    ASSERT_TRUE(client.PassLevel(server.Game(), 1).ok());  // the free level pays nothing: not shown
    EXPECT_EQ(Ticker(client).TotalCount, 0);
    ASSERT_TRUE(client.PassLevel(server.Game(), 2).ok());
    TestClient other(server.Port());
    // An account outside ASCII shows that masking counts characters, not bytes: the first two and
    // last two are kept whole around the asterisks. Cutting by bytes would split them.
    ASSERT_TRUE(other.Register("水果@例子.中国").ok());
    ASSERT_TRUE(other.PassLevel(server.Game(), 1).ok());
    ASSERT_TRUE(other.PassLevel(server.Game(), 2).ok());

    auto page = Ticker(client);
    ASSERT_EQ(page.TotalCount, 2);
    ASSERT_EQ(page.Items.size(), 2u);
    EXPECT_EQ(page.Items[0].Phone, "水果****中国");
    EXPECT_EQ(page.Items[1].Phone, "44****21");
    EXPECT_EQ(page.Items[1].Content, " passed level 2 and won $0.80");
    EXPECT_FLOAT_EQ(page.Items[1].RewardAmount, 0.8f);
    EXPECT_EQ(page.Items[1].GetLoopText(), "44****21 passed level 2 and won $0.80");
    EXPECT_GE(page.Items[0].BeginTimeSpan, page.Items[1].BeginTimeSpan);
    EXPECT_EQ(page.Items[0].BeginTime.size(), 19u) << page.Items[0].BeginTime;
    // The language stays Chinese for the rest of the test. Later checks look at counts and masked
    // names, which do not depend on it.
    client.language = "zh-CN";
    EXPECT_EQ(Ticker(client).Items[1].Content, " 通过第 2 关，赢得 $0.80");

    // Paged; a pass older than a week has left the ticker.
    auto first = Ticker(client, 1);
    EXPECT_EQ(first.TotalPage, 2);
    ASSERT_EQ(first.Items.size(), 1u);
    EXPECT_EQ(first.Items[0].Phone, "水果****中国");
    // Moves the first player's passes back eight days, one beyond the week. Only the other
    // player's paid pass remains, hence the count of 1.
    Exec(server,
         "UPDATE passes SET created_at = created_at - 8 * 86400000 "
         "WHERE user_id = (SELECT id FROM users WHERE account = '447700900321')");
    EXPECT_EQ(Ticker(client).TotalCount, 1);

    // A busy week: the ticker reaches the newest 1,000 passes, and no further.
    Exec(server,
         "INSERT INTO plays (user_id, level_num, day, stake, state, layout, created_at, closed_at) "
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200) "
         "SELECT 1, 2, '2000-01-01', '0', 'passed', '', CAST(? AS BIGINT) - i, CAST(? AS BIGINT) - i FROM n",
         {NowMs(), NowMs()});
    // Gives each marked play a pass with its own timestamp. The reward must not be zero, since
    // unpaid passes are left out of the ticker.
    Exec(server,
         "INSERT INTO passes (play_id, user_id, level_num, day, reward, created_at) "
         "SELECT id, user_id, 2, day, '0.80', created_at FROM plays WHERE day = '2000-01-01'");
    // A page to ask for and the items it should hold. At 100 a page, page 10 ends exactly at the
    // 1,000th pass and page 11 is empty; at 50 a page the same edge lies between pages 20 and 21.
    struct Reach {
        int index;
        int size;
        std::size_t items;
    };
    for (const Reach& r :
         {Reach{1, 100, 100}, Reach{10, 100, 100}, Reach{11, 100, 0}, Reach{20, 50, 50}, Reach{21, 50, 0}}) {
        PageReq req;
        req.PageIndex = r.index;
        req.PageSize = r.size;
        auto reached =
            Get<BasePageBean<UserPassLevelRecordItemBean>>(client, Api::GetUserPassLevelRecordPageList, req);
        EXPECT_EQ(reached.TotalCount, 1000);
        EXPECT_EQ(reached.Items.size(), r.items) << r.index << " " << r.size;
    }

    // A page request and the code it should get. Sizes 0 and 101 fall just outside the accepted
    // range, as do a negative index and 100001. Index 0 is accepted, and so is a page past the
    // end.
    struct Window {
        int index;
        int size;
        int code;
    };
    for (const Window& w :
         {Window{1, 0, kBadRequest}, Window{1, 101, kBadRequest}, Window{-1, 10, kBadRequest},
          Window{100001, 10, kBadRequest}, Window{0, 1, 200}, Window{5, 100, 200}}) {
        SCOPED_TRACE(std::to_string(w.index) + " " + std::to_string(w.size));
        PageReq req;
        req.PageIndex = w.index;
        req.PageSize = w.size;
        EXPECT_EQ(client.Post(Api::GetUserPassLevelRecordPageList, JsonHelper::ToJson(req)).code, w.code);
    }
}

TEST(ServerHome, SeededPlayersFillTheTickerAndRankingButCountInNoOtherFigure) {
    {
        TestServer plain;
        EXPECT_EQ(Count(plain, "SELECT COUNT(*) FROM users WHERE seeded = 1"), 0) << "off by default";
    }
    TestServer server({.adjust = [](GameServerSettings& s) { s.seedPlayers = 5; }});
    const std::string seeded = "SELECT COUNT(*) FROM users WHERE seeded = 1";
    const std::string seededPasses =
        "SELECT COUNT(*) FROM passes p JOIN users u ON u.id = p.user_id WHERE u.seeded = 1";
    EXPECT_EQ(Count(server, seeded), 5);
    const std::int64_t passes = Count(server, seededPasses);
    // Five players with at least two levels each give at least 10 passes. The exact number is not
    // fixed, so later checks are written relative to this count.
    EXPECT_GE(passes, 10);  // two to four levels each
    // A restart the same day adds nothing.
    ASSERT_TRUE(server.Game().SeedPlayersToday().ok());
    EXPECT_EQ(Count(server, seeded), 5);
    EXPECT_EQ(Count(server, seededPasses), passes);

    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("real@example.org", "secret-1", "GB").ok());
    auto ticker = Ticker(client);
    // Each of the five players has one unpaid pass, that of level 1. With 15 seeded passes, for
    // instance, the ticker would show 10.
    EXPECT_EQ(ticker.TotalCount, passes - 5) << "every seeded player's paid passes (level 1 pays nothing)";
    ASSERT_FALSE(ticker.Items.empty());
    EXPECT_NE(ticker.Items[0].Phone.find("****"), std::string::npos);

    // A server that seeds ranks its demo players' countries too, so that its ranking is not the
    // player's country alone; the pass counts see only the real player.
    auto seededRanking = Get<TandleRankingBean>(client, Api::GetRankingListData, PageReq{});
    EXPECT_EQ(seededRanking.TandleRankingListDto.TotalCount, 5)
        << "one seeded player in each of five countries";
    // Level 1 is played step by step, not through PassLevel, because the checks need the answer to
    // PassGame. The pass must carry the OrderId that StartGame gave out.
    StartGameReq start;
    start.LevelNum = 1;
    auto layout = client.Call<GameLevelDataBean>(Api::StartGame, start);
    ASSERT_TRUE(layout.ok()) << layout.error();
    PassGameReq pass;
    pass.OrderId = layout->OrderId;
    pass.PassLevelData = testing::WinningReport(server.Game(), 1);
    auto result = client.Call<PassGameResultBean>(Api::PassGame, pass);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result->NextLevelNum, 2);
    EXPECT_EQ(result->NextPassNum, 0) << "seeded passes of level 2 are not counted";
    ASSERT_TRUE(client.PassLevel(server.Game(), 2).ok());
    auto ranking = Get<TandleRankingBean>(client, Api::GetRankingListData, PageReq{});
    // Counted after the real player, also in GB, has passed levels 1 and 2. Taking those 2 away
    // leaves the seeded passes, so the check below reads as seeded plus own.
    const std::int64_t seededGb =
        Count(server,
              "SELECT COUNT(*) FROM passes p JOIN users u ON u.id = p.user_id WHERE u.country_code = 'GB'") -
        2;
    // Points into ranking's own items, so ranking must stay alive and unchanged while gb is in
    // use. It stays null if the country has no row, which the ASSERT catches before it is read.
    const TandleRankingEntity* gb = nullptr;
    for (const auto& row : ranking.TandleRankingListDto.Items)
        if (row.CountryCode == "GB") gb = &row;
    ASSERT_NE(gb, nullptr);
    EXPECT_EQ(gb->TotalDegree, seededGb + 2);
    // The player's own regional rank must be the rank shown in their country's row.
    EXPECT_EQ(ranking.RegionalRankings, gb->HighestRanking);

    // Nobody logs in as a seeded player.
    LoginReq login;
    login.Account = "44700900001";
    login.Password = "!";
    EXPECT_EQ(client.Post(Api::Login, JsonHelper::ToJson(login)).code, kRefused);

    auto audit = AuditStore(**Database::Open(server.DbPath().string()));
    ASSERT_TRUE(audit.ok()) << audit.error();
    EXPECT_TRUE(audit->breaks.empty()) << audit->breaks[0].invariant << ": " << audit->breaks[0].detail;
}

TEST(ServerHome, CardsShowTheMeasuredPassRateOnceEnoughRealPlaysEnded) {
    // The steps below add plays and read the card straight afterwards, so a rate held over between
    // requests would hide the change made by the 20th play.
    TestServer server({.adjust = [](GameServerSettings& s) { s.passRateRefreshSeconds = 0; }});
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("rated@example.org").ok());
    const std::int64_t me = Count(server, "SELECT id FROM users WHERE account = 'rated@example.org'");
    Exec(server,
         "INSERT INTO users (account, password_hash, nickname, invite_code, created_at, seeded) VALUES "
         "('seeded', '!', 'seeded', 'seeded', 0, 1)");
    const std::int64_t seeded = Count(server, "SELECT id FROM users WHERE account = 'seeded'");
    const std::int64_t now = NowMs();
    // Inserts count finished or open plays of level 2. Their day is always 2000-01-01, so what
    // places them inside or outside the week is closedAt. An open play gets an empty value for
    // closed_at and uses closedAt only as its creation time.
    const auto plays = [&](std::int64_t user, const char* state, int count, std::int64_t closedAt) {
        for (int i = 0; i < count; ++i) {
            Exec(server,
                 "INSERT INTO plays (user_id, level_num, day, stake, state, layout, created_at, closed_at) "
                 "VALUES (?, 2, '2000-01-01', '0', ?, '', ?, ?)",
                 {user, std::string(state), closedAt,
                  std::string(state) == "open" ? SqlValue{} : SqlValue{closedAt}});
        }
    };
    // Returns the rate as the card's text. A missing card gives a phrase that equals no rate, so
    // the comparison fails with a readable message.
    const auto shown = [&](int level) {
        auto levels = Get<GameLevel2Bean>(client, Api::GetGameLevel2, BaseReq{});
        for (const auto& card : levels.list) {
            if (card.LevelNum == level) return card.ShowWinRate.ToString();
        }
        return std::string("no card");
    };
    // Before enough real plays: the simulated players' rate of the day's layout.
    const auto simulated = [&](int level) {
        // Dividing epoch milliseconds by 86,400,000 gives whole days since 1970, the day number
        // that picks the layout. If the level cannot be had, the error text is returned and shows
        // up in the failed comparison.
        auto rated = server.Game().LevelOfDay(level, now / 86'400'000);
        return rated.ok() ? ShownSimulatedRate((*rated)->rating).ToString() : rated.error();
    };
    const std::string before = simulated(2);
    // A batch of plays to add and the rate the card should show afterwards. Batches pile up, so
    // each expected rate covers the earlier rows too.
    struct Step {
        const char* what;
        std::int64_t user;
        const char* state;
        int count;
        std::int64_t closedAt;
        std::string rate;
    };
    // The order gives each excluded group a chance to show. After 19 real plays, counting the 5
    // seeded ones would make 24 and replace the simulated rate too early, as would the 3 old or 2
    // open ones. The last pass makes 20 ended plays with 4 + 1 passed, and 5 / 20 is 0.25.
    const Step steps[] = {
        {"4 of 19 real plays passed: too few, the simulated rate", me, "passed", 4, now, before},
        {"", me, "failed", 15, now, before},
        {"seeded players' plays count for nothing", seeded, "failed", 5, now, before},
        {"nor do plays ended over a week ago", me, "failed", 3, now - 8 * 86'400'000LL, before},
        {"nor open ones", me, "open", 2, now, before},
        {"the 20th ended play: 5 of 20 passed", me, "passed", 1, now, "0.25"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        plays(step.user, step.state, step.count, step.closedAt);
        EXPECT_EQ(shown(2), step.rate);
    }
    // No plays of level 3 were added, so this shows that the measured rate is kept per level.
    EXPECT_EQ(shown(3), simulated(3)) << "another level keeps its simulated rate";
}

}  // namespace
}  // namespace ts::server
