// The team reward endpoints: the overview's head data, one row per team level, the members of a
// level with what each brought, and the commission entries; and the team rules page, made from
// the economy's rates. Teams and commissions come from server/Referrals.h.

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "records/team.h"
#include "server/Endpoint.h"
#include "server/Home.h"
#include "server/Html.h"
#include "server/Referrals.h"
#include "server/Team.h"

namespace ts::server {
namespace {

// Limits the rows, and in the members list also the sums, that one request can cost.
constexpr int kMostPageSize = 100;
// Together with the page size this bounds the offset at 99999 * 100 = 9999900 rows.
constexpr int kMostPageIndex = 100000;

// The detail goes to the log only; the client gets the general message.
Reply Internal(const RequestContext& ctx, const std::string& error) {
    Log::Error("team: " + error);
    return Failed(ctx, kInternal, Msg::Internal);
}

// Bound in every commission query below, so entries booked in another currency are left out of
// sums, counts and lists.
std::string_view Currency(const RequestContext& ctx) {
    return CurrencyName(ctx.economy.team.currency);
}

// Commissions are stored and summed as integer units and become a decimal amount only here, after
// the adding is done.
Decimal Amount(const RequestContext& ctx, std::int64_t units) {
    return CommissionAmount(ctx.economy.team.currency, units);
}

// The caller's commissions in the economy's currency, from one level (0: all levels).
Result<std::int64_t> EarnedUnits(RequestContext& ctx, int level) {
    // The two forms differ by one placeholder, so the bindings below must follow the same choice
    // of level.
    auto stmt = ctx.db.Prepare(level == 0 ? "SELECT COALESCE(SUM(units), 0) FROM commissions "
                                            "WHERE receiver_id = ? AND currency = ?"
                                          : "SELECT COALESCE(SUM(units), 0) FROM commissions "
                                            "WHERE receiver_id = ? AND currency = ? AND level = ?");
    if (!stmt) return Fail(stmt.error());
    stmt->BindAll(ctx.userId, Currency(ctx));
    // The third placeholder exists only in the form with a level.
    if (level != 0) stmt->Bind(3, static_cast<std::int64_t>(level));
    // The sum yields a row even without commissions, and COALESCE makes it 0, so a missing row
    // here is an error and not an empty result.
    if (!stmt->Step()) return Fail(stmt->Error());
    return stmt->Int(0);
}

// What the caller and every member of the caller's team earned.
Result<std::int64_t> TeamEarnedUnits(RequestContext& ctx) {
    // The conditions cover the caller, then those one, two and three invitations down. They are
    // joined by OR, so a commission counts once even if several hold. The depth is written out in
    // the SQL and does not follow kTeamLevels.
    auto stmt = ctx.db.Prepare(
        "SELECT COALESCE(SUM(units), 0) FROM commissions WHERE currency = ? AND (receiver_id = ? "
        "OR receiver_id IN (SELECT id FROM users WHERE inviter_id = ?) "
        "OR receiver_id IN (SELECT id FROM users WHERE inviter_id IN (SELECT id FROM users WHERE inviter_id "
        "= ?)) "
        "OR receiver_id IN (SELECT id FROM users WHERE inviter_id IN (SELECT id FROM users WHERE inviter_id "
        "IN "
        "(SELECT id FROM users WHERE inviter_id = ?))))");
    if (!stmt) return Fail(stmt.error());
    // The currency comes first, then the caller's id once for each of the four conditions.
    stmt->BindAll(Currency(ctx), ctx.userId, ctx.userId, ctx.userId, ctx.userId);
    if (!stmt->Step()) return Fail(stmt->Error());
    return stmt->Int(0);
}

// The window of a paged team request: false when the numbers are out of range.
bool Window(TeamUserListReq& req) {
    // Zero is taken as not given and becomes page 1 of 20 rows. The request itself is changed, so
    // this must run before PageOf, which divides by PageSize, and before OffsetOf.
    if (req.PageIndex == 0) req.PageIndex = 1;
    if (req.PageSize == 0) req.PageSize = 20;
    return req.PageIndex >= 1 && req.PageIndex <= kMostPageIndex && req.PageSize >= 1 &&
           req.PageSize <= kMostPageSize;
}

template <typename T>
BasePageBean<T> PageOf(const TeamUserListReq& req, std::int64_t total) {
    BasePageBean<T> page;
    page.PageIndex = req.PageIndex;
    page.PageSize = req.PageSize;
    // Capped so that the 64-bit total fits the int field.
    page.TotalCount = static_cast<int>(std::min<std::int64_t>(total, 1'000'000'000));
    // Rounds up: 41 rows at 20 a page give (41 + 19) / 20 = 3 pages, and no rows give 0.
    page.TotalPage = static_cast<int>((total + req.PageSize - 1) / req.PageSize);
    return page;
}

std::int64_t OffsetOf(const TeamUserListReq& req) {
    // Pages count from 1, so page 3 of 20 starts at row 40. The cast comes before the product,
    // which is then taken in 64 bits.
    return static_cast<std::int64_t>(req.PageIndex - 1) * req.PageSize;
}

bool WantsChinese(std::string_view query) {
    // "lang=zh-CN" (the app's language link) or "lang=zh".
    const auto at = query.find("lang=zh");
    // The match must begin a parameter, so "slang=zh" does not count.
    return at != std::string_view::npos && (at == 0 || query[at - 1] == '&' || query[at - 1] == '?');
}

std::string Percent(const Decimal& rate) {
    // A rate of 0.05 is shown as 5% and 0.125 as 12.5%; trailing zeros left by the product are
    // dropped.
    auto percent = Decimal::Multiply(rate, Decimal(100));
    return (percent ? percent->WithoutTrailingZeros().ToString() : rate.ToString()) + "%";
}

}  // namespace

Reply HandleTeamHeadData(RequestContext& ctx) {
    TeamHeadDataResp head;
    std::int64_t members = 0;
    // The head shows one number for the whole team, so the counts of all levels are added up.
    for (int level = 1; level <= kTeamLevels; ++level) {
        auto count = CountTeamMembers(ctx.db, ctx.userId, level);
        if (!count) return Internal(ctx, count.error());
        members += *count;
    }
    head.AgentLevelUserCount = static_cast<int>(members);
    auto earned = EarnedUnits(ctx, 0);
    if (!earned) return Internal(ctx, earned.error());
    head.Commissions = Amount(ctx, *earned);
    // Commissions above is what the caller alone earned; this total adds what the members of the
    // team earned themselves.
    auto team = TeamEarnedUnits(ctx);
    if (!team) return Internal(ctx, team.error());
    head.TotalCommissions = Amount(ctx, *team);
    const TeamConfig& config = ctx.economy.team;
    head.TeamRulesUrl = PublicLink(ctx, config.rulesUrl);
    // The Chinese text is used only when one is configured; otherwise the caller gets the general
    // one.
    head.ShareMsg = ctx.chinese && !config.shareMsgChinese.empty() ? config.shareMsgChinese : config.shareMsg;
    // Without a share address there is nothing to add the code to, so the user's row is not read
    // and ShareUrl keeps its default.
    if (!config.shareUrl.empty()) {
        auto code = ctx.db.Prepare("SELECT invite_code FROM users WHERE id = ?");
        if (!code) return Internal(ctx, code.error());
        code->BindAll(ctx.userId);
        if (!code->Step()) return Internal(ctx, "no invite code of user " + std::to_string(ctx.userId));
        const std::string link = PublicLink(ctx, config.shareUrl);
        // An address that already has a query gets the code as a further parameter: "/join"
        // becomes "/join?code=" and "/join?a=1" becomes "/join?a=1&code=".
        head.ShareUrl = link + (link.find('?') == std::string::npos ? "?code=" : "&code=") + code->Text(0);
    }
    return Ok(ctx, head);
}

Reply HandleTeamCommissionsList(RequestContext& ctx) {
    std::vector<TeamCommissionsListResp> levels;
    // Every level gets a row, even one without members or earnings. Levels count from 1 and the
    // rates from 0, hence the `level - 1` below.
    for (int level = 1; level <= kTeamLevels; ++level) {
        auto count = CountTeamMembers(ctx.db, ctx.userId, level);
        if (!count) return Internal(ctx, count.error());
        auto earned = EarnedUnits(ctx, level);
        if (!earned) return Internal(ctx, earned.error());
        levels.push_back(
            {Amount(ctx, *earned), level, static_cast<int>(*count), ctx.economy.team.rates[level - 1]});
    }
    return Ok(ctx, levels);
}

// The members of one level, newest first, each with the commissions it brought the caller.
Reply HandleTeamSubUserList(RequestContext& ctx) {
    auto req = ReadRequest<TeamUserListReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    if (!Window(*req)) return Failed(ctx, kBadRequest, Msg::BadPage);
    // Must come before the rate lookup in the loop, which uses Level - 1 as an index.
    if (req->Level < 1 || req->Level > kTeamLevels)
        return Failed(kBadRequest, ctx.Text(Msg::BadMember) + "Level is 1 to 3");
    auto total = CountTeamMembers(ctx.db, ctx.userId, req->Level);
    if (!total) return Internal(ctx, total.error());
    auto page = PageOf<TeamUserListItem>(*req, *total);
    auto members = ListTeamMembers(ctx.db, ctx.userId, req->Level, OffsetOf(*req), req->PageSize);
    if (!members) return Internal(ctx, members.error());
    // Prepared once and run again for each member of the page, with only the bound member
    // changing.
    auto brought = ctx.db.Prepare(
        "SELECT COALESCE(SUM(units), 0) FROM commissions WHERE receiver_id = ? AND spender_id = ? AND "
        "currency = ?");
    if (!brought) return Internal(ctx, brought.error());
    for (const TeamMember& member : *members) {
        // Ends the previous member's run before new values are bound.
        brought->Reset();
        brought->BindAll(ctx.userId, member.id, Currency(ctx));
        if (!brought->Step()) return Internal(ctx, brought->Error());
        TeamUserListItem item;
        // The members list hides contact data; only a direct friend may be shown as registered.
        item.MobilePhone = req->IsHiddenPart || req->Level > 1 ? MaskAccount(member.account) : member.account;
        item.Commissions = Amount(ctx, brought->Int(0));
        item.TotalCommissions = item.Commissions;
        // The rate now configured for the level, not one worked out from the commissions paid.
        item.CommissionsRate = ctx.economy.team.rates[req->Level - 1];
        item.CreateTimestamp = member.createdAt;
        item.CreateTime = UtcTimeText(member.createdAt);
        item.CreateTimeStr = item.CreateTime;
        page.Items.push_back(std::move(item));
    }
    return Ok(ctx, page);
}

// The caller's commission entries, newest first, each with the member whose spend paid it.
Reply HandleTeamCommissionsDetails(RequestContext& ctx) {
    auto req = ReadRequest<TeamUserListReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    if (!Window(*req)) return Failed(ctx, kBadRequest, Msg::BadPage);
    // Counts with the same receiver and currency as the list below, so that the page totals fit
    // its rows. The request's Level is not used here.
    auto count = ctx.db.Prepare("SELECT COUNT(*) FROM commissions WHERE receiver_id = ? AND currency = ?");
    if (!count) return Internal(ctx, count.error());
    count->BindAll(ctx.userId, Currency(ctx));
    if (!count->Step()) return Internal(ctx, count->Error());
    auto page = PageOf<TeamUserListItem>(*req, count->Int(0));
    auto rows = ctx.db.Prepare(
        "SELECT u.account, c.units, c.level, c.created_at FROM commissions c JOIN users u ON u.id = "
        "c.spender_id "
        "WHERE c.receiver_id = ? AND c.currency = ? ORDER BY c.id DESC LIMIT ? OFFSET ?");
    if (!rows) return Internal(ctx, rows.error());
    // Bound in the order of the placeholders: receiver, currency, limit, offset.
    rows->BindAll(ctx.userId, Currency(ctx), static_cast<std::int64_t>(req->PageSize), OffsetOf(*req));
    while (rows->Step()) {
        TeamUserListItem item;
        const int level = static_cast<int>(rows->Int(2));
        // Members beyond the caller's own friends are never shown unmasked.
        item.MobilePhone = req->IsHiddenPart || level > 1 ? MaskAccount(rows->Text(0)) : rows->Text(0);
        item.Commissions = Amount(ctx, rows->Int(1));
        item.Amount = item.Commissions;
        // The level comes from the stored row and not from a checked request, so it is tested
        // before it is used as an index. Outside the range the rate keeps its default.
        if (level >= 1 && level <= kTeamLevels) item.CommissionsRate = ctx.economy.team.rates[level - 1];
        item.CreateTimestamp = rows->Int(3);
        item.CreateTime = UtcTimeText(item.CreateTimestamp);
        item.CreateTimeStr = item.CreateTime;
        page.Items.push_back(std::move(item));
    }
    // A read error also ends the loop; without this test a cut-off page would be sent as a full
    // one.
    if (!rows->Error().empty()) return Internal(ctx, rows->Error());
    return Ok(ctx, page);
}

std::optional<HttpAnswer> TeamRulesAnswer(const Economy& economy, std::string_view path,
                                          std::string_view query) {
    const std::string& rulesUrl = economy.team.rulesUrl;
    // Only an address that starts with a slash is a page of this server. With an empty or outside
    // address the request is left to other handlers. The test for empty must come first, since
    // front() needs a character.
    if (rulesUrl.empty() || rulesUrl.front() != '/' || path != rulesUrl) return std::nullopt;
    const bool chinese = WantsChinese(query);
    const TeamConfig& team = economy.team;
    const bool money = team.currency == CommissionCurrency::Money;
    std::string body;
    const std::string title = chinese ? "团队奖励规则" : "Team reward rules";
    if (chinese) {
        body +=
            "<p>"
            "邀请好友用你的邀请码注册，他们就加入你的团队。好友邀请的好友是你的二级团队，再下一层是三级团队。"
            "</p>";
        body += "<p>团队成员每次消费（付费关卡的入场费、道具、商城购买），你都会按所在层级获得分成：</p><ul>";
    } else {
        body +=
            "<p>Friends who register with your invitation code join your team. The friends they invite are "
            "your second tier, and theirs your third.</p>";
        body +=
            "<p>Each time a member of your team spends (the stake of a paid level, a prop, a purchase in "
            "the shop) you earn a share by tier:</p><ul>";
    }
    for (int level = 1; level <= kTeamLevels; ++level) {
        // Taken from the configured rates, so the page changes with them and needs no edit of its
        // own.
        const std::string rate = EscapeHtml(Percent(team.rates[level - 1]));
        body += chinese ? "<li>" + std::to_string(level) + " 级团队：" + rate + "</li>"
                        : "<li>Tier " + std::to_string(level) + ": " + rate + "</li>";
    }
    body += "</ul>";
    // Escaped once here, as both languages put it straight into their HTML.
    const std::string diamond = EscapeHtml(team.diamondValue.ToString());
    if (chinese) {
        body += money ? "<p>分成以美元支付，精确到分。</p>" : "<p>分成以钻石支付，按整颗计。</p>";
        body +=
            "<p>一颗钻石按 $" + diamond + " 计算；购买按其美元价格计算。每笔消费的每一级分成只支付一次。</p>";
    } else {
        body += money ? "<p>Commissions are paid in dollars, to the cent.</p>"
                      : "<p>Commissions are paid in whole diamonds.</p>";
        body += "<p>A diamond counts as $" + diamond +
                "; a purchase counts at its price in US dollars. Each tier is paid once per spend.</p>";
    }
    HttpAnswer answer;
    answer.contentType = "text/html;charset=utf-8";
    // The policy blocks everything but inline styles, which the page needs for its style element.
    // A script, image or outside stylesheet added to the page would not load until this is
    // widened.
    answer.headers =
        "Content-Security-Policy: default-src 'none'; style-src 'unsafe-inline'\r\n"
        "X-Content-Type-Options: nosniff\r\n";
    // The title is escaped here, but `body` is already HTML and goes in as it is, so a value must
    // be escaped when it is added to `body`. The first piece is made a std::string because two
    // literals cannot be joined with +.
    answer.body = std::string("<!DOCTYPE html>\n<html lang=\"") + (chinese ? "zh" : "en") +
                  "\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width, "
                  "initial-scale=1\"><title>" +
                  EscapeHtml(title) +
                  "</title><style>body{font-family:sans-serif;margin:0;background:#ffffff;color:#2b2b2b}"
                  "main{padding:0.5em 1em}li{margin:0.3em 0}</style></head><body><main><h2>" +
                  EscapeHtml(title) + "</h2>" + body + "</main></body></html>\n";
    return answer;
}

}  // namespace ts::server
