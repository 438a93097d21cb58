// Level cards grounded in the difficulty curve: rewards priced from pass rates, the figures of
// the level list against the tool's, the reward a play was promised, the odds page.

#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "records/Api.h"
#include "records/game.h"
#include "records/game_play.h"
#include "records/home.h"
#include "records/wallet.h"
#include "server/LevelTerms.h"
#include "tests/server/TestServer.h"

namespace ts::server {
namespace {

using testing::TestClient;
using testing::TestServer;

// The parse result is dereferenced unchecked, so the text must be a valid decimal number, whether
// it is a literal here or a field of the tool's output.
Decimal D(const char* text) {
    return *Decimal::Parse(text);
}

TEST(LevelPricing, RewardsReturnTheConfiguredShareAtTheShownRate) {
    CurveConfig curve;
    curve.expectedReturn = D("0.90");
    curve.maxRewardFactor = D("20");
    const struct {
        const char* stake;
        const char* rate;
        const char* reward;
        const char* expected;  // "" for a free level
    } cases[] = {
        {"10.00", "0.50", "8.00", "0.9000"},   // 0.5 x 18 / 10
        {"0.50", "0.83", "0.04", "0.8964"},    // 0.0421.. rounded down: never above the share
        {"20.00", "0.25", "52.00", "0.9000"},  // a hard level
        {"5.00", "0.90", "0", "0.9000"},       // the stake back is the whole share
        {"5.00", "0.95", "0", "0.9500"},       // no negative rewards: above the share
        {"2.00", "0.01", "40.00", "0.2100"},   // at most 20 stakes
        {"2.00", "0", "40.00", "0"},           // nobody passes: the cap, worth nothing
        {"0", "0.40", "0", ""},                // free levels pay nothing and have no return
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stake) + " at " + c.rate);
        const Decimal reward = PricedReward(D(c.stake), D(c.rate), curve);
        EXPECT_EQ(reward, D(c.reward)) << reward.ToString();
        // Computed from the reward just priced, so rounding and the cap show in the return: 0.83 x
        // 0.54 / 0.50 = 0.8964, a little under the share.
        const auto expected = ExpectedReturn(D(c.stake), reward, D(c.rate));
        // The return is a share of the stake. A stake of zero leaves nothing to divide by, so the
        // result must hold no value rather than a zero.
        if (*c.expected == '\0') {
            EXPECT_FALSE(expected.has_value());
        } else {
            ASSERT_TRUE(expected.has_value());
            EXPECT_EQ(*expected, D(c.expected)) << expected->ToString();
        }
    }
}

// Starts from the running binary, so the working directory does not matter. The first parent drops
// the file name and the next two climb two directories, which means the test binary must stay
// exactly two levels below the build root. It relies on Linux's /proc.
std::filesystem::path ToolPath() {
    const auto build =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().parent_path();
    return build / "tools" / "tilestack-tool";
}

// The command goes through a shell, so the arguments must need no quoting. Error output is dropped
// and the exit status is not looked at: a tool that fails to run shows up as missing output, which
// the caller has to check for.
std::string RunTool(const std::string& arguments) {
    std::string out;
    FILE* pipe = popen((ToolPath().string() + " " + arguments + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return out;
    char chunk[4096];
    // The chunk has no terminating zero, so the count read is passed along. Zero means end of
    // output or a read error, and both end the loop.
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
    pclose(pipe);
    return out;
}

// The system clock counts in UTC and no time zone is applied, so this is the UTC date, the same
// day that dividing epoch milliseconds by 86'400'000 gives.
std::string IsoToday() {
    const auto now = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    const std::chrono::year_month_day date{now};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// What a fresh server's level list shows is what `tilestack-tool curve` prints for the day.
TEST(LevelCurve, TheLevelListShowsTheToolsFigures) {
    TestServer server;
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("odds@example.org").ok());
    auto levels = client.Call<GameLevel2Bean>(Api::GetGameLevel2, BaseReq{});
    ASSERT_TRUE(levels.ok()) << levels.error();

    std::istringstream lines(RunTool("curve --day " + IsoToday() + " --levels 6"));
    std::string line;
    size_t compared = 0;
    while (std::getline(lines, line)) {
        rapidjson::Document row;
        row.Parse(line.c_str());
        ASSERT_TRUE(row.IsObject()) << line;
        const int number = row["level"].GetInt();
        SCOPED_TRACE(number);
        // Cards are matched by level number, not by position, so the tool's order of lines does
        // not matter.
        const auto card = std::find_if(levels->list.begin(), levels->list.end(),
                                       [&](const GameLevelBean& c) { return c.LevelNum == number; });
        ASSERT_NE(card, levels->list.end());
        // Rounding to whole percents first avoids binary fractions: 0.29 x 100 is slightly below
        // 29 as a double, and a plain cast would give 28.
        const auto percent = static_cast<std::int64_t>(std::lround(row["rate"].GetDouble() * 100));
        EXPECT_EQ(card->ShowWinRate, *(Decimal(percent) / Decimal(100)));
        EXPECT_EQ(card->LevelType, row["hard"].GetBool() ? 1 : 0);
        // The card holds floats and the tool prints decimal text, so the text is turned into a
        // float the same way before comparing.
        EXPECT_FLOAT_EQ(card->RequireAmount, D(row["stake"].GetString()).ToFloat());
        EXPECT_FLOAT_EQ(card->RewardAmount, D(row["reward"].GetString()).ToFloat());
        EXPECT_NEAR(row["rate"].GetDouble(), row["target"].GetDouble(), 0.06);
        ++compared;
    }
    // Without this count the test would pass when the tool printed nothing, as the loop would
    // compare no rows.
    EXPECT_EQ(compared, 6u);
    EXPECT_EQ(levels->list.back().LevelType, 1) << "the built-in curve's hard positions";
}

// A pass pays the reward shown when its play started, and the odds page lists every level.
TEST(LevelCurve, APassPaysThePromisedRewardAndTheOddsPageShowsIt) {
    TestServer server;
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("promised@example.org").ok());
    ASSERT_TRUE(client.PassLevel(server.Game(), 1).ok());
    auto levels = client.Call<GameLevel2Bean>(Api::GetGameLevel2, BaseReq{});
    ASSERT_TRUE(levels.ok()) << levels.error();
    // Copied before the play starts, since this is the promise the payout is held to. Index 1 is
    // the second card, and the next line confirms it is level 2.
    const GameLevelBean card = levels->list.at(1);
    ASSERT_EQ(card.LevelNum, 2);
    auto start = client.Call<GameLevelDataBean>(Api::StartGame, StartGameReq{.LevelNum = 2});
    ASSERT_TRUE(start.ok()) << start.error();
    PassGameReq pass;
    pass.OrderId = start->OrderId;
    pass.PassLevelData = testing::WinningReport(server.Game(), 2);
    auto passed = client.Call<PassGameResultBean>(Api::PassGame, pass);
    ASSERT_TRUE(passed.ok()) << passed.error();
    EXPECT_FLOAT_EQ(passed->RewardAmount.ToFloat(), card.RewardAmount);

    // A plain GET without token or signature, as a browser would send it. Verification stays on,
    // so the test's own CA file must be given.
    httplib::SSLClient http("localhost", server.Port());
    http.set_ca_cert_path(testing::LocalSecrets::Get().Ca().c_str());
    http.enable_server_certificate_verification(true);
    auto page = http.Get(std::string(kLevelOddsPath));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<td>6 (hard)</td>"), std::string::npos) << page->body;
    char reward[32];
    // The cell's tags are part of the search text, so 1.50 cannot match inside 11.50.
    std::snprintf(reward, sizeof reward, "<td>%.2f</td>", card.RewardAmount);
    EXPECT_NE(page->body.find(reward), std::string::npos) << reward;
}

// The day's ratings are kept once per day and level, as the fitted levels have them.
TEST(LevelCurve, TheDaysRatingsAreKeptOnce) {
    TestServer server({.adjust = [](GameServerSettings& s) { s.pruneIntervalSeconds = 0; }});
    const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    ASSERT_TRUE(server.Game().RecordDayRatings(now).ok());
    // The same moment again: the second call must succeed without adding rows, which the count at
    // the end would show as doubled.
    ASSERT_TRUE(server.Game().RecordDayRatings(now).ok());
    auto db = server.OpenStore();
    auto rows = db->Prepare(
        "SELECT level_num, layout_seed, tuning, rate, hard FROM level_ratings ORDER BY level_num");
    ASSERT_TRUE(rows.ok()) << rows.error();
    int count = 0;
    while (rows->Step()) {
        const int level = static_cast<int>(rows->Int(0));
        SCOPED_TRACE(level);
        auto rated = server.Game().LevelOfDay(level, now / 86'400'000);
        ASSERT_TRUE(rated.ok());
        EXPECT_EQ(rows->Text(1), std::to_string((*rated)->layoutSeed));
        EXPECT_EQ(rows->Int(2), (*rated)->tuning);
        // The rate is stored as text, so a small tolerance allows for digits lost in writing it.
        EXPECT_NEAR(std::stod(rows->Text(3)), (*rated)->rating.simulated.rate, 1e-4);
        EXPECT_EQ(rows->Int(4), (*rated)->rating.hard ? 1 : 0);
        ++count;
    }
    EXPECT_EQ(count, static_cast<int>(server.Game().economy().levels.size()));
}

}  // namespace
}  // namespace ts::server
