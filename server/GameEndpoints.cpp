// Level play: the day's levels, starting a play (the stake), prop uses, pass and failure reports,
// and the figures around them. Every play-bound request is checked to name the caller's open play.

#include <charconv>
#include <optional>
#include <string>

#include "engine/Log.h"
#include "levels/LevelGenerator.h"
#include "levels/PassCheck.h"
#include "records/GameLayout.h"
#include "records/game.h"
#include "records/game_play.h"
#include "records/home.h"
#include "records/wallet.h"
#include "server/Credentials.h"
#include "server/Endpoint.h"
#include "server/Home.h"
#include "server/Ledger.h"
#include "server/LevelTerms.h"
#include "server/Referrals.h"

namespace ts::server {
namespace {

// Runs a level from its card to its payout. Handlers parse the request into a typed record, check
// it against the configured levels and the database, and answer with a bean. They share the plays
// row: HandleStartGame opens it and books the stake, prop uses and pass reports name it by id, and
// HandlePassGame or HandleGameOver closes it. A pass adds a passes row, which unlocks the next
// card and feeds the lists and totals. Some refusals come after writes, so a handler must set
// reply.commit itself where a failed reply has to keep them.
constexpr std::int64_t kDayMs = 86'400'000;

// The detail goes to the log only; the player gets a general message, so SQL errors and stored
// values do not reach the client.
Reply Internal(const RequestContext& ctx, const std::string& error) {
    Log::Error("game: " + error);
    return Failed(ctx, kInternal, Msg::Internal);
}

// The Result and the bool inside it answer different questions: callers first test the Result for
// a database failure, then dereference it for whether the level was passed.
Result<bool> PassedToday(RequestContext& ctx, int levelNum) {
    auto stmt = ctx.db.Prepare("SELECT 1 FROM passes WHERE user_id = ? AND level_num = ? AND day = ?");
    if (!stmt) return Fail(stmt.error());
    stmt->BindAll(ctx.userId, levelNum, ctx.today);
    // Step returns false both when there is no row and when the query fails, so the error text has
    // to be looked at before false can mean not passed.
    const bool found = stmt->Step();
    if (!stmt->Error().empty()) return Fail(stmt->Error());
    return found;
}

Result<std::int64_t> CountPassesToday(RequestContext& ctx, int levelNum) {
    // Real players' passes only: seeded demo players are no figure.
    auto stmt = ctx.db.Prepare(
        "SELECT COUNT(*) FROM passes p JOIN users u ON u.id = p.user_id "
        "WHERE p.level_num = ? AND p.day = ? AND u.seeded = 0");
    if (!stmt) return Fail(stmt.error());
    stmt->BindAll(levelNum, ctx.today);
    // COUNT without GROUP BY gives one row even when nothing matches, so a Step without a row can
    // only be a failure here, unlike in PassedToday.
    if (!stmt->Step()) return Fail(stmt->Error());
    return stmt->Int(0);
}

// The caller's open play with this id: its level, or 0 when there is none.
Result<int> OpenPlayLevel(RequestContext& ctx, std::int64_t playId) {
    // The user id is part of the condition, so another player's play looks the same as one that
    // does not exist. Since 0 means no open play, no level may be numbered 0.
    auto stmt = ctx.db.Prepare("SELECT level_num FROM plays WHERE id = ? AND user_id = ? AND state = 'open'");
    if (!stmt) return Fail(stmt.error());
    stmt->BindAll(playId, ctx.userId);
    if (!stmt->Step()) {
        if (!stmt->Error().empty()) return Fail(stmt->Error());
        return 0;
    }
    return static_cast<int>(stmt->Int(0));
}

// The query does not look at the owner of the play, so call it only after OpenPlayLevel has tied
// the play to the caller.
Result<int> PropUses(RequestContext& ctx, std::int64_t playId, int type) {
    auto stmt = ctx.db.Prepare("SELECT COUNT(*) FROM prop_uses WHERE play_id = ? AND props_type = ?");
    if (!stmt) return Fail(stmt.error());
    stmt->BindAll(playId, type);
    if (!stmt->Step()) return Fail(stmt->Error());
    return static_cast<int>(stmt->Int(0));
}

// The version of the level generator (levels/LevelGenerator) whose layouts the plays record: a
// play keeps the inputs of its layout, not a copy. Raise it with every change of the generator's
// output, so a play started before is never checked against another layout (the stored layout
// hash guards the same).
// 1: the level seed alone; 2: the difficulty curve's layout seed and tuning.
constexpr int kLayoutGenerator = 2;

// A level's terms on a day, with the pass rates of `tally` measured.
Result<LevelTerms> TermsOn(RequestContext& ctx, const LevelConfig& level, std::int64_t day,
                           const std::map<int, PlayTally>& tally) {
    // HandleStartGame makes the same lookup itself, because it needs the day's layout and seed
    // besides the rating. A change to how terms are derived has to be made in both places, or the
    // reward on the card and the one stored with the play would differ.
    auto rated = ctx.server.LevelOfDay(level.number, day);
    if (!rated) return Fail("level " + std::to_string(level.number) + ": " + rated.error());
    return TermsOf(ctx.economy, level, (*rated)->rating, tally);
}

// Whether the level list shows the level unlocked: the first card always is, any other once the
// card before it is passed today.
Result<bool> LevelUnlocked(RequestContext& ctx, int levelNum) {
    // Walks the cards in configured order and keeps the one before the level asked for. With cards
    // 1, 2, 3 and levelNum 3, previous ends as 2, so the pass of level 2 decides. An unknown
    // number would run to the end and be judged by the last card, so callers check that the level
    // exists first.
    const LevelConfig* previous = nullptr;
    for (const auto& level : ctx.economy.levels) {
        if (level.number == levelNum) break;
        previous = &level;
    }
    if (!previous) return true;
    return PassedToday(ctx, previous->number);
}

// Play 42 gives "play:42". Ledger rows are booked under this text, and the record list in
// HandleGetUserPassLevelRecordByPage builds the same text in SQL to join them, so the format must
// change in both places and for stored rows too.
std::string PlayReference(std::int64_t playId) {
    return "play:" + std::to_string(playId);
}

Result<int> LevelNumOf(const RequestContext& ctx) {
    // Presence is tested apart from the parse, so a body without the member is refused by naming
    // it. StartGameReq then serves all three callers, as they need nothing but the level number.
    auto member = ctx.body.FindIgnoreCase("LevelNum");
    if (!member) return Fail(ctx.Text(Msg::Missing) + "LevelNum");
    auto req = ReadRequest<StartGameReq>(ctx);
    if (!req) return Fail(req.error());
    return req->LevelNum;
}

}  // namespace

Reply HandleGetDiamondBalance(RequestContext& ctx) {
    auto req = ReadRequest<DiamondBalanceReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    auto balances = ReadBalances(ctx.db, ctx.userId);
    if (!balances) return Internal(ctx, balances.error());
    // An unknown level number is no error here: the prop price falls back to that of the first
    // configured level, and to 0 when no levels are configured.
    const LevelConfig* level = ctx.economy.Level(req->LevelNum);
    if (!level && !ctx.economy.levels.empty()) level = &ctx.economy.levels.front();
    DiamondBalanceResultBean bean;
    bean.DiamondBalance = balances->diamonds;
    bean.TandleConsumeNum = level ? level->propPrice : 0;
    bean.ContactIM = PublicLink(ctx, ctx.economy.contactIM);
    bean.ContactTG = PublicLink(ctx, ctx.economy.contactTG);
    bean.ContactMG = PublicLink(ctx, ctx.economy.contactMG);
    bean.ContactMS = PublicLink(ctx, ctx.economy.contactMS);
    bean.CustomerServiceUrl = PublicLink(ctx, ctx.economy.customerServiceUrl);
    bean.Balance = balances->money;
    return Ok(ctx, bean);
}

Reply HandleGetGameLevel2(RequestContext& ctx) {
    // One tally is read for the whole list, so all cards are rated from the same plays.
    auto plays = ctx.server.RecentPlays(ctx.db, ctx.nowMs);
    if (!plays) return Internal(ctx, plays.error());
    GameLevel2Bean bean;
    // Starts true so the first card counts as open. It carries each card's result to the next one,
    // the same rule LevelUnlocked applies when a play is started.
    bool previousPassed = true;
    bean.levelNum = -1;
    for (const auto& level : ctx.economy.levels) {
        auto passed = PassedToday(ctx, level.number);
        if (!passed) return Internal(ctx, passed.error());
        GameLevelBean card;
        card.LevelNum = level.number;
        auto terms = TermsOn(ctx, level, ctx.day, *plays);
        if (!terms) return Internal(ctx, terms.error());
        card.RewardAmount = terms->reward.ToFloat();
        card.RequireAmount = terms->stake.ToFloat();
        // WhetherToPass tells whether the card before is passed, WhetherUnlock whether this one
        // is. With cards 1, 2, 3 and only 1 passed today, WhetherToPass is 1, 1, 0 and
        // WhetherUnlock is 1, 0, 0, and levelNum becomes 2.
        card.WhetherToPass = previousPassed ? 1 : 0;
        card.WhetherUnlock = *passed ? 1 : 0;
        card.ShowWinRate = terms->shownRate;
        card.LevelType = terms->type;
        if (!*passed && bean.levelNum == -1) bean.levelNum = level.number;
        previousPassed = *passed;
        bean.list.push_back(card);
    }
    // -1 is left over when no card was found unpassed, which is also the case with an empty level
    // list.
    bean.IsClearAllLevels = bean.levelNum == -1;
    auto bonus = ctx.db.Prepare("SELECT reward FROM passes WHERE user_id = ? AND day = ?");
    if (!bonus) return Internal(ctx, bonus.error());
    bonus->BindAll(ctx.userId, ctx.today);
    while (bonus->Step()) {
        auto reward = Decimal::Parse(bonus->Text(0));
        if (!reward) return Internal(ctx, reward.error());
        // Decimal addition returns a Result, so a sum that cannot be held ends in an error instead
        // of a wrong bonus.
        auto sum = bean.TodayBonus + *reward;
        if (!sum) return Internal(ctx, sum.error());
        bean.TodayBonus = *sum;
    }
    // Sent on each successful answer, not only when all levels are done; IsClearAllLevels is what
    // tells the two cases apart.
    bean.PromptMessage = ctx.economy.allDoneMessage;
    return Ok(ctx, bean);
}

Reply HandleGetDataByLevelNum(RequestContext& ctx) {
    auto levelNum = LevelNumOf(ctx);
    if (!levelNum) return Failed(kBadRequest, levelNum.error());
    const LevelConfig* level = ctx.economy.Level(*levelNum);
    if (!level) return Failed(ctx, kRefused, Msg::UnknownLevel);
    LevelInfoByLevelResult bean;
    bean.LevelNum = level->number;
    bean.CreateTime = ctx.today;
    bean.IsEnable = "1";
    auto plays = ctx.server.RecentPlays(ctx.db, ctx.nowMs);
    if (!plays) return Internal(ctx, plays.error());
    // Goes through the same TermsOn as the level list, so both derive the reward in the same way.
    auto terms = TermsOn(ctx, *level, ctx.day, *plays);
    if (!terms) return Internal(ctx, terms.error());
    bean.RewardAmount = terms->reward.ToFloat();
    return Ok(ctx, bean);
}

Reply HandleStartGame(RequestContext& ctx) {
    auto levelNum = LevelNumOf(ctx);
    if (!levelNum) return Failed(kBadRequest, levelNum.error());
    const LevelConfig* level = ctx.economy.Level(*levelNum);
    if (!level) return Failed(ctx, kRefused, Msg::UnknownLevel);
    // All refusals that need no write come first. The passed test precedes the unlock test, so a
    // level already passed answers kPassedToday even though it is unlocked as well.
    auto passed = PassedToday(ctx, level->number);
    if (!passed) return Internal(ctx, passed.error());
    if (*passed) return Failed(ctx, kPassedToday, Msg::PassedToday);
    auto unlocked = LevelUnlocked(ctx, level->number);
    if (!unlocked) return Internal(ctx, unlocked.error());
    if (!*unlocked) return Failed(ctx, kRefused, Msg::LevelLocked);

    auto rated = ctx.server.LevelOfDay(level->number, ctx.day);
    if (!rated) return Internal(ctx, "level " + std::to_string(level->number) + ": " + rated.error());
    // Refers into what rated points to, so rated must stay in scope while dayLevel is used. The
    // closure at the end outlives both and therefore captures its own copy of the layout.
    const GameServer::DayLevel& dayLevel = **rated;
    // The reward the card showed is the one a pass of this play pays, whatever the rates do later.
    const LevelTerms terms = TermsOf(ctx.economy, *level, dayLevel.rating, ctx.server.LastRecentPlays());

    // A new play ends the caller's earlier open play: only the latest one may be continued.
    auto abandon = ctx.db.Prepare(
        "UPDATE plays SET state = 'failed', closed_at = ? WHERE user_id = ? AND state = 'open'");
    // This has to run before the insert below, or it would close the new play along with the old
    // one. No ledger row is booked here, so the stake of the abandoned play is not given back.
    if (!abandon) return Internal(ctx, abandon.error());
    if (auto status = abandon->BindAll(ctx.nowMs, ctx.userId).Run(); !status)
        return Internal(ctx, status.error());

    // The layout column is left empty, which is how PlayLayout knows to make the layout again from
    // seed, generator and tuning. The seed is bound as decimal text because it is read back as an
    // unsigned 64-bit number, whose upper half a signed integer cannot hold.
    auto insert = ctx.db.Prepare(
        "INSERT INTO plays (user_id, level_num, day, stake, reward, state, layout, layout_seed, generator, "
        "layout_tuning, layout_hash, created_at) VALUES (?, ?, ?, ?, ?, 'open', '', ?, ?, ?, ?, ?)");
    if (!insert) return Internal(ctx, insert.error());
    if (auto status = insert
                          ->BindAll(ctx.userId, level->number, ctx.today, level->stake.ToString(),
                                    terms.reward.ToString(), std::to_string(dayLevel.layoutSeed),
                                    kLayoutGenerator, dayLevel.tuning, dayLevel.hash, ctx.nowMs)
                          .Run();
        !status) {
        return Internal(ctx, status.error());
    }
    // Read at once, since a later insert, such as a ledger row, would replace the value.
    const std::int64_t playId = ctx.db.LastInsertId();
    if (!level->stake.IsZero()) {
        // The booking needs the play id for its reference, so it comes after the insert.
        auto booked = BookMoney(ctx.db, ctx.userId, -level->stake, "stake", PlayReference(playId), ctx.nowMs);
        if (!booked) return Internal(ctx, booked.error());
        // By now the new play is written and the earlier one closed. This reply leaves commit
        // alone, since neither change may stay when the stake is not covered.
        if (*booked == Booking::Insufficient) return Failed(ctx, kStakeNotCovered, Msg::StakeNotCovered);
        const std::string reference = PlayReference(playId);
        if (auto paid = BookCommissions(ctx.db, ctx.economy.team,
                                        {ctx.userId, "stake", reference, level->stake}, ctx.nowMs);
            !paid) {
            return Internal(ctx, paid.error());
        }
    }
    Reply reply = OkEmpty(ctx);
    // The layout's JSON (tens of KB) is made after the commit, outside the writer's turn.
    reply.buildData = [layout = dayLevel.layout, playId]() mutable {
        // The client gets the play's id as OrderId and names the play by it in later requests. The
        // lambda is mutable because it writes into its captured copy; the day's layout, which
        // other plays use too, stays unchanged.
        layout.OrderId = static_cast<int32_t>(playId);
        return JsonHelper::ToJson(ToRecord(layout));
    };
    return reply;
}

// Outcomes of the purchase travel in StatusCode inside a successful reply: 0 used, 1 no uses left,
// 2 no open play of the caller, 3 unknown type, 4 diamonds not booked. Failed replies are kept for
// bad requests and internal errors.
Reply HandleTandleConsumableProps(RequestContext& ctx) {
    if (auto status = Require(ctx, {"GameRecordId", "Type"}); !status)
        return Failed(kBadRequest, status.error());
    auto req = ReadRequest<ConsumablePropsReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    ConsumbalePropsRsultBean bean;
    // Type is used below as an index into propUses, so this range check has to stay ahead of it
    // and move together with the size of that table.
    if (req->Type < 1 || req->Type > 4) {
        bean.StatusCode = 3;
        return Ok(ctx, bean);
    }
    auto levelNum = OpenPlayLevel(ctx, req->GameRecordId);
    if (!levelNum) return Internal(ctx, levelNum.error());
    if (*levelNum == 0) {
        bean.StatusCode = 2;
        return Ok(ctx, bean);
    }
    const LevelConfig* level = ctx.economy.Level(*levelNum);
    const int allowed = ctx.economy.propUses[req->Type];
    auto used = PropUses(ctx, req->GameRecordId, req->Type);
    if (!used) return Internal(ctx, used.error());
    if (*used >= allowed) {
        bean.StatusCode = 1;
        return Ok(ctx, bean);
    }
    // A play can stay open after its level has left the configuration; the prop then costs 0, and
    // neither diamonds nor commissions are booked.
    const std::int64_t price = level ? level->propPrice : 0;
    if (price > 0) {
        // The number of the use makes the reference distinct for each purchase: the second prop of
        // type 3 in play 42 is "play:42:3:2".
        const std::string reference = PlayReference(req->GameRecordId) + ":" + std::to_string(req->Type) +
                                      ":" + std::to_string(*used + 1);
        auto booked = BookDiamonds(ctx.db, ctx.userId, -price, "prop", reference, ctx.nowMs);
        if (!booked) return Internal(ctx, booked.error());
        if (*booked != Booking::Booked) {
            bean.StatusCode = 4;
            bean.RemainNum = allowed - *used;
            return Ok(ctx, bean);
        }
        // The price is in diamonds, while a stake's commission is worked out from money, so the
        // price is converted before it is handed on.
        auto worth = DiamondsWorth(ctx.economy.team, price);
        if (!worth) return Internal(ctx, worth.error());
        if (auto paid =
                BookCommissions(ctx.db, ctx.economy.team, {ctx.userId, "prop", reference, *worth}, ctx.nowMs);
            !paid) {
            return Internal(ctx, paid.error());
        }
    }
    // PropUses counts these rows, so this insert is what uses up the allowance. It follows the
    // charge, so a prop that could not be paid for leaves no row.
    auto insert =
        ctx.db.Prepare("INSERT INTO prop_uses (play_id, props_type, price, created_at) VALUES (?, ?, ?, ?)");
    if (!insert) return Internal(ctx, insert.error());
    if (auto status =
            insert->BindAll(static_cast<std::int64_t>(req->GameRecordId), req->Type, price, ctx.nowMs).Run();
        !status) {
        return Internal(ctx, status.error());
    }
    if (req->Type == static_cast<int>(PropsType::Revive)) {
        auto revive = ctx.db.Prepare("UPDATE plays SET revives = revives + 1 WHERE id = ?");
        if (!revive) return Internal(ctx, revive.error());
        if (auto status = revive->BindAll(static_cast<std::int64_t>(req->GameRecordId)).Run(); !status) {
            return Internal(ctx, status.error());
        }
    }
    bean.StatusCode = 0;
    // The 1 is the use just recorded, which used does not yet include: with 3 allowed and 1 used
    // before, 1 remains.
    bean.RemainNum = allowed - *used - 1;
    return Ok(ctx, bean);
}

// The answer to a refused pass report, the `attempt`-th of its play.
Reply RefusedReport(const RequestContext& ctx, std::int64_t attempt) {
    // With 3 attempts allowed, attempt 1 reports 2 tries left and attempt 3 reports the play over.
    // Repeated reports come here with their stored attempt number, so they get the same answer
    // while the setting is unchanged.
    const std::int64_t left = ctx.settings.passAttempts - attempt;
    return left > 0 ? Failed(ctx, kRefused, Msg::PassRejectedTriesLeft, left)
                    : Failed(ctx, kRefused, Msg::PassRejectedPlayOver);
}

// The layout a play was handed, made again from the inputs it keeps and checked against the hash
// of what was sent; nothing when it cannot be made again (another generator version). Plays
// started before the inputs were kept carry a copy.
Result<std::optional<GameLevelDataBean>> PlayLayout(std::int64_t playId, int levelNum, const Statement& row) {
    // Columns are read by position from the SELECT in HandlePassGame: 2 layout, 3 day, 4 seed, 5
    // generator, 6 hash, 8 tuning. Reordering that query means changing these numbers as well.
    if (!row.Text(2).empty()) {
        auto copy = JsonHelper::FromJson<GameLevelDataBean>(row.Text(2));
        if (!copy) return Fail("stored layout of play " + std::to_string(playId) + ": " + copy.error());
        return std::optional<GameLevelDataBean>(std::move(*copy));
    }
    const auto generator = static_cast<int>(row.Int(5));
    // Only version 1 and the current one can be made again. If the constant is raised to 3, open
    // plays of version 2 end up here and their passes are refused as uncheckable, unless 2 is
    // added to this test.
    if (generator != 1 && generator != kLayoutGenerator) return std::optional<GameLevelDataBean>();
    const auto day = levels::ParseDay(row.Text(3));
    std::uint64_t seed = 0;
    const std::string seedText = row.Text(4);
    // from_chars stops at the first character that is not a digit, so the end pointer is compared
    // too: "12x" would otherwise be taken as 12. Empty text and numbers beyond 64 bits are
    // reported through ec.
    const auto [end, ec] = std::from_chars(seedText.data(), seedText.data() + seedText.size(), seed);
    if (!day || ec != std::errc() || end != seedText.data() + seedText.size())
        return Fail("play " + std::to_string(playId) + " has unreadable layout inputs");
    auto layout = GameServer::PlayLayout(levelNum, *day, generator, seed, static_cast<int>(row.Int(8)));
    if (!layout) return Fail(layout.error());
    // The hash is compared before OrderId is set, because the stored one was taken from the day's
    // layout and not from a copy carrying a play's id.
    if (GameServer::LayoutHash(*layout) != row.Text(6)) return std::optional<GameLevelDataBean>();
    layout->OrderId = static_cast<int32_t>(playId);
    return std::optional<GameLevelDataBean>(ToRecord(*layout));
}

// Looks for an earlier identical report, loads the open play, makes its layout again and checks
// the reported clearing order against it. A refused order is recorded as a try; an accepted one
// closes the play, adds the pass, books the money and describes the next level.
Reply HandlePassGame(RequestContext& ctx) {
    if (auto status = Require(ctx, {"OrderId", "PassLevelData"}); !status)
        return Failed(kBadRequest, status.error());
    auto req = ReadRequest<PassGameReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    // Bounds the work of hashing and checking. It returns before anything is recorded, so an
    // oversized report does not use up a try.
    if (req->PassLevelData.size() > 4096) return Failed(ctx, kRefused, Msg::PassRejected);
    const std::int64_t playId = req->OrderId;

    // The same report again gets the answer it had and is not counted again.
    std::string reportText;
    // The comma after each number keeps different reports apart: 1, 23 gives "1,23," and 12, 3
    // gives "12,3,", where plain digits would both read 123.
    for (int picture : req->PassLevelData) reportText += std::to_string(picture) + ",";
    const std::string reportHash = HashSecret(reportText);
    // Must come before the search for an open play: the last refused report closes the play, and
    // sending it again would otherwise answer that no play is open. The join to plays keeps the
    // answer to the play's owner.
    auto seen = ctx.db.Prepare(
        "SELECT r.attempt FROM pass_reports r JOIN plays p ON p.id = r.play_id WHERE r.play_id = ? AND "
        "p.user_id = ? AND r.report_hash = ?");
    if (!seen) return Internal(ctx, seen.error());
    seen->BindAll(playId, ctx.userId, reportHash);
    if (seen->Step()) return RefusedReport(ctx, seen->Int(0));

    // PlayLayout reads this row by column number as well, so add new columns at the end.
    auto play = ctx.db.Prepare(
        "SELECT level_num, stake, layout, day, layout_seed, generator, layout_hash, pass_attempts, "
        "layout_tuning, reward FROM plays "
        "WHERE id = ? AND user_id = ? AND state = 'open'");
    if (!play) return Internal(ctx, play.error());
    play->BindAll(playId, ctx.userId);
    if (!play->Step()) return Failed(ctx, kRefused, Msg::NoOpenPlay);
    const int levelNum = static_cast<int>(play->Int(0));
    auto stake = Decimal::Parse(play->Text(1));
    if (!stake) return Internal(ctx, "stored play " + std::to_string(playId) + " has an unreadable stake");
    const std::int64_t attempts = play->Int(7);
    // Plays started before they kept their reward pay the level's configured one.
    std::optional<Decimal> promised;
    if (!play->IsNull(9)) {
        auto parsed = Decimal::Parse(play->Text(9));
        if (!parsed)
            return Internal(ctx, "stored play " + std::to_string(playId) + " has an unreadable reward");
        promised = *parsed;
    }
    auto layoutBean = PlayLayout(playId, levelNum, *play);
    if (!layoutBean) return Internal(ctx, layoutBean.error());
    if (!*layoutBean) {
        Log::Error("play " + std::to_string(playId) + " cannot be checked: its layout cannot be made again");
        return Failed(ctx, kRefused, Msg::PlayUncheckable);
    }
    const LevelConfig* level = ctx.economy.Level(levelNum);
    // Needed even when the play keeps its own reward: a level that is no longer configured is
    // refused here, before anything is written.
    if (!level) return Failed(ctx, kRefused, Msg::UnknownLevel);
    const Decimal reward = promised ? *promised : level->reward;

    levels::PropsUsed props;
    // DISTINCT, because the check only asks which kinds of prop were used in the play, not how
    // often.
    auto uses = ctx.db.Prepare("SELECT DISTINCT props_type FROM prop_uses WHERE play_id = ?");
    if (!uses) return Internal(ctx, uses.error());
    uses->BindAll(static_cast<std::int64_t>(req->OrderId));
    while (uses->Step()) {
        switch (static_cast<PropsType>(uses->Int(0))) {
            case PropsType::MoveOut:
                props.moveOut = true;
                break;
            case PropsType::Revoke:
                props.undo = true;
                break;
            case PropsType::Upset:
                props.shuffle = true;
                break;
            case PropsType::Revive:
                props.revive = true;
                break;
        }
    }
    const std::vector<int32_t> cleared(req->PassLevelData.begin(), req->PassLevelData.end());
    const auto check = levels::CheckPass(ToLayout(**layoutBean), cleared, props);
    // Only these two verdicts refuse a pass. Any other verdict goes on to the payout, so a new
    // refusing verdict has to be added to this condition.
    if (check.verdict == levels::PassVerdict::WrongTriples ||
        check.verdict == levels::PassVerdict::ImpossibleOrder) {
        Log::Info("pass of play " + std::to_string(playId) + " refused: " + check.message);
        // Each refused report is one of the play's few tries; the last one closes it as failed.
        const std::int64_t attempt = attempts + 1;
        auto remember =
            ctx.db.Prepare("INSERT INTO pass_reports (play_id, report_hash, attempt) VALUES (?, ?, ?)");
        if (!remember) return Internal(ctx, remember.error());
        if (auto status = remember->BindAll(playId, reportHash, attempt).Run(); !status)
            return Internal(ctx, status.error());
        auto count = ctx.db.Prepare("UPDATE plays SET pass_attempts = ? WHERE id = ?");
        if (!count) return Internal(ctx, count.error());
        if (auto status = count->BindAll(attempt, playId).Run(); !status)
            return Internal(ctx, status.error());
        // The attempt just stored counts: with 3 allowed, the play closes on the third refused
        // report, in the same transaction that records it.
        if (attempt >= ctx.settings.passAttempts) {
            auto close = ctx.db.Prepare("UPDATE plays SET state = 'failed', closed_at = ? WHERE id = ?");
            if (!close) return Internal(ctx, close.error());
            if (auto status = close->BindAll(ctx.nowMs, playId).Run(); !status)
                return Internal(ctx, status.error());
        }
        Reply reply = RefusedReport(ctx, attempt);
        // A failed reply that must still be saved. Without this the try, its hash and the closing
        // of the play would not be kept, and refused reports could be repeated without limit.
        reply.commit = true;
        return reply;
    }

    auto close =
        ctx.db.Prepare("UPDATE plays SET state = 'passed', closed_at = ? WHERE id = ? AND state = 'open'");
    if (!close) return Internal(ctx, close.error());
    if (auto status = close->BindAll(ctx.nowMs, static_cast<std::int64_t>(req->OrderId)).Run(); !status) {
        return Internal(ctx, status.error());
    }
    // The update matches only an open play, so exactly one changed row means this request closed
    // it and may pay. Changes has to be read before another statement runs.
    if (ctx.db.Changes() != 1) return Failed(ctx, kRefused, Msg::NoOpenPlay);
    auto record = ctx.db.Prepare(
        "INSERT INTO passes (play_id, user_id, level_num, day, reward, created_at) VALUES (?, ?, ?, ?, ?, "
        "?)");
    // The pass is recorded before any money is booked, and an insert that fails is answered as a
    // play that is not open.
    if (!record) return Internal(ctx, record.error());
    if (auto status = record
                          ->BindAll(static_cast<std::int64_t>(req->OrderId), ctx.userId, levelNum, ctx.today,
                                    reward.ToString(), ctx.nowMs)
                          .Run();
        !status) {
        return Failed(ctx, kRefused, Msg::NoOpenPlay);
    }
    // A pass gives the stake back and pays the reward: two ledger rows in this transaction.
    if (!stake->IsZero()) {
        // Stake, its return and the reward share one reference and differ by reason. A stake of 5
        // and a reward of 2 give -5 at the start, then +5 and +2, so the player ends 2 ahead.
        auto booked = BookMoney(ctx.db, ctx.userId, *stake, "stake_return", PlayReference(playId), ctx.nowMs);
        if (!booked) return Internal(ctx, booked.error());
        if (*booked != Booking::Booked) return Failed(ctx, kRefused, Msg::NoOpenPlay);
    }
    if (!reward.IsZero()) {
        auto booked = BookMoney(ctx.db, ctx.userId, reward, "reward", PlayReference(playId), ctx.nowMs);
        if (!booked) return Internal(ctx, booked.error());
        if (*booked != Booking::Booked) return Failed(ctx, kRefused, Msg::NoOpenPlay);
    }
    // Read after both bookings, so the balance sent already includes them.
    auto balances = ReadBalances(ctx.db, ctx.userId);
    if (!balances) return Internal(ctx, balances.error());

    PassGameResultBean bean;
    bean.RewardAmount = reward;
    bean.RequireAmount = *stake;
    bean.Balance = balances->money;
    // The next level still open today, after this one in card order.
    const LevelConfig* next = ctx.economy.NextLevel(levelNum);
    // Skips later cards already passed today; cards before this one are not looked at. If none is
    // left, next becomes null and the Next fields keep their defaults.
    while (next) {
        auto done = PassedToday(ctx, next->number);
        if (!done) return Internal(ctx, done.error());
        if (!*done) break;
        next = ctx.economy.NextLevel(next->number);
    }
    if (next) {
        const auto tally = ctx.server.LastRecentPlays();
        auto terms = TermsOn(ctx, *next, ctx.day, tally);
        if (!terms) return Internal(ctx, terms.error());
        bean.NextLevelNum = next->number;
        bean.NextRewardAmount = terms->reward.ToFloat();
        bean.NextRequireAmount = next->stake.ToFloat();
        // The count leaves out seeded players. NextPassBonus is the reward now on offer times this
        // count, not a sum of ledger rows: 1.5 and 4 passes give 6.
        auto count = CountPassesToday(ctx, next->number);
        if (!count) return Internal(ctx, count.error());
        bean.NextPassNum = static_cast<int>(*count);
        // What the passes counted above were paid together (the tips dialog's "rewards paid").
        auto paid = terms->reward * Decimal(*count);
        if (!paid) return Internal(ctx, paid.error());
        bean.NextPassBonus = *paid;
        bean.NextShowWinRate = terms->shownRate;
    }
    return Ok(ctx, bean);
}

Reply HandleGameOver(RequestContext& ctx) {
    if (auto status = Require(ctx, {"OrderId"}); !status) return Failed(kBadRequest, status.error());
    auto req = ReadRequest<GameOverReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    // Check and change are one statement, so there is no gap between finding the play open and
    // closing it. No money is booked, and the stake taken at the start is not returned.
    auto close = ctx.db.Prepare(
        "UPDATE plays SET state = 'failed', closed_at = ? WHERE id = ? AND user_id = ? AND state = 'open'");
    if (!close) return Internal(ctx, close.error());
    if (auto status = close->BindAll(ctx.nowMs, static_cast<std::int64_t>(req->OrderId), ctx.userId).Run();
        !status) {
        return Internal(ctx, status.error());
    }
    // No changed row covers an unknown id, another player's play and one already closed, so a
    // second report of the same loss is refused.
    if (ctx.db.Changes() != 1) return Failed(ctx, kRefused, Msg::NoOpenPlay);
    return OkEmpty(ctx);
}

// Only reads: it gathers the figures for a lost level and leaves the play as it is. Closing the
// play is the work of HandleGameOver.
Reply HandleGameDie(RequestContext& ctx) {
    auto levelNum = LevelNumOf(ctx);
    if (!levelNum) return Failed(kBadRequest, levelNum.error());
    const LevelConfig* level = ctx.economy.Level(*levelNum);
    if (!level) return Failed(ctx, kRefused, Msg::UnknownLevel);
    auto count = CountPassesToday(ctx, level->number);
    if (!count) return Internal(ctx, count.error());
    GameOverInfoResp bean;
    bean.HowManyPeopleCustoms = ctx.chinese ? "今日已有 " + std::to_string(*count) + " 人通过本关"
                                            : std::to_string(*count) + " players passed this level today";
    // The place the next player to pass would take: after 4 passes today it is 5, and with none it
    // is 1.
    bean.HighestRanking = static_cast<int>(*count) + 1;
    bean.RequireAmount = level->stake;
    return Ok(ctx, bean);
}

Reply HandleUpdateById(RequestContext& ctx) {
    if (auto status = Require(ctx, {"UserGameRecordId"}); !status) return Failed(kBadRequest, status.error());
    auto req = ReadRequest<UserPassRecordIdBean>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    // UserGameRecordId is a play id, the same value the record list sends out under that name. The
    // user id in the condition limits the change to the caller's own passes.
    auto update = ctx.db.Prepare("UPDATE passes SET shown = ? WHERE play_id = ? AND user_id = ?");
    if (!update) return Internal(ctx, update.error());
    if (auto status =
            update->BindAll(req->IsShow ? 1 : 0, static_cast<std::int64_t>(req->UserGameRecordId), ctx.userId)
                .Run();
        !status) {
        return Internal(ctx, status.error());
    }
    if (ctx.db.Changes() != 1) return Failed(ctx, kRefused, Msg::NotFound);
    return Ok(ctx, true);
}

Reply HandleGetUserToBeWithdrawnCount(RequestContext& ctx) {
    // The reward column holds Decimal text, so the test for a free level compares text and relies
    // on zero being stored as exactly 0.
    auto stmt =
        ctx.db.Prepare("SELECT COUNT(*) FROM passes WHERE user_id = ? AND withdrawn = 0 AND reward != '0'");
    if (!stmt) return Internal(ctx, stmt.error());
    stmt->BindAll(ctx.userId);
    if (!stmt->Step()) return Internal(ctx, stmt->Error());
    return Ok(ctx, static_cast<int>(stmt->Int(0)));
}

// The rewards really paid for passed levels: the player's ledger rows of pass rewards, all of
// them and those booked today (UTC). One row per distinct amount, so the work is the same for a
// player of a thousand passes as of ten; the sums are exact decimals.
Reply HandleGetTandlePassRewardsHeadData(RequestContext& ctx) {
    PassRewardHeadResp bean;
    auto rows = ctx.db.Prepare(
        "SELECT amount, COUNT(*), SUM(CASE WHEN created_at >= ? THEN 1 ELSE 0 END) FROM ledger "
        "WHERE user_id = ? AND reason = 'reward' GROUP BY amount");
    if (!rows) return Internal(ctx, rows.error());
    // The day number times the length of a day is midnight UTC in milliseconds: day 20000 starts
    // at 1728000000000. Rows from that moment on count as today's.
    rows->BindAll(ctx.day * kDayMs, ctx.userId);
    while (rows->Step()) {
        auto amount = Decimal::Parse(rows->Text(0));
        if (!amount) return Internal(ctx, "unreadable reward in the ledger: " + amount.error());
        // An amount of 2.5 booked 3 times, once today, adds 7.5 to the total and 2.5 to today's.
        // Both products are checked, as Decimal reports a result it cannot hold.
        auto all = *amount * Decimal(rows->Int(1));
        auto today = *amount * Decimal(rows->Int(2));
        if (!all || !today) return Internal(ctx, "pass rewards out of range");
        auto total = bean.TotalReward + *all;
        auto todayTotal = bean.TodayReward + *today;
        if (!total || !todayTotal) return Internal(ctx, "pass rewards out of range");
        bean.TotalReward = *total;
        bean.TodayReward = *todayTotal;
    }
    // The loop also ends when a read fails, and without this test a total cut short would be sent
    // as complete.
    if (!rows->Error().empty()) return Internal(ctx, rows->Error());
    return Ok(ctx, bean);
}

Reply HandleGetUserPassLevelRecordByPage(RequestContext& ctx) {
    auto req = ReadRequest<PageReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    // Page 0 is accepted as the first page; negative numbers are refused by the next check.
    if (req->PageIndex == 0) req->PageIndex = 1;
    if (req->PageIndex < 1 || req->PageIndex > 100000 || req->PageSize < 1 || req->PageSize > 100) {
        return Failed(ctx, kBadRequest, Msg::BadPage);
    }
    auto total = ctx.db.Prepare("SELECT COUNT(*) FROM passes WHERE user_id = ?");
    if (!total) return Internal(ctx, total.error());
    total->BindAll(ctx.userId);
    if (!total->Step()) return Internal(ctx, total->Error());
    BasePageBean<PassLevelRecordResp> page;
    page.PageIndex = req->PageIndex;
    page.PageSize = req->PageSize;
    page.TotalCount = static_cast<int>(total->Int(0));
    // Rounds up: 41 records at 20 a page give (41 + 19) / 20 = 3 pages, and no records give 0. The
    // division relies on the page size having been checked to be at least 1.
    page.TotalPage = (page.TotalCount + req->PageSize - 1) / req->PageSize;
    // The reward shown is the one the ledger booked for the play (none for a free level).
    auto rows = ctx.db.Prepare(
        "SELECT p.play_id, p.level_num, p.created_at, COALESCE(l.amount, 0), g.stake, p.withdrawn FROM "
        "passes p "
        "JOIN plays g ON g.id = p.play_id "
        "LEFT JOIN ledger l ON l.user_id = p.user_id AND l.reason = 'reward' AND l.reference = 'play:' || "
        "p.play_id "
        "WHERE p.user_id = ? ORDER BY p.created_at DESC, p.play_id DESC LIMIT ? OFFSET ?");
    if (!rows) return Internal(ctx, rows.error());
    // Page 3 at 20 a page skips 40 rows; the product is taken in 64 bits. Sorting by play id after
    // the time fixes the order of passes made in the same millisecond, so a row does not move
    // between pages.
    rows->BindAll(ctx.userId, req->PageSize, static_cast<std::int64_t>(req->PageIndex - 1) * req->PageSize);
    while (rows->Step()) {
        PassLevelRecordResp item;
        item.UserGameRecordId = static_cast<int>(rows->Int(0));
        item.LevelNum = static_cast<int>(rows->Int(1));
        item.EndTimestamp = rows->Int(2);
        // A pass with no reward row still appears, because the ledger is joined with LEFT JOIN and
        // COALESCE turns the missing amount into 0.
        auto reward = Decimal::Parse(rows->Text(3));
        auto stake = Decimal::Parse(rows->Text(4));
        if (!reward || !stake) return Internal(ctx, "unreadable pass record");
        item.RewardAmount = *reward;
        item.RequireAmount = *stake;
        item.WithdrawStatus = static_cast<int>(rows->Int(5));
        page.Items.push_back(std::move(item));
    }
    // As with the totals, a failed read ends the loop like the last row does, so the error is
    // checked before a short page can go out.
    if (!rows->Error().empty()) return Internal(ctx, rows->Error());
    return Ok(ctx, page);
}

}  // namespace ts::server
