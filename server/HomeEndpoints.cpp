// The home page's endpoints with figures from the store: the earning tasks with today's progress,
// the share report that pays the share task, and the recent passes of the ticker. Also the
// server's own pages, public links and the seeded demo players (server/Home.h).

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

#include "engine/Log.h"
#include "records/home.h"
#include "server/Credentials.h"
#include "server/Endpoint.h"
#include "server/Home.h"
#include "server/Html.h"
#include "server/Invitations.h"
#include "server/Ledger.h"

namespace ts::server {
namespace {

// HandleActivityCallback looks its task up by this code; when the economy lists no such task, a
// reported share is answered with 0 and leaves no record.
constexpr std::string_view kShareTask = "TandleChance_Share";
// CompletedToday treats this code apart: its completions are counted from the users table, not
// from task_completions.
constexpr std::string_view kInviteTask = "TandleChance_Invite_Bidding";
constexpr std::int64_t kDayMs = 86'400'000;
// The ticker shows the newest paid passes of the last week, at most this many in all pages.
constexpr std::int64_t kTickerWindowMs = 7 * kDayMs;
// This caps the offset as well as the count: with a page size of 100, page 10 is the last that can
// hold rows.
constexpr int kTickerMostPasses = 1000;

// The error's detail goes to the log, while the client gets just the general internal message.
Reply Internal(const RequestContext& ctx, const std::string& error) {
    Log::Error("home: " + error);
    return Failed(ctx, kInternal, Msg::Internal);
}

// Points into economy.tasks, so the result is valid as long as that list stays unchanged. An
// unknown code gives nullptr, which both callers check.
const TaskConfig* FindTask(const Economy& economy, std::string_view code) {
    for (const auto& task : economy.tasks) {
        if (task.code == code) return &task;
    }
    return nullptr;
}

// Today's completions of a task: the recorded shares, or the accounts the caller invited today.
Result<int> CompletedToday(RequestContext& ctx, const TaskConfig& task) {
    const bool invite = task.code == kInviteTask;
    auto stmt =
        invite ? ctx.db.Prepare(
                     "SELECT COUNT(*) FROM users "
                     "WHERE inviter_id = ? AND seeded = 0 AND created_at >= ? AND created_at < ?")
               : ctx.db.Prepare(
                     "SELECT COUNT(*) FROM task_completions WHERE user_id = ? AND task_code = ? AND day = ?");
    if (!stmt) return Fail(stmt.error());
    // The bound values must follow the question marks of the statement chosen above. The
    // invitation query takes a half-open range in milliseconds, so an account created exactly at
    // midnight counts for the new day and not for both; the other query compares the day's text.
    if (invite) {
        stmt->BindAll(ctx.userId, ctx.day * kDayMs, (ctx.day + 1) * kDayMs);
    } else {
        stmt->BindAll(ctx.userId, task.code, ctx.today);
    }
    // COUNT without GROUP BY yields one row even when nothing matches, so a missing row means that
    // the query failed.
    if (!stmt->Step()) return Fail(stmt->Error());
    return static_cast<int>(stmt->Int(0));
}

// Joins the configured task with the caller's count for today; both task endpoints build their
// answer here, so they show the same figures.
Result<TandleTaskDataBean> TaskBean(RequestContext& ctx, const TaskConfig& task) {
    auto done = CompletedToday(ctx, task);
    if (!done) return Fail(done.error());
    TandleTaskDataBean bean;
    bean.Name = task.name;
    bean.Num = task.reward;
    // Invitations are counted without a limit, so the figure is cut to the daily count: 7 accounts
    // invited with perDay 5 show as 5.
    bean.CompletedNum = std::min(*done, task.perDay);
    bean.TolalNum = task.perDay;
    // Widened to 64 bits before the multiplication, so a large reward times perDay does not
    // overflow an int on its way to float.
    bean.DayMaxCount = static_cast<float>(static_cast<std::int64_t>(task.reward) * task.perDay);
    bean.TakeCode = task.code;
    bean.ShareUrl = PublicLink(ctx, task.shareUrl);
    return bean;
}

}  // namespace

// The first and last two characters of an account with the middle hidden; whole UTF-8
// characters, so the text stays valid whatever was registered.
std::string MaskAccount(const std::string& account) {
    // Holds the byte offset at which each character starts. UTF-8 continuation bytes have the bit
    // form 10xxxxxx, which the mask 0xC0 tests, and are passed over.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < account.size(); ++i) {
        if ((static_cast<unsigned char>(account[i]) & 0xC0) != 0x80) starts.push_back(i);
    }
    // With four characters or fewer, the first two and last two would show the whole account, so
    // nothing of it is shown. Five are enough: "abcde" becomes "ab****de".
    if (starts.size() <= 4) return "****";
    return account.substr(0, starts[2]) + "****" + account.substr(starts[starts.size() - 2]);
}

// Formats milliseconds since the epoch as UTC, dropping the fraction of a second. For 86,461,000
// the seconds are 86,461: one whole day and 61 seconds, so the text is "1970-01-02 00:01:01".
std::string UtcTimeText(std::int64_t ms) {
    using namespace std::chrono;
    const sys_seconds at{seconds{ms / 1000}};
    const auto day = floor<days>(at);
    const year_month_day ymd{day};
    const hh_mm_ss time{at - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

// Puts the base in front of a link that starts with a single slash. A link starting with "//"
// already names a host and stays as it is, as do absolute links and empty text. The base should
// not end in a slash, or the result has two.
std::string PublicLink(std::string_view baseUrl, const std::string& link) {
    if (link.starts_with('/') && !link.starts_with("//")) return std::string(baseUrl) + link;
    return link;
}

std::string PublicLink(const RequestContext& ctx, const std::string& link) {
    return PublicLink(ctx.baseUrl, link);
}

// Gives nullopt when the economy has no page at this path, which leaves the answer to the caller.
// The placeholders are filled in a copy, so the configured text keeps them for the next request.
std::optional<HttpAnswer> PageAnswer(const Economy& economy, std::string_view path) {
    const PageConfig* page = economy.Page(path);
    if (!page) return std::nullopt;
    std::string body = page->html;
    auto fill = [&body](std::string_view field, const std::string& value) {
        const std::string text = EscapeHtml(value);
        // The search goes on behind the inserted text. Starting again at the same place would loop
        // forever if a value contained its own placeholder.
        for (auto at = body.find(field); at != std::string::npos; at = body.find(field, at)) {
            body.replace(at, field.size(), text);
            at += text.size();
        }
    };
    fill("{version}", economy.app.version);
    fill("{invite_ratio}", InvitePercentText(economy));
    return HtmlPage(page->title, body);
}

HttpAnswer HtmlPage(std::string_view titleText, std::string_view body) {
    // Escaped here because it goes into both the title element and the heading. The body is
    // inserted unchanged, so values placed in it must be escaped beforehand, as PageAnswer does.
    const std::string title = EscapeHtml(std::string(titleText));
    HttpAnswer answer;
    answer.contentType = "text/html;charset=utf-8";
    // The page is the operator's own text; it may style itself but never load or run anything.
    answer.headers =
        "Content-Security-Policy: default-src 'none'; style-src 'unsafe-inline'; img-src data:\r\n"
        "X-Content-Type-Options: nosniff\r\n";
    answer.body =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>" +
        title +
        " · Tilestack</title><style>body{font-family:sans-serif;margin:0;background:#f4f1ea;"
        "color:#2b2b2b}main{max-width:36em;margin:0 auto;padding:1.5em}h1{font-size:1.5em;"
        "color:#7a4b12}</style></head><body><main><h1>" +
        title + "</h1>" + std::string(body) + "</main></body></html>\n";
    return answer;
}

// Tallies, per level, the plays closed since `sinceMs`, as passed and as ended in total. Open
// plays and those of seeded players are left out, so demo passes do not raise the rates. A level
// without such plays has no entry in the map, which RateMeasured allows for.
Result<std::map<int, PlayTally>> CountEndedPlays(Database& db, std::int64_t sinceMs) {
    auto rows = db.Prepare(
        "SELECT q.level_num, SUM(CASE WHEN q.state = 'passed' THEN 1 ELSE 0 END), COUNT(*) "
        "FROM plays q JOIN users u ON u.id = q.user_id "
        "WHERE q.closed_at >= ? AND q.state <> 'open' AND u.seeded = 0 GROUP BY q.level_num");
    if (!rows) return Fail(rows.error());
    rows->BindAll(sinceMs);
    std::map<int, PlayTally> tally;
    while (rows->Step()) tally[static_cast<int>(rows->Int(0))] = PlayTally{rows->Int(1), rows->Int(2)};
    // Step returns false both at the end of the rows and on a failure; the error text tells the
    // two apart, so a partial tally is not returned as complete.
    if (!rows->Error().empty()) return Fail(rows->Error());
    return tally;
}

// A minPlays of 0 or less turns measuring off. Since it must be positive here, a measured level
// has at least one ended play, and ShownPassRate can divide by that number.
bool RateMeasured(int level, const std::map<int, PlayTally>& tally, int minPlays) {
    const auto it = tally.find(level);
    return minPlays > 0 && it != tally.end() && it->second.ended >= minPlays;
}

// Shows the counted rate once enough plays have ended and the given one until then. The rate is a
// fraction: 7 passed of 20 ended give 0.35. If the division fails, `before` is kept too.
Decimal ShownPassRate(int level, const Decimal& before, const std::map<int, PlayTally>& tally, int minPlays) {
    if (!RateMeasured(level, tally, minPlays)) return before;
    const PlayTally& counted = tally.at(level);
    auto rate = Decimal(counted.passed) / Decimal(counted.ended);
    return rate ? rate->Round(2) : before;
}

// Lists the tasks in the economy's order. One task whose count cannot be read fails the whole
// answer, so the client does not get a shortened list.
Reply HandleGetTandleTaskList(RequestContext& ctx) {
    std::vector<TandleTaskDataBean> list;
    for (const auto& task : ctx.economy.tasks) {
        auto bean = TaskBean(ctx, task);
        if (!bean) return Internal(ctx, bean.error());
        list.push_back(std::move(*bean));
    }
    return Ok(ctx, list);
}

Reply HandleGetTandleTaskData(RequestContext& ctx) {
    if (auto status = Require(ctx, {"code"}); !status) return Failed(kBadRequest, status.error());
    auto req = ReadRequest<TaskParamBean>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    const TaskConfig* task = FindTask(ctx.economy, req->code);
    // An unknown code in a well-formed request is refused, while a missing or unreadable field is
    // answered as a bad request above.
    if (!task) return Failed(ctx, kRefused, Msg::NotFound);
    auto bean = TaskBean(ctx, *task);
    if (!bean) return Internal(ctx, bean.error());
    return Ok(ctx, *bean);
}

// A reported share: recorded as one completion of the share task and paid its reward while
// today's completions are below the task's daily count. The answer is the number of diamonds
// paid (0 once the day's shares are used up, or when the task pays nothing).
Reply HandleActivityCallback(RequestContext& ctx) {
    const TaskConfig* task = FindTask(ctx.economy, kShareTask);
    if (!task) return Ok(ctx, 0);
    auto done = CompletedToday(ctx, *task);
    if (!done) return Internal(ctx, done.error());
    if (*done >= task->perDay) return Ok(ctx, 0);
    // Numbers the day's shares from 1: with 2 recorded, this one is 3. The number goes into the
    // completion row and into the booking reference, so it must be taken before the insert changes
    // the count.
    const int sequence = *done + 1;
    auto record = ctx.db.Prepare(
        "INSERT INTO task_completions (user_id, task_code, day, seq, reward, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    if (!record) return Internal(ctx, record.error());
    if (auto status =
            record->BindAll(ctx.userId, task->code, ctx.today, sequence, task->reward, ctx.nowMs).Run();
        !status) {
        return Internal(ctx, status.error());
    }
    // A task without a reward still gets its completion row, so it counts towards the daily limit,
    // but no booking is made.
    if (task->reward > 0) {
        // The reference joins the day and the sequence, so the third share of a day ends in ":3"
        // and differs from the other bookings of this task. Any outcome but Booked is reported as
        // an error instead of as a payment.
        auto booked = BookDiamonds(ctx.db, ctx.userId, task->reward, "task:" + task->code,
                                   ctx.today + ":" + std::to_string(sequence), ctx.nowMs);
        if (!booked) return Internal(ctx, booked.error());
        if (*booked != Booking::Booked)
            return Internal(ctx, "share " + std::to_string(sequence) + " paid before");
    }
    return Ok(ctx, task->reward);
}

// The passes of the last week that paid a reward, newest first and at most kTickerMostPasses of
// them, with the player's account masked: the home page's ticker and its pass notice list.
Reply HandleGetUserPassLevelRecordPageList(RequestContext& ctx) {
    auto req = ReadRequest<PageReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    // A page index of 0, as when the client sends none, means the first page. The bounds below
    // keep the offset at or under 99,999 * 100 and the page size above zero, which the division
    // for TotalPage needs.
    if (req->PageIndex == 0) req->PageIndex = 1;
    if (req->PageIndex < 1 || req->PageIndex > 100000 || req->PageSize < 1 || req->PageSize > 100) {
        return Failed(ctx, kBadRequest, Msg::BadPage);
    }
    const std::int64_t since = ctx.nowMs - kTickerWindowMs;
    // Counted no further than the ticker reaches, so a busy week costs no more than a quiet one.
    auto total = ctx.db.Prepare(
        "SELECT COUNT(*) FROM (SELECT 1 FROM passes WHERE created_at >= ? AND reward <> '0' LIMIT ?) recent");
    if (!total) return Internal(ctx, total.error());
    total->BindAll(since, kTickerMostPasses);
    if (!total->Step()) return Internal(ctx, total->Error());
    BasePageBean<UserPassLevelRecordItemBean> page;
    page.PageIndex = req->PageIndex;
    page.PageSize = req->PageSize;
    page.TotalCount = static_cast<int>(total->Int(0));
    // Rounds up: 45 passes at 20 a page give (45 + 19) / 20 = 3 pages, and no passes give 0.
    page.TotalPage = (page.TotalCount + req->PageSize - 1) / req->PageSize;
    // play_id breaks ties between passes of the same millisecond; without it their order could
    // change between requests and a row could appear on two pages or on none.
    auto rows = ctx.db.Prepare(
        "SELECT u.account, p.reward, p.created_at, p.level_num "
        "FROM passes p JOIN users u ON u.id = p.user_id WHERE p.created_at >= ? AND p.reward <> '0' "
        "ORDER BY p.created_at DESC, p.play_id DESC LIMIT ? OFFSET ?");
    if (!rows) return Internal(ctx, rows.error());
    const std::int64_t offset = static_cast<std::int64_t>(req->PageIndex - 1) * req->PageSize;
    // Cuts the page that crosses the ticker's end. At 30 a page, page 34 starts at 990 and gets 10
    // rows; page 35 starts at 1020, where the remainder of -20 becomes 0.
    const std::int64_t limit = std::clamp<std::int64_t>(kTickerMostPasses - offset, 0, req->PageSize);
    // Pages behind the end are answered with the totals and an empty list, without running the
    // second query.
    if (limit == 0) return Ok(ctx, page);
    rows->BindAll(since, limit, offset);
    while (rows->Step()) {
        auto reward = Decimal::Parse(rows->Text(1));
        // Rewards are stored as text. One that does not parse fails the whole page, so no row
        // appears with a made-up amount.
        if (!reward) return Internal(ctx, "unreadable pass reward: " + reward.error());
        const std::string level = std::to_string(rows->Int(3));
        UserPassLevelRecordItemBean item;
        item.Phone = MaskAccount(rows->Text(0));
        item.RewardAmount = reward->ToFloat();
        item.BeginTimeSpan = rows->Int(2);
        item.BeginTime = UtcTimeText(item.BeginTimeSpan);
        item.Content = ctx.chinese ? " 通过第 " + level + " 关，赢得 $" + reward->ToString()
                                   : " passed level " + level + " and won $" + reward->ToString();
        item.IsShow = 1;
        page.Items.push_back(std::move(item));
    }
    if (!rows->Error().empty()) return Internal(ctx, rows->Error());
    return Ok(ctx, page);
}

namespace {

// Turns a day number since the epoch into zero-padded text: day 0 is "1970-01-01". SeedPlayers
// uses it for the day column of plays and passes.
std::string IsoDayOf(std::int64_t day) {
    using namespace std::chrono;
    const year_month_day ymd{sys_days{days{day}}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

// One seeded pass of `level` at `atMs`, written as a real play and pass write it: the stake
// charged, then given back with the reward.
Status SeedPass(Database& db, std::int64_t userId, const LevelConfig& level, const Decimal& reward,
                const std::string& day, std::int64_t atMs) {
    auto play = db.Prepare(
        "INSERT INTO plays (user_id, level_num, day, stake, state, layout, created_at, closed_at) "
        "VALUES (?, ?, ?, ?, 'passed', '', ?, ?)");
    if (!play) return Fail(play.error());
    // The play is dated as opened 90 seconds before the pass that closes it.
    if (auto status =
            play->BindAll(userId, level.number, day, level.stake.ToString(), atMs - 90'000, atMs).Run();
        !status) {
        return status;
    }
    // Must be read before the next insert, since it refers to the latest inserted row. The pass
    // and the three bookings are tied to the play through this id.
    const std::int64_t playId = db.LastInsertId();
    const std::string reference = "play:" + std::to_string(playId);
    auto pass = db.Prepare(
        "INSERT INTO passes (play_id, user_id, level_num, day, reward, shown, created_at) "
        "VALUES (?, ?, ?, ?, ?, 1, ?)");
    if (!pass) return Fail(pass.error());
    if (auto status = pass->BindAll(playId, userId, level.number, day, reward.ToString(), atMs).Run();
        !status) {
        return status;
    }
    struct Movement {
        Decimal amount;
        const char* reason;
    };
    // The charge comes first, and the money a new seeded account starts with covers it. A stake of
    // 5 with a reward of 2 books -5, +5 and +2, so the balance ends 2 higher. The three share one
    // reference and differ by their reason.
    for (const Movement& movement : {Movement{-level.stake, "stake"}, Movement{level.stake, "stake_return"},
                                     Movement{reward, "reward"}}) {
        // A free level has no stake movements and a level without a reward has no reward movement;
        // amounts of zero are not booked.
        if (movement.amount.IsZero()) continue;
        auto booked = BookMoney(db, userId, movement.amount, movement.reason, reference, atMs);
        if (!booked) return Fail(booked.error());
        if (*booked != Booking::Booked) return Fail(std::string("seeded ") + movement.reason + " not booked");
    }
    return {};
}

}  // namespace

// Gives up to `count` demo players passes for the current UTC day and returns the number of passes
// added, not of players. Players who already have a pass today are skipped, so a repeated call on
// the same day adds nothing for them. All writes share one transaction, and each failure returns
// before its commit.
Result<int> SeedPlayers(Database& db, const Economy& economy, const std::map<int, Decimal>& rewards,
                        int count, std::int64_t nowMs) {
    count = std::clamp(count, 0, kMaxSeededPlayers);
    if (count == 0 || economy.levels.empty()) return 0;
    const std::int64_t dayNumber = nowMs / kDayMs;
    const std::string day = IsoDayOf(dayNumber);
    const std::int64_t dayStart = dayNumber * kDayMs;
    // Enough money for any stake: a pass gives its stake back.
    Decimal money;
    for (const auto& level : economy.levels) money = std::max(money, level.stake);
    // A copy, so the changed starting amounts apply to the seeded accounts alone and real
    // registrations keep the configured ones.
    Economy start = economy;
    start.startingDiamonds = 0;
    start.startingMoney = money;

    Transaction tx(db);
    if (!tx.Began()) return Fail("cannot begin a transaction to seed the demo players");
    int added = 0;
    for (int i = 0; i < count; ++i) {
        // Countries are handed out in turn: with three of them, players 0, 3 and 6 get the first.
        // Without a configured country the number falls back to area code 1.
        const CountryConfig* country =
            economy.countries.empty()
                ? nullptr
                : &economy.countries[static_cast<std::size_t>(i) % economy.countries.size()];
        // A phone number in the country's format, so that the ticker's masked names differ.
        char number[32];
        // The number follows from `i` and the country list alone, so a later call finds the same
        // accounts. Area code 1 and i = 0 give "1700900001", which the ticker shows as "17****01".
        // Reordering the countries leads to new accounts.
        std::snprintf(number, sizeof number, "%s700900%03d", country ? country->areaCode.c_str() : "1",
                      i + 1);
        const std::string account = number;
        auto find = db.Prepare("SELECT id, seeded FROM users WHERE account = ?");
        if (!find) return Fail(find.error());
        find->BindAll(account);
        std::int64_t userId = 0;
        if (find->Step()) {
            if (find->Int(1) == 0) continue;  // a real player registered this number first
            userId = find->Int(0);
        } else {
            if (!find->Error().empty()) return Fail(find->Error());
            // "!" is no password hash: nobody can log in as a seeded player.
            auto created = CreateAccount(db, start, account, "!", country ? country->code : "",
                                         country ? country->areaCode : "", nowMs);
            if (!created) return Fail("cannot seed " + account + ": " + created.error());
            userId = *created;
            // The mark keeps these players out of CountEndedPlays and of the inviters' counts, and
            // lets the next call tell them from real ones.
            auto mark = db.Prepare("UPDATE users SET seeded = 1 WHERE id = ?");
            if (!mark) return Fail(mark.error());
            if (auto status = mark->BindAll(userId).Run(); !status) return Fail(status.error());
        }
        auto passed = db.Prepare("SELECT 1 FROM passes WHERE user_id = ? AND day = ?");
        if (!passed) return Fail(passed.error());
        passed->BindAll(userId, day);
        if (passed->Step()) continue;
        if (!passed->Error().empty()) return Fail(passed->Error());
        // The day's first levels in card order, as a player unlocks them: two to four where there
        // are, so that each seeded player has a paid pass for the ticker.
        const std::int64_t most = std::min<std::int64_t>(4, static_cast<std::int64_t>(economy.levels.size()));
        // With four or more levels, `most` is 4 and the result is 2 + (7i + day) % 3. On day
        // 20,000, players 0, 1 and 2 get 4, 2 and 3 levels. With two levels the remainder is 0, so
        // both are passed; the result does not exceed the list's size.
        const int levels =
            most <= 1 ? 1 : static_cast<int>(2 + (static_cast<std::int64_t>(i) * 7 + dayNumber) % (most - 1));
        for (int j = 0; j < levels; ++j) {
            // Players lie 9 minutes apart and their passes 3, later players being newer. With a
            // count of 10, player 0 passing three levels does so 99, 96 and 93 minutes ago.
            const std::int64_t minutesAgo = static_cast<std::int64_t>(count - i) * 9 + (levels - j) * 3;
            // Shortly after midnight the computed time would fall on the day before and contradict
            // the day column, so it is moved to the day's start. Adding j keeps the passes in card
            // order there.
            const std::int64_t at = std::max(dayStart + j, nowMs - minutesAgo * 60'000);
            const LevelConfig& level = economy.levels[static_cast<std::size_t>(j)];
            // A level missing from `rewards` is seeded with a zero reward, for which SeedPass
            // books no reward movement.
            const auto reward = rewards.find(level.number);
            if (auto status = SeedPass(db, userId, level,
                                       reward == rewards.end() ? Decimal() : reward->second, day, at);
                !status)
                return Fail("cannot seed a pass of " + account + ": " + status.error());
            ++added;
        }
    }
    if (auto status = tx.Commit(); !status) return Fail(status.error());
    return added;
}

}  // namespace ts::server
