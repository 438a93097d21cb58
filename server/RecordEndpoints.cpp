// Record endpoints: the caller's money transactions with the money balance (the wallet
// overview), diamond transactions and diamond purchases, each a page of at most 100 rows, newest
// first. The transactions are the ledger's rows, so every movement of a balance is listed once;
// the purchases are the caller's diamond orders in every state.

#include <string>

#include "engine/Log.h"
#include "records/transactions.h"
#include "server/Endpoint.h"
#include "server/Ledger.h"

namespace ts::server {
namespace {

// Together with the page size this keeps the largest offset at 99999 * 100 = 9,999,900 rows.
constexpr int kMaxPageIndex = 100000;
constexpr int kMaxPageSize = 100;

// The detail goes to the log only; the caller gets the general message in its place.
Reply Internal(const RequestContext& ctx, const std::string& error) {
    Log::Error("records: " + error);
    return Failed(ctx, kInternal, Msg::Internal);
}

// The page asked for, with page 0 read as 1, or a refusal.
Result<PageReq> ReadPage(const RequestContext& ctx) {
    auto req = ReadRequest<PageReq>(ctx);
    if (!req) return req;
    // Done before the range check, which would otherwise refuse page 0. Later code relies on both
    // values being at least 1: EmptyPage divides by the size and Offset subtracts 1 from the
    // index.
    if (req->PageIndex == 0) req->PageIndex = 1;
    if (req->PageIndex < 1 || req->PageIndex > kMaxPageIndex || req->PageSize < 1 ||
        req->PageSize > kMaxPageSize)
        return Fail(ctx.Text(Msg::BadPage));
    return req;
}

// The page's frame without its rows. The page count rounds up: 101 rows at 20 a page give (101 +
// 19) / 20 = 6, and 100 rows give 5. No rows give 0 pages. A page past the end is no error; it
// keeps these totals and an empty item list.
template <typename T>
BasePageBean<T> EmptyPage(const PageReq& req, std::int64_t total) {
    BasePageBean<T> page;
    page.PageIndex = req.PageIndex;
    page.PageSize = req.PageSize;
    page.TotalCount = static_cast<int>(total);
    page.TotalPage = static_cast<int>((total + req.PageSize - 1) / req.PageSize);
    return page;
}

// Page 1 skips nothing; page 3 of 20 skips 40 rows.
std::int64_t Offset(const PageReq& req) {
    return static_cast<std::int64_t>(req.PageIndex - 1) * req.PageSize;
}

// `sql` must have exactly one placeholder, for the user id. A COUNT without grouping yields a row
// even when nothing matches, so a step without a row is an error here and not a zero.
Result<std::int64_t> Count(RequestContext& ctx, const char* sql) {
    auto stmt = ctx.db.Prepare(sql);
    if (!stmt) return Fail(stmt.error());
    stmt->BindAll(ctx.userId);
    if (!stmt->Step()) return Fail("count: " + stmt->Error());
    return stmt->Int(0);
}

// What a ledger movement is, in the caller's language.
std::string MovementTitle(const RequestContext& ctx, const std::string& reason, bool diamonds) {
    struct Title {
        const char* reason;
        const char* en;
        const char* zh;
    };
    static constexpr Title kTitles[] = {
        {"gift", "Welcome gift", "新手礼包"},
        {"stake", "Level entry", "闯关门票"},
        {"stake_return", "Entry returned", "门票退还"},
        {"reward", "Level reward", "闯关奖励"},
        {"prop", "Prop used", "使用道具"},
        {"daily", "Daily diamonds", "每日钻石"},
        {"order_bonus", "Recharge bonus", "充值赠送"},
    };
    auto pick = [&ctx](const char* en, const char* zh) { return std::string(ctx.chinese ? zh : en); };
    // One reason covers both sides of a purchase, so the currency picks the title. That is why
    // "order" is settled here and has no entry in the table.
    if (reason == "order") return diamonds ? pick("Diamond purchase", "购买钻石") : pick("Recharge", "充值");
    // Task reasons carry a suffix after the colon, so they are matched by prefix where the table
    // needs the whole text.
    if (reason.starts_with("task:")) return pick("Task reward", "任务奖励");
    for (const Title& title : kTitles)
        if (reason == title.reason) return pick(title.en, title.zh);
    // A reason without a title of its own still gets a general one, so the movement stays in the
    // list.
    return pick("Balance change", "余额变动");
}

}  // namespace

// Answers with the current money balance and one page of money movements. The balance comes from
// ReadBalances and not from summing the rows, so it is the same whichever page is asked for. A bad
// page is the caller's error; whatever fails after that is reported through Internal.
Reply HandleTandleUserTransactionInfo(RequestContext& ctx) {
    auto req = ReadPage(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    auto balances = ReadBalances(ctx.db, ctx.userId);
    if (!balances) return Internal(ctx, balances.error());
    auto total = Count(ctx, "SELECT COUNT(*) FROM ledger WHERE user_id = ? AND currency = 'money'");
    if (!total) return Internal(ctx, total.error());
    WalletPageData data;
    data.Balance = balances->money;
    data.TandleTransactionDto = EmptyPage<WalletPageItemsBean>(*req, *total);
    // The filter must stay the same as in the count above, or the page totals would not fit the
    // rows. Ordering by id alone gives each row a fixed place, even where several share a creation
    // time.
    auto rows = ctx.db.Prepare(
        "SELECT reason, amount, created_at FROM ledger WHERE user_id = ? AND currency = 'money' "
        "ORDER BY id DESC LIMIT ? OFFSET ?");
    if (!rows) return Internal(ctx, rows.error());
    rows->BindAll(ctx.userId, req->PageSize, Offset(*req));
    while (rows->Step()) {
        // Amounts are read as text and parsed as exact decimals; they turn into floats only for
        // the reply. One unreadable amount fails the whole request, so no list goes out with a
        // movement silently left out.
        auto amount = Decimal::Parse(rows->Text(1));
        if (!amount) return Internal(ctx, "unreadable ledger amount");
        WalletPageItemsBean item;
        item.Action = rows->Text(0);
        item.ActionMessage = MovementTitle(ctx, item.Action, false);
        item.ChangeMoney = amount->ToFloat();
        item.CreateTimestamp = rows->Int(2);
        data.TandleTransactionDto.Items.push_back(std::move(item));
    }
    // Step returns false both after the last row and on a failure; only the error text tells them
    // apart. Without this check a broken read would pass for a short page.
    if (!rows->Error().empty()) return Internal(ctx, rows->Error());
    return Ok(ctx, data);
}

Reply HandleGetDiamondTransactionPage(RequestContext& ctx) {
    auto req = ReadPage(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    auto total = Count(ctx, "SELECT COUNT(*) FROM ledger WHERE user_id = ? AND currency = 'diamond'");
    if (!total) return Internal(ctx, total.error());
    auto page = EmptyPage<DiamondRecordData>(*req, *total);
    auto rows = ctx.db.Prepare(
        "SELECT id, reason, amount, balance_after, created_at FROM ledger WHERE user_id = ? AND currency = "
        "'diamond' ORDER BY id DESC LIMIT ? OFFSET ?");
    if (!rows) return Internal(ctx, rows.error());
    rows->BindAll(ctx.userId, req->PageSize, Offset(*req));
    while (rows->Step()) {
        auto amount = Decimal::Parse(rows->Text(2));
        auto after = Decimal::Parse(rows->Text(3));
        if (!amount || !after) return Internal(ctx, "unreadable ledger amount");
        // The ledger stores only the balance after a movement, so the one before is worked out: an
        // amount of -5 that left 95 started from 100.
        auto before = *after - *amount;
        if (!before) return Internal(ctx, before.error());
        DiamondRecordData item;
        item.TransactionID = static_cast<int>(rows->Int(0));
        item.UserId = static_cast<int>(ctx.userId);
        item.Title = MovementTitle(ctx, rows->Text(1), true);
        // The sign moves into the action and the amount is sent without it: -5 becomes
        // kDiamondsSpent with 5. An amount that is not negative counts as received.
        item.Action = amount->IsNegative() ? kDiamondsSpent : kDiamondsReceived;
        item.ChangeAmount = (amount->IsNegative() ? -*amount : *amount).ToFloat();
        item.ChangeFrontBalance = before->ToFloat();
        item.ChangeLastBalance = after->ToFloat();
        item.CreateTimeSpan = rows->Int(4);
        page.Items.push_back(std::move(item));
    }
    if (!rows->Error().empty()) return Internal(ctx, rows->Error());
    return Ok(ctx, page);
}

// Lists orders from the orders table and not ledger movements, so those that were never paid
// appear too. The mode condition stands in both queries and has to change in both together.
Reply HandleGetUserDiamondOrderByPage(RequestContext& ctx) {
    auto req = ReadPage(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    auto total = Count(ctx, "SELECT COUNT(*) FROM orders WHERE user_id = ? AND mode = 0");
    if (!total) return Internal(ctx, total.error());
    auto page = EmptyPage<UserDiamondOrderByData>(*req, *total);
    // An open order past its time is shown as the failed order it has become.
    auto rows = ctx.db.Prepare(
        "SELECT diamonds, created_at, money, amount, state, expires_at, currency FROM orders "
        "WHERE user_id = ? AND mode = 0 ORDER BY id DESC LIMIT ? OFFSET ?");
    if (!rows) return Internal(ctx, rows.error());
    rows->BindAll(ctx.userId, req->PageSize, Offset(*req));
    while (rows->Step()) {
        auto money = Decimal::Parse(rows->Text(2));
        auto amount = Decimal::Parse(rows->Text(3));
        if (!money || !amount) return Internal(ctx, "unreadable order amount");
        const std::string state = rows->Text(4);
        UserDiamondOrderByData item;
        item.DiamondAmount = static_cast<int>(rows->Int(0));
        item.CreateTimestamp = rows->Int(1);
        // An order carries two amounts: `money`, and `amount`, which is sent beside the symbol
        // taken from the order's `currency` column.
        item.OrderAmount = money->ToFloat();
        item.OrdeCurrencyAmount = amount->ToFloat();
        // A paid order stays paid whatever its expiry. An open one is pending only while
        // expires_at lies after now, so at exactly that millisecond it already shows as failed.
        // Any other state is failed as well. This affects the reply only; the stored state is not
        // changed.
        item.Status = state == "paid"                               ? kPurchasePaid
                      : state == "open" && rows->Int(5) > ctx.nowMs ? kPurchasePending
                                                                    : kPurchaseFailed;
        item.CurrencySymbol = rows->Text(6);
        page.Items.push_back(std::move(item));
    }
    if (!rows->Error().empty()) return Internal(ctx, rows->Error());
    return Ok(ctx, page);
}

}  // namespace ts::server
