// The invitation rewards page's endpoints: the head (friends, rewards, ratio, the link to share)
// and the paged list of the friends the player invited, newest first.

#include <algorithm>

#include "engine/Log.h"
#include "records/invite.h"
#include "server/Endpoint.h"
#include "server/Home.h"
#include "server/Invitations.h"
#include "server/Ledger.h"

namespace ts::server {
namespace {

// InviteLink compares task codes with this text exactly; when no task bears it, the link leads to
// kInvitePage.
constexpr std::string_view kInviteTask = "TandleChance_Invite_Bidding";
// Together with kMaxPageSize this bounds the offset of the list query: at most 99,999 x 100 =
// 9,999,900 rows are skipped.
constexpr int kMaxPageIndex = 100000;
constexpr int kMaxPageSize = 100;

// The detail goes to the log alone, while the player gets the general text, so database errors do
// not reach the client.
Reply Internal(const RequestContext& ctx, const std::string& error) {
    Log::Error("invite: " + error);
    return Failed(ctx, kInternal, Msg::Internal);
}

// Uses the same condition as the list query in HandleGetInviteFriendsList; change both together,
// or the totals no longer fit the rows listed. COUNT(*) yields a row even for a player without
// friends, so a missing row means an error.
Result<std::int64_t> CountFriends(Database& db, std::int64_t userId) {
    auto count = db.Prepare("SELECT COUNT(*) FROM users WHERE inviter_id = ? AND seeded = 0");
    if (!count) return Fail(count.error());
    count->BindAll(userId);
    if (!count->Step()) return Fail(count->Error());
    return count->Int(0);
}

}  // namespace

// What an inviter earns of a friend's spending is the team's first-level commission.
std::string InvitePercentText(const Economy& economy) {
    // The rate is a fraction: 0.055 becomes 5.500 and is shown as "5.5". A product that cannot be
    // formed is shown as "0".
    auto percent = Decimal::Multiply(economy.team.rates[0], Decimal(100));
    return percent ? percent->WithoutTrailingZeros().ToString() : "0";
}

std::string InviteLink(const RequestContext& ctx, std::string_view inviteCode) {
    std::string page(kInvitePage);
    // The loop does not stop at the first match, so the last matching task with a share URL
    // decides.
    for (const auto& task : ctx.economy.tasks)
        if (task.code == kInviteTask && !task.shareUrl.empty()) page = task.shareUrl;
    std::string link = PublicLink(ctx, page);
    const std::string& prefixes = ctx.economy.app.inviteCodePrefix;
    // Without a comma find gives npos and substr takes the whole text; "TS,AB" gives "TS". An
    // empty first prefix also drops the "_" below.
    const std::string prefix = prefixes.substr(0, prefixes.find(','));
    // A page that already has a query, such as "/p?a=1", gets the code as a further parameter.
    link += link.find('?') == std::string::npos ? "?code=" : "&code=";
    if (!prefix.empty()) link += prefix + "_";
    link += inviteCode;
    return link;
}

// The amounts are added here as decimals rather than by SQL. One unreadable amount or failed
// addition fails the whole sum, so a caller does not get a total with rows left out; no rows give
// 0.
Result<Decimal> InviteRewards(Database& db, std::int64_t userId, std::int64_t friendId) {
    // The ":" ends the id, so friend 12 matches "12:7" but not "123:7".
    const std::string from = std::to_string(friendId) + ":";
    auto rows = friendId > 0 ? db.Prepare(
                                   "SELECT amount FROM ledger WHERE user_id = ? AND reason = ? AND "
                                   "currency = 'money' AND reference LIKE ?")
                             : db.Prepare(
                                   "SELECT amount FROM ledger WHERE user_id = ? AND reason = ? AND "
                                   "currency = 'money'");
    if (!rows) return Fail(rows.error());
    // This has to branch as the Prepare above does: three placeholders with a friend, two without.
    if (friendId > 0)
        rows->BindAll(userId, kInviteRewardReason, from + "%");  // digits and ":": no wildcard in it
    else
        rows->BindAll(userId, kInviteRewardReason);
    Decimal total;
    while (rows->Step()) {
        auto amount = Decimal::Parse(rows->Text(0));
        if (!amount) return Fail("unreadable invitation reward: " + amount.error());
        auto sum = Decimal::Add(total, *amount);
        if (!sum) return Fail(sum.error());
        total = *sum;
    }
    // Step also returns false on an error, and without this check a sum cut short would pass for
    // the total.
    if (!rows->Error().empty()) return Fail(rows->Error());
    return total;
}

Reply HandleGetInviteRewardHome(RequestContext& ctx) {
    auto code = ctx.db.Prepare("SELECT invite_code FROM users WHERE id = ?");
    if (!code) return Internal(ctx, code.error());
    code->BindAll(ctx.userId);
    if (!code->Step())
        return code->Error().empty() ? Failed(ctx, kNotFound, Msg::NotFound) : Internal(ctx, code->Error());
    InviteRewardHomeResp head;
    head.AwardShare = InviteLink(ctx, code->Text(0));
    auto friends = CountFriends(ctx.db, ctx.userId);
    if (!friends) return Internal(ctx, friends.error());
    // The count is 64-bit and the field an int, so it is capped before the cast.
    head.SubUserCount = static_cast<int>(std::min<std::int64_t>(*friends, 1'000'000'000));
    auto total = InviteRewards(ctx.db, ctx.userId);
    if (!total) return Internal(ctx, total.error());
    head.TotalReward = *total;
    // The rewards went into the money balance; what of them is still there is not withdrawn.
    auto balances = ReadBalances(ctx.db, ctx.userId);
    if (!balances) return Internal(ctx, balances.error());
    // With 30 earned and 12 in the balance this is 12; with 50 in the balance it is 30. A negative
    // balance gives 0.
    head.RewardsToBeWithdrawn = std::max(Decimal(0), std::min(*total, balances->money));
    head.RewardRatio = ctx.economy.team.rates[0];
    return Ok(ctx, head);
}

Reply HandleGetInviteFriendsList(RequestContext& ctx) {
    auto req = ReadRequest<InviteFriendsListReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    // Page 0 is taken as the first page, which must happen before the range check refuses values
    // below 1.
    if (req->PageIndex == 0) req->PageIndex = 1;
    if (req->PageIndex < 1 || req->PageIndex > kMaxPageIndex || req->PageSize < 1 ||
        req->PageSize > kMaxPageSize)
        return Failed(ctx, kBadRequest, Msg::BadPage);
    auto friends = CountFriends(ctx.db, ctx.userId);
    if (!friends) return Internal(ctx, friends.error());
    BasePageBean<InviteFriendsListResp> page;
    page.PageIndex = req->PageIndex;
    page.PageSize = req->PageSize;
    page.TotalCount = static_cast<int>(std::min<std::int64_t>(*friends, 1'000'000'000));
    // Division rounding up: 41 friends at 20 a page give 60 / 20 = 3 pages, 40 give 59 / 20 = 2,
    // and none give 0. The page size was checked above, so it is not zero.
    page.TotalPage = static_cast<int>((*friends + req->PageSize - 1) / req->PageSize);
    // The id settles the order of friends registered at the same time; without it, such rows could
    // repeat or go missing between pages.
    auto rows = ctx.db.Prepare(
        "SELECT id, account, created_at FROM users WHERE inviter_id = ? AND seeded = 0 "
        "ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?");
    if (!rows) return Internal(ctx, rows.error());
    // Page 3 of 20 skips 40 rows. The cast comes before the product so that it is computed in 64
    // bits.
    rows->BindAll(ctx.userId, req->PageSize, static_cast<std::int64_t>(req->PageIndex - 1) * req->PageSize);
    std::vector<std::int64_t> ids;
    while (rows->Step()) {
        InviteFriendsListResp item;
        ids.push_back(rows->Int(0));
        item.MobilePhone = MaskAccount(rows->Text(1));
        item.CreateTimestamp = rows->Int(2);
        item.CreateTime = UtcTimeText(item.CreateTimestamp);
        page.Items.push_back(std::move(item));
    }
    if (!rows->Error().empty()) return Internal(ctx, rows->Error());
    // Each id was stored together with its item, so the same index fits both. This runs one ledger
    // query per friend, at most kMaxPageSize of them.
    for (size_t i = 0; i < ids.size(); ++i) {
        auto profit = InviteRewards(ctx.db, ctx.userId, ids[i]);
        if (!profit) return Internal(ctx, profit.error());
        page.Items[i].ContributionProfit = *profit;
    }
    return Ok(ctx, page);
}

}  // namespace ts::server
