// Teams and their commissions: a referral tree registered with invitation codes, members spending
// at once (stakes, props, a purchase paid from two browsers), each commission paid once per spend
// and level on either store; the overview, the level rows, the member and earnings pages and the
// rules page.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <map>
#include <thread>

#include "records/Api.h"
#include "records/account.h"
#include "records/game.h"
#include "records/game_play.h"
#include "records/team.h"
#include "records/wallet.h"
#include "server/Database.h"
#include "server/Referrals.h"
#include "server/StoreAudit.h"
#include "tests/server/TestServer.h"

namespace ts::server {
namespace {

using testing::Answer;
using testing::LocalSecrets;
using testing::TestClient;
using testing::TestServer;

Decimal Money(const char* text) {
    return *Decimal::Parse(text);
}

// Stakes and props worth 0.20 each, and rates that make every level's share a whole cent of it.
constexpr const char* kEconomy = R"toml(
[[levels]]
number = 1
stake = "0.20"
reward = "0.30"
pass_rate = "0.9"
prop_price = 20
type = 0

[team]
rates = ["0.5", "0.25", "0.1"]
currency = "money"
diamond_value = "0.01"
rules_url = "/pages/team-rules"
share_url = "/pages/invite"
share_msg = "Invite & earn"
)toml";

// Registers `account` with an invitation code and keeps the token.
Result<LoginResultBean> Join(TestClient& client, const std::string& account, const std::string& inviteCode) {
    if (client.GetPictureCode().first != 200) return Fail("no picture code");
    RegisterReq req;
    req.UserName = account;
    req.RegisterType = "Phone";
    req.PassWord = "secret-1";
    req.Code = std::string(TestServer::kPictureCode);
    req.InviteCode = inviteCode;
    auto bean = client.Call<LoginResultBean>(Api::Registere, req);
    if (bean) client.token = bean->Token;
    return bean;
}

Decimal MoneyOf(const TestServer& server, std::int64_t userId) {
    auto db = server.OpenStore();
    auto stmt = db->Prepare("SELECT money FROM balances WHERE user_id = ?");
    EXPECT_TRUE(stmt.ok());
    stmt->BindAll(userId);
    EXPECT_TRUE(stmt->Step());
    return *Decimal::Parse(stmt->Text(0));
}

std::int64_t Count(const TestServer& server, const std::string& sql) {
    auto db = server.OpenStore();
    auto stmt = db->Prepare(sql);
    EXPECT_TRUE(stmt.ok()) << stmt.error();
    EXPECT_TRUE(stmt->Step()) << stmt->Error();
    return stmt->Int(0);
}

void ExpectCleanAudit(const TestServer& server) {
    auto db = server.OpenStore();
    auto report = AuditStore(*db);
    ASSERT_TRUE(report.ok()) << report.error();
    for (const auto& found : report->breaks) ADD_FAILURE() << found.invariant << ": " << found.detail;
}

TEST(ServerTeam, ThreeLevelsOfCommissionsArePaidOncePerSpendWhileMembersSpendAtOnce) {
    TestServer server({.economyToml = kEconomy});
    // A chain of five: A invited B, B invited C, C invited D, D invited E.
    const char* names[] = {"A", "B", "C", "D", "E"};
    std::vector<std::unique_ptr<TestClient>> clients;
    std::vector<LoginResultBean> users;
    for (int i = 0; i < 5; ++i) {
        clients.push_back(std::make_unique<TestClient>(server.Port(), std::string("team-") + names[i]));
        auto joined =
            Join(*clients.back(), "+44700900" + std::to_string(100 + i), i ? users.back().Code : "");
        ASSERT_TRUE(joined.ok()) << joined.error();
        users.push_back(*joined);
    }

    // C, D and E each start three plays and use a prop in each, all three at once; then E buys a
    // package and two browser tabs pay it at the same moment.
    constexpr int kPlays = 3;
    std::vector<std::thread> spenders;
    std::atomic<int> failures{0};
    for (int i = 2; i < 5; ++i) {
        spenders.emplace_back([&, i] {
            TestClient& client = *clients[static_cast<std::size_t>(i)];
            for (int play = 0; play < kPlays; ++play) {
                StartGameReq start;
                start.LevelNum = 1;
                Answer started = client.Post(Api::StartGame, JsonHelper::ToJson(start));
                auto layout = JsonHelper::FromJson<GameLevelDataBean>(started.payload.value_or(""));
                if (started.code != 200 || !layout) {
                    ++failures;
                    continue;
                }
                ConsumablePropsReq prop;
                prop.GameRecordId = layout->OrderId;
                prop.Type = 1;
                auto used = client.Call<ConsumbalePropsRsultBean>(Api::TandleConsumableProps, prop);
                if (!used || used->StatusCode != 0) ++failures;
            }
        });
    }
    for (auto& spender : spenders) spender.join();
    ASSERT_EQ(failures.load(), 0);

    TandleRechargeParam order;
    order.Money = Money("0.79");  // GB package 1: 0.79 at 0.79 to the dollar, worth $1.00
    order.CountryCode = "GB";
    order.PayType = 1;
    order.PayMode = kPayModeShop;
    order.DiamondSaleId = 1;
    auto made = clients[4]->Call<TandleRetRechargeBean>(Api::TandleRecharge, order);
    ASSERT_TRUE(made.ok()) << made.error();
    const std::string page = made->Service.substr(made->Service.find("/pay/"));
    std::vector<std::thread> tabs;
    for (int tab = 0; tab < 2; ++tab) {
        tabs.emplace_back([&] {
            httplib::SSLClient browser("localhost", server.Port());
            browser.set_ca_cert_path(LocalSecrets::Get().Ca().c_str());
            browser.enable_server_certificate_verification(true);
            browser.set_read_timeout(30, 0);
            browser.Post(page + "/pay", "confirm=1", "application/x-www-form-urlencoded");
        });
    }
    for (auto& tab : tabs) tab.join();

    // Every spend of 0.20 pays 0.10, 0.05 and 0.02 up the chain; the $1.00 purchase 0.50, 0.25
    // and 0.10. The gift of 1.00 less three stakes, plus what each earned.
    struct Expected {
        const char* who;
        std::size_t user;
        const char* money;
    };
    const Expected expected[] = {
        {"A: level 2 of C, level 3 of D", 0, "1.42"},       // 1.00 + 6 x (0.05 + 0.02)
        {"B: levels 1, 2, 3 of C, D, E", 1, "2.12"},        // 1.00 + 6 x (0.10 + 0.05 + 0.02) + 0.10
        {"C: levels 1, 2 of D, E; spent 0.60", 2, "1.55"},  // 0.40 + 6 x (0.10 + 0.05) + 0.25
        {"D: level 1 of E; spent 0.60", 3, "1.50"},         // 0.40 + 6 x 0.10 + 0.50
        {"E: nobody below; spent 0.60", 4, "0.40"},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(MoneyOf(server, users[e.user].UserId), Money(e.money)) << e.who;
    }
    // 3 spenders x 6 spends: C's pay two levels, D's and E's three; the purchase three.
    EXPECT_EQ(Count(server, "SELECT COUNT(*) FROM commissions"), 6 * 2 + 6 * 3 + 6 * 3 + 3);
    EXPECT_EQ(Count(server, "SELECT COUNT(*) FROM commissions WHERE spend_reason = 'order'"), 3);
    ExpectCleanAudit(server);

    // B's overview: C, D and E; 2.12 - 1.00 earned; the rows of the three levels.
    auto head = clients[1]->Call<TeamHeadDataResp>(Api::teamHeadData, BaseReq{});
    ASSERT_TRUE(head.ok()) << head.error();
    EXPECT_EQ(head->AgentLevelUserCount, 3);
    EXPECT_EQ(head->Commissions, Money("1.12"));
    EXPECT_EQ(head->TotalCommissions, Money("3.37"));  // B 1.12, C 1.15, D 1.10; E earned nothing
    EXPECT_EQ(head->ShareMsg, "Invite & earn");
    EXPECT_NE(head->ShareUrl.find("/pages/invite?code=" + users[1].Code), std::string::npos)
        << head->ShareUrl;
    EXPECT_NE(head->TeamRulesUrl.find("/pages/team-rules"), std::string::npos);
    auto levels = clients[1]->Call<std::vector<TeamCommissionsListResp>>(Api::teamCommissionsList, BaseReq{});
    ASSERT_TRUE(levels.ok()) << levels.error();
    ASSERT_EQ(levels->size(), 3u);
    const char* bonus[] = {"0.60", "0.30", "0.22"};
    for (int level = 1; level <= 3; ++level) {
        const auto& row = (*levels)[static_cast<std::size_t>(level - 1)];
        EXPECT_EQ(row.Level, level);
        EXPECT_EQ(row.UserCount, 1);
        EXPECT_EQ(row.Bonus, Money(bonus[level - 1])) << level;
    }
    EXPECT_EQ((*levels)[0].Proportion, Money("0.5"));

    // B's members at level 3: E, masked, who brought 6 x 0.02 + 0.10.
    TeamUserListReq members;
    members.Level = 3;
    members.IsHiddenPart = true;
    auto third = clients[1]->Call<BasePageBean<TeamUserListItem>>(Api::teamUserLevelList, members);
    ASSERT_TRUE(third.ok()) << third.error();
    ASSERT_EQ(third->Items.size(), 1u);
    EXPECT_EQ(third->Items[0].MobilePhone, "+4****04");
    EXPECT_EQ(third->Items[0].Commissions, Money("0.22"));
    EXPECT_EQ(third->TotalPage, 1);
    // B's earnings: one entry per commission, newest (the purchase) first.
    TeamUserListReq earnings;
    auto entries = clients[1]->Call<BasePageBean<TeamUserListItem>>(Api::teamUserDetaillList, earnings);
    ASSERT_TRUE(entries.ok()) << entries.error();
    EXPECT_EQ(entries->TotalCount, 6 * 3 + 1);
    EXPECT_EQ(entries->TotalPage, 1);
    ASSERT_FALSE(entries->Items.empty());
    EXPECT_EQ(entries->Items[0].Commissions, Money("0.10"));
}

// A member's spend is valued in money and paid in the economy's currency, cut down; a commission
// that comes to nothing is not booked.
TEST(ServerTeam, CommissionsFollowTheEconomysRatesAndCurrency) {
    struct Case {
        const char* what;
        const char* team;
        const char* spend;
        std::int64_t units[3];  // levels 1 to 3
    };
    const Case cases[] = {
        {"money, cut to the cent",
         "rates = [\"0.1\", \"0.05\", \"0.02\"]\ndiamond_value = \"0.01\"",
         "0.99",
         {9, 4, 1}},
        {"a share below a cent pays nothing",
         "rates = [\"0.1\", \"0.05\", \"0.001\"]\ndiamond_value = \"0.01\"",
         "0.99",
         {9, 4, 0}},
        {"diamonds, whole",
         "rates = [\"0.1\", \"0.05\", \"0\"]\ncurrency = \"diamond\"\ndiamond_value = \"0.02\"",
         "1.00",
         {5, 2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto economy = LoadEconomy(std::string("[team]\n") + c.team + "\n");
        ASSERT_TRUE(economy.ok()) << economy.error();
        for (int level = 1; level <= 3; ++level) {
            auto units = CommissionUnits(economy->team, Money(c.spend), level);
            ASSERT_TRUE(units.ok()) << units.error();
            EXPECT_EQ(*units, c.units[level - 1]) << "level " << level;
        }
    }
    struct Refused {
        const char* what;
        const char* rates;
        const char* rest;
    };
    const Refused refused[] = {
        {"more than the whole spend", R"(["0.5", "0.5", "0.1"])", R"(diamond_value = "0.01")"},
        {"two levels", R"(["0.1", "0.1"])", R"(diamond_value = "0.01")"},
        {"a negative rate", R"(["0.1", "0.1", "-0.1"])", R"(diamond_value = "0.01")"},
        {"an unknown currency", R"(["0.1", "0.1", "0.1"])", "currency = \"gold\"\ndiamond_value = \"0.01\""},
        {"a diamond worth nothing", R"(["0.1", "0.1", "0.1"])", R"(diamond_value = "0")"},
        {"a script for rules", R"(["0.1", "0.1", "0.1"])",
         "diamond_value = \"0.01\"\nrules_url = \"javascript:x\""},
    };
    for (const Refused& r : refused) {
        const std::string text = std::string("[team]\nrates = ") + r.rates + "\n" + r.rest + "\n";
        EXPECT_FALSE(LoadEconomy(text).ok()) << r.what;
    }
}

// A seeded team of 45 direct friends: pages of 20, 20 and 5, newest first; empty levels; pages
// out of range refused; the rules page from the rates, escaped and in the asked language.
TEST(ServerTeam, MemberPagesAndTheRulesPage) {
    TestServer server({.economyToml = kEconomy});
    TestClient owner(server.Port(), "team-owner");
    auto joined = Join(owner, "+447009000001", "");
    ASSERT_TRUE(joined.ok()) << joined.error();
    {
        auto db = server.OpenStore();
        Transaction tx(*db);
        auto insert = db->Prepare(
            "INSERT INTO users (account, password_hash, nickname, invite_code, inviter_id, created_at) "
            "VALUES (?, '', 'friend', ?, ?, ?)");
        ASSERT_TRUE(insert.ok());
        for (int i = 0; i < 45; ++i) {
            insert->Reset();
            insert->BindAll("friend" + std::to_string(100 + i) + "@example.org", "F" + std::to_string(i),
                            joined->UserId, static_cast<std::int64_t>(1000 + i));
            ASSERT_TRUE(insert->Run().ok());
        }
        ASSERT_TRUE(tx.Commit().ok());
    }
    struct PageCase {
        int index;
        std::size_t items;
        const char* first;  // the newest on the page
    };
    const PageCase pages[] = {{1, 20, "fr****rg"}, {2, 20, "fr****rg"}, {3, 5, "fr****rg"}, {4, 0, ""}};
    std::int64_t previous = INT64_MAX;
    for (const auto& p : pages) {
        TeamUserListReq req;
        req.Level = 1;
        req.IsHiddenPart = true;
        req.PageIndex = p.index;
        auto page = owner.Call<BasePageBean<TeamUserListItem>>(Api::teamUserLevelList, req);
        ASSERT_TRUE(page.ok()) << page.error();
        EXPECT_EQ(page->TotalCount, 45);
        EXPECT_EQ(page->TotalPage, 3);
        ASSERT_EQ(page->Items.size(), p.items) << "page " << p.index;
        for (const auto& item : page->Items) {
            EXPECT_EQ(item.MobilePhone, p.first);
            EXPECT_LT(item.CreateTimestamp, previous);  // newest first, across pages
            previous = item.CreateTimestamp;
        }
    }
    TeamUserListReq second;
    second.Level = 2;
    auto empty = owner.Call<BasePageBean<TeamUserListItem>>(Api::teamUserLevelList, second);
    ASSERT_TRUE(empty.ok()) << empty.error();
    EXPECT_EQ(empty->TotalPage, 0);
    EXPECT_TRUE(empty->Items.empty());

    struct Refused {
        int level, index, size;
    };
    for (const Refused r : {Refused{0, 1, 20}, Refused{4, 1, 20}, Refused{1, -1, 20}, Refused{1, 1, 101}}) {
        TeamUserListReq req;
        req.Level = r.level;
        req.PageIndex = r.index;
        req.PageSize = r.size;
        EXPECT_EQ(owner.Post(Api::teamUserLevelList, JsonHelper::ToJson(req)).code, 400)
            << r.level << " " << r.index << " " << r.size;
    }

    httplib::SSLClient browser("localhost", server.Port());
    browser.set_ca_cert_path(LocalSecrets::Get().Ca().c_str());
    browser.enable_server_certificate_verification(true);
    auto english = browser.Get("/pages/team-rules?lang=en-GB");
    ASSERT_TRUE(english);
    EXPECT_EQ(english->status, 200) << english->body;
    EXPECT_NE(english->body.find("Tier 1: 50%"), std::string::npos) << english->body;
    EXPECT_NE(english->body.find("Tier 3: 10%"), std::string::npos);
    EXPECT_EQ(english->get_header_value("Content-Security-Policy").find("default-src 'none'"), 0u);
    auto chinese = browser.Get("/pages/team-rules?lang=zh-CN");
    ASSERT_TRUE(chinese);
    EXPECT_NE(chinese->body.find("2 级团队：25%"), std::string::npos) << chinese->body;
}

}  // namespace
}  // namespace ts::server
