// The invitation rewards endpoints from real referrals: friends are the accounts registered with
// the player's invite code (seeded demo players and other players' friends left out), their
// rewards come from the player's ledger, the list pages newest first, and the link to share
// carries the player's code. The rules page fills in the reward ratio.

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <limits>
#include <tuple>

#include "records/Api.h"
#include "records/account.h"
#include "records/invite.h"
#include "server/Database.h"
#include "server/Invitations.h"
#include "server/Ledger.h"
#include "tests/server/TestServer.h"

namespace ts::server {
namespace {

using testing::LocalSecrets;
using testing::TestClient;
using testing::TestServer;
using testing::TestServerOptions;

// Registers `account` on a device of its own with `inviteCode`; its user id.
std::int64_t RegisterInvited(TestServer& server, const std::string& account, const std::string& inviteCode) {
    // The client lives only for this call and its login is dropped, so an invited friend sends no
    // request after registering.
    TestClient device(server.Port(), "device-" + account);
    // The picture code is requested before the registration that sends it. EXPECT is used because
    // gtest's ASSERT macros return without a value and so cannot stand in a function that returns
    // one.
    EXPECT_EQ(device.GetPictureCode().first, 200);
    RegisterReq req;
    req.UserName = account;
    req.RegisterType = "Email";
    req.PassWord = "secret-1";
    req.Code = std::string(TestServer::kPictureCode);
    req.InviteCode = inviteCode;
    auto made = device.Call<LoginResultBean>(Api::Registere, req);
    EXPECT_TRUE(made.ok()) << made.error();
    // 0 means the registration failed; the EXPECT above has then already marked the test as
    // failed.
    return made.ok() ? made->UserId : 0;
}

// A signed-up inviter: the id goes into rows written straight to the store, the code into other
// players' registrations. Id 0 with an empty code means the sign-up failed.
struct Player {
    std::int64_t id = 0;
    std::string code;
};

// Registers without an invite code and, unlike RegisterInvited, leaves the client logged in, so
// the same client can ask for its own friends and rewards afterwards.
Player SignUp(TestClient& client, const std::string& account) {
    EXPECT_EQ(client.GetPictureCode().first, 200);
    RegisterReq req;
    req.UserName = account;
    req.RegisterType = "Email";
    req.PassWord = "secret-1";
    req.Code = std::string(TestServer::kPictureCode);
    auto made = client.Call<LoginResultBean>(Api::Registere, req);
    EXPECT_TRUE(made.ok()) << made.error();
    if (!made.ok()) return {};
    // Later calls on this client are made as this player through the token; a client without one
    // gets kLoginExpired, as the stranger in the first test does.
    client.token = made->Token;
    return {made->UserId, made->Code};
}

// Fetches one page of the player's friends. A failed call marks the test and gives an empty page,
// so callers check the number of items before they index into them.
BasePageBean<InviteFriendsListResp> Friends(TestClient& client, int page, int size = 20) {
    InviteFriendsListReq req;
    req.PageIndex = page;
    req.PageSize = size;
    auto answer = client.Call<BasePageBean<InviteFriendsListResp>>(Api::GetInviteFriendsList, req);
    EXPECT_TRUE(answer.ok()) << answer.error();
    return answer.ok() ? *answer : BasePageBean<InviteFriendsListResp>{};
}

// Two friends count, ann and bob. The rest is there to be left out: olga's friend, a player with
// an unknown code, a seeded row and a gift in the ledger.
TEST(ServerInvite, HeadAndFriendsComeFromRealReferralsAndTheLedger) {
    TestServer server;
    TestClient client(server.Port());
    const Player me = SignUp(client, "mia@example.com");
    ASSERT_GT(me.id, 0);
    ASSERT_FALSE(me.code.empty());
    TestClient otherClient(server.Port(), "other");
    const Player other = SignUp(otherClient, "olga@example.com");

    // Ann registers before bob, and the list below must show them the other way round.
    const std::int64_t ann = RegisterInvited(server, "ann@example.com", me.code);
    const std::int64_t bob = RegisterInvited(server, "bob@example.com", me.code);
    RegisterInvited(server, "cid@example.com", other.code);  // somebody else's friend
    // An unknown invite code does not stop the registration, which RegisterInvited expects to
    // succeed; the new player just counts as nobody's friend.
    RegisterInvited(server, "dan@example.com", "no-such-code");
    {
        auto db = server.OpenStore();
        // A seeded demo player is nobody's friend here.
        auto seeded = db->Prepare(
            "INSERT INTO users (account, password_hash, nickname, invite_code, inviter_id, created_at, "
            "seeded) "
            "VALUES ('demo-9', '!', 'demo-9', 'demo-code-9', ?, 0, 1)");
        ASSERT_TRUE(seeded.ok());
        // The row names this player as its inviter, so the seeded flag is what must keep it out of
        // the count of 2.
        ASSERT_TRUE(seeded->BindAll(me.id).Run().ok());
        // What the friends brought in, as the ledger books it; another reason is no invitation reward.
        for (const auto& [from, amount, ref] :
             std::vector<std::tuple<std::int64_t, const char*, std::string>>{
                 {ann, "1.25", "play:1"}, {ann, "0.505", "play:2"}, {bob, "3", "order:7"}}) {
            // The reference begins with the friend's id, the one trace of the friend in the
            // booking. Ann's two rewards make 1.25 + 0.505 = 1.755 and bob's one makes 3, the
            // shares the list must show.
            auto booked = BookMoney(*db, me.id, *Decimal::Parse(amount), kInviteRewardReason,
                                    std::to_string(from) + ":" + ref, 1000);
            ASSERT_TRUE(booked.ok()) << booked.error();
        }
        // Were the reason ignored, this gift would lift the total from 4.755 to 6.755.
        ASSERT_TRUE(BookMoney(*db, me.id, Decimal(2), "gift", "x", 1000).ok());
    }

    auto head = client.Call<InviteRewardHomeResp>(Api::GetInviteRewardHome, BaseReq{});
    ASSERT_TRUE(head.ok()) << head.error();
    EXPECT_EQ(head->SubUserCount, 2);
    // 1.25 + 0.505 + 3 = 4.755, with the third decimal kept. Nothing has been withdrawn, so the
    // amount still to be withdrawn is the same.
    EXPECT_EQ(head->TotalReward, *Decimal::Parse("4.755"));
    EXPECT_EQ(head->RewardsToBeWithdrawn, *Decimal::Parse("4.755"));
    EXPECT_EQ(head->RewardRatio, *Decimal::Parse("0.10")) << "the team's first-level commission rate";
    const std::string link = "/pages/invite?code=TS_" + me.code;
    EXPECT_TRUE(head->AwardShare.starts_with("https://")) << head->AwardShare;
    EXPECT_TRUE(head->AwardShare.ends_with(link)) << head->AwardShare;

    const auto page = Friends(client, 1);
    EXPECT_EQ(page.TotalCount, 2);
    EXPECT_EQ(page.TotalPage, 1);
    ASSERT_EQ(page.Items.size(), 2u);
    EXPECT_EQ(page.Items[0].MobilePhone, "bo****om") << "newest first, masked";
    EXPECT_EQ(page.Items[0].ContributionProfit, Decimal(3));
    EXPECT_EQ(page.Items[1].MobilePhone, "an****om");
    EXPECT_EQ(page.Items[1].ContributionProfit, *Decimal::Parse("1.755"));
    EXPECT_GT(page.Items[1].CreateTimestamp, 0);
    // Equal times are allowed because both may have registered at the same instant; bob must come
    // first even then.
    EXPECT_LE(page.Items[1].CreateTimestamp, page.Items[0].CreateTimestamp);

    auto otherHead = otherClient.Call<InviteRewardHomeResp>(Api::GetInviteRewardHome, BaseReq{});
    ASSERT_TRUE(otherHead.ok());
    EXPECT_EQ(otherHead->SubUserCount, 1);
    // Olga has a friend but no booking: the count comes from the accounts, the reward from the
    // ledger.
    EXPECT_TRUE(otherHead->TotalReward.IsZero());

    TestClient stranger(server.Port(), "stranger");
    EXPECT_EQ(stranger.Post(Api::GetInviteRewardHome, "{}").code, kLoginExpired) << "only for a player";
}

TEST(ServerInvite, FriendsPageNewestFirstWithoutGapsOrRepeats) {
    TestServer server;
    TestClient client(server.Port());
    const Player me = SignUp(client, "mia@example.com");
    {
        auto db = server.OpenStore();
        auto insert = db->Prepare(
            "INSERT INTO users (account, password_hash, nickname, invite_code, inviter_id, created_at) "
            "VALUES (?, '!', ?, ?, ?, ?)");
        ASSERT_TRUE(insert.ok());
        // Newest first, friend 44 stands alone at time 1022 and the others come in pairs. Page 1
        // therefore ends between the two friends at 1012 and page 2 between the two at 1002, where
        // an order by time alone could repeat or lose one.
        for (int i = 0; i < 45; ++i) {
            const std::string account = "friend-" + std::to_string(100 + i);
            insert->Reset();
            // Two friends at each instant: the order holds between equal times too.
            ASSERT_TRUE(insert->BindAll(account, account, "code-" + account, me.id, 1000 + i / 2).Run().ok());
        }
    }
    std::vector<std::string> seen;
    // Starts at the maximum so that the first friend passes, and is kept across the pages so that
    // the order is also checked from one page to the next.
    std::int64_t last = std::numeric_limits<std::int64_t>::max();
    // 45 friends fill pages of 20, 20 and 5. Page 4 lies past the end: it is empty, not an error,
    // and still reports the totals.
    for (const auto& [index, rows] : std::vector<std::pair<int, size_t>>{{1, 20}, {2, 20}, {3, 5}, {4, 0}}) {
        const auto page = Friends(client, index);
        EXPECT_EQ(page.TotalCount, 45);
        EXPECT_EQ(page.TotalPage, 3);
        ASSERT_EQ(page.Items.size(), rows) << "page " << index;
        for (const auto& item : page.Items) {
            EXPECT_LE(item.CreateTimestamp, last);
            last = item.CreateTimestamp;
            // The time alone would not tell a pair apart, so the masked name is added: friend-100
            // and friend-101 share time 1000 but end differently.
            seen.push_back(item.MobilePhone + std::to_string(item.CreateTimestamp));
        }
    }
    std::sort(seen.begin(), seen.end());
    // Sorting puts equal entries side by side, where std::unique finds them. With no repeats, 45
    // entries also mean that no friend was skipped.
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "no friend on two pages";
    EXPECT_EQ(seen.size(), 45u);

    // Each pair has one value out of range, and the request must be refused, not moved to the
    // nearest allowed page. Friends() is not used because it expects success.
    for (const auto& [index, size] :
         std::vector<std::pair<int, int>>{{-1, 20}, {1, 0}, {1, 101}, {100001, 20}}) {
        InviteFriendsListReq req;
        req.PageIndex = index;
        req.PageSize = size;
        EXPECT_EQ(client.Post(Api::GetInviteFriendsList, JsonHelper::ToJson(req)).code, kBadRequest)
            << index << " / " << size;
    }
}

TEST(ServerInvite, RulesPageShowsTheRatioOfTheEconomy) {
    TestServerOptions options;
    // The first rate differs from the 0.10 seen with the default settings, so a fixed text would
    // not pass; 0.055 must appear as 5.5%, not rounded to a whole percent.
    options.economyToml = "[team]\nrates = [\"0.055\", \"0.03\", \"0.01\"]\ndiamond_value = \"0.01\"\n";
    TestServer server(std::move(options));
    // A plain HTTPS client without a token: the rules page is open to readers who are not logged
    // in.
    httplib::SSLClient http("localhost", server.Port());
    http.set_ca_cert_path(LocalSecrets::Get().Ca().c_str());
    auto page = http.Get("/pages/invite-rules");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("5.5%"), std::string::npos) << page->body;
}

}  // namespace
}  // namespace ts::server
