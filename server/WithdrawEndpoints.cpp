// Withdrawal, coin and transfer-record endpoints: the payout kinds, banks and stored accounts of
// the user's country, the fee quotes, the withdrawals themselves (bank and coin) and their
// cancelling, the coins with their chains, the deposit addresses, and the paged records of
// withdrawals, top-ups and deposits. The store side of withdrawals and deposits is in
// server/Withdrawals.*; the addresses in server/CoinAddresses.*.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <limits>
#include <optional>
#include <variant>

#include "engine/Log.h"
#include "records/wallet.h"
#include "server/CoinAddresses.h"
#include "server/Endpoint.h"
#include "server/Ledger.h"
#include "server/Withdrawals.h"

namespace ts::server {
namespace {

// Decimals of a money amount. Requested amounts with more are refused, while computed fees and
// converted amounts are cut down to this many.
constexpr int kMoneyDecimals = 2;
constexpr std::size_t kMaxNameBytes = 128;  // 64 characters of two bytes, or fewer longer ones

// The detail goes to the log and the client gets just the general text, so database messages do
// not show up in a reply.
Reply Internal(const RequestContext& ctx, const std::string& error) {
    Log::Error("withdraw: " + error);
    return Failed(ctx, kInternal, Msg::Internal);
}

// Like Failed with kRefused, but with a value set into the text, such as the limit that was
// missed. The reply carries no data.
Reply Refused(const RequestContext& ctx, Msg msg, std::string_view value) {
    return Reply{kRefused, ctx.Text(msg, value), {}, false, {}};
}

// "$12.50": US dollars with their cents.
std::string Usd(const Decimal& amount) {
    // Adding 0.00 brings the cents into the text, so that 12.5 reads "$12.50". Should the sum
    // fail, the amount is printed as it is, without the padding.
    static const Decimal kCents = *Decimal::Parse("0.00");
    auto cents = amount.Truncate(2) + kCents;
    return "$" + (cents ? *cents : amount).ToString();
}

// Cuts the milliseconds to whole seconds, then splits them into the day and the rest within it.
// For example 86461999 gives 86461 s, which is one day and 61 s: "1970-01-02 00:01:01".
std::string UtcText(std::int64_t ms) {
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

std::string Upper(std::string_view text) {
    std::string out(text);
    // The parameter is unsigned char because std::toupper is undefined for negative values, which
    // a plain char above 0x7f can have.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text that is empty or all blanks has no first character to keep; without this return, substr
    // would get npos as its start and throw.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// A completed address of the server's own (paths become absolute) for the client.
std::string Completed(const RequestContext& ctx, const std::string& link) {
    // Links that do not start with a slash pass through unchanged, and so does a path when no base
    // address is known.
    if (link.starts_with('/') && !ctx.baseUrl.empty()) return ctx.baseUrl + link;
    return link;
}

Result<std::string> UserCountry(RequestContext& ctx) {
    auto stmt = ctx.db.Prepare("SELECT country_code FROM users WHERE id = ?");
    if (!stmt) return Fail(stmt.error());
    stmt->BindAll(ctx.userId);
    // Step is false both when there is no such row and when the query failed, so the error text
    // covers both: the user id and whatever the statement reports.
    if (!stmt->Step()) return Fail("no user " + std::to_string(ctx.userId) + " " + stmt->Error());
    return stmt->Text(0);
}

// Units of the user's currency per US dollar: the pay country's rate, 1 where none is set.
Decimal UsdRate(const RequestContext& ctx, std::string_view country) {
    const PayCountryConfig* pay = ctx.economy.pay.Country(country);
    return pay ? pay->usdRate : Decimal(1);
}

std::string CurrencySymbol(const RequestContext& ctx, std::string_view country) {
    const CountryConfig* config = ctx.economy.Country(country);
    // The country's symbol is used when the country also has a pay entry, which is where UsdRate
    // finds its rate. Without one the rate is 1 and the amount stays in dollars, hence "$".
    return config && ctx.economy.pay.Country(country) ? config->currencySymbol : std::string("$");
}

// The reward of a game record of the user that may be withdrawn: its pass's reward, when it has
// one above 0 and no withdrawal pending or paid.
struct RecordReward {
    // False when the user has no pass for the record or its reward is not above 0; callers answer
    // both with the same refusal, and test it before `withdrawn`.
    bool found = false;
    bool withdrawn = false;
    Decimal reward;
};
Result<RecordReward> ReadRecordReward(RequestContext& ctx, std::int64_t recordId) {
    RecordReward out;
    auto pass = ctx.db.Prepare("SELECT reward FROM passes WHERE play_id = ? AND user_id = ?");
    if (!pass) return Fail(pass.error());
    pass->BindAll(recordId, ctx.userId);
    // No row is a normal outcome and returns with `found` false; an error text on the statement
    // tells a failed query apart from it.
    if (!pass->Step()) {
        if (!pass->Error().empty()) return Fail(pass->Error());
        return out;
    }
    auto reward = Decimal::Parse(pass->Text(0));
    if (!reward) return Fail("pass " + std::to_string(recordId) + ": " + reward.error());
    out.reward = *reward;
    out.found = reward->IsZero() ? false : !reward->IsNegative();
    // Whether the reward is taken is decided by the withdrawal rows, not by the pass. A rejected
    // or cancelled withdrawal is not counted, so the reward becomes available again. The query
    // needs no user id, as the pass found above already ties the record to this user.
    auto live = ctx.db.Prepare(
        "SELECT COUNT(*) FROM withdrawals WHERE record_id = ? AND state IN ('pending', 'paid')");
    if (!live) return Fail(live.error());
    live->BindAll(recordId);
    if (!live->Step()) return Fail(live->Error());
    out.withdrawn = live->Int(0) > 0;
    return out;
}

// The checks every withdrawal amount passes (US dollars): above 0, whole cents.
std::optional<Reply> CheckAmount(const RequestContext& ctx, const Decimal& amount) {
    if (amount.IsNegative() || amount.IsZero()) return Failed(ctx, kRefused, Msg::WithdrawNotPositive);
    // Cutting to two decimals changes an amount that has more: 10.50 stays equal and passes,
    // 10.505 becomes 10.50 and is refused. An empty result means the amount passed.
    if (amount.Truncate(kMoneyDecimals) != amount)
        return Failed(ctx, kRefused, Msg::AmountTooPrecise, kMoneyDecimals);
    return std::nullopt;
}

// Record mode: the amount must be the record's whole reward, not withdrawn yet.
std::optional<Reply> CheckRecord(RequestContext& ctx, std::int64_t recordId, const Decimal& amount) {
    auto record = ReadRecordReward(ctx, recordId);
    if (!record) return Internal(ctx, record.error());
    if (!record->found) return Failed(ctx, kRefused, Msg::NoRecordReward);
    if (record->withdrawn) return Failed(ctx, kRefused, Msg::RecordWithdrawn);
    // An amount that is too high and one that is too low get different answers: with a reward of
    // 12.50, asking for 13 is above what there is, while asking for 10 is answered with the
    // "$12.50" that has to be requested.
    if (amount > record->reward) return Failed(ctx, kRefused, Msg::WithdrawAboveBalance);
    if (amount != record->reward) return Refused(ctx, Msg::RecordAmount, Usd(record->reward));
    return std::nullopt;
}

std::optional<Reply> CheckLimits(const RequestContext& ctx, const Decimal& amount, const Decimal& min,
                                 const Decimal& max) {
    // Both limits are inclusive, and the refusal names the one that was missed.
    if (amount < min) return Refused(ctx, Msg::AmountTooSmall, Usd(min));
    if (amount > max) return Refused(ctx, Msg::AmountTooLarge, Usd(max));
    return std::nullopt;
}

// All in US dollars, with `fee` and `received` adding up to the amount. For a game record `fee`
// and `ratio` keep their defaults.
struct BankFee {
    Decimal fee;
    Decimal ratio;
    Decimal received;
};
// A bank withdrawal's fee: none for a game record's reward; else the ratio of the amount, cut to
// cents, at least the configured least fee.
Result<BankFee> BankFeeOf(const WithdrawConfig& config, const Decimal& amount, bool recordMode) {
    BankFee out;
    if (!recordMode) {
        auto fee = amount * config.feeRatio;
        if (!fee) return Fail(fee.error());
        // The cut comes before the comparison with the least fee. With a ratio of 0.05 and a least
        // fee of 1, 33.33 gives 1.6665, cut to 1.66, and 31.67 is received; 10 gives 0.50, raised
        // to 1, and 9 is received.
        out.fee = std::max(fee->Truncate(kMoneyDecimals), config.feeMinUsd);
        out.ratio = config.feeRatio;
    }
    auto received = amount - out.fee;
    if (!received) return Fail(received.error());
    out.received = *received;
    return out;
}

// Counts bank and coin withdrawals together, so the two kinds share one bound per user.
Result<std::int64_t> PendingCount(RequestContext& ctx) {
    auto stmt = ctx.db.Prepare("SELECT COUNT(*) FROM withdrawals WHERE user_id = ? AND state = 'pending'");
    if (!stmt) return Fail(stmt.error());
    stmt->BindAll(ctx.userId);
    if (!stmt->Step()) return Fail(stmt->Error());
    return stmt->Int(0);
}

// A holder name: 1 to 64 characters of text, no control characters.
bool IsAccountName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameBytes) return false;
    // The cast matters where char is signed: bytes of multi-byte characters would be negative
    // there, compare below 0x20 and make names outside ASCII fail.
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// A bank account number: 4 to 34 letters and digits (an IBAN is the longest), spaces and dashes
// between them ignored. Other accounts (e-wallets, mobile money) are named by a phone number, an
// e-mail address or an id: 4 to 64 visible characters.
std::optional<std::string> AccountNumberOf(std::string_view text, bool bank) {
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Separators are dropped before the length is measured, so "12-34 5678" is kept as
        // "12345678" and counts 8. For other accounts a blank is not skipped but fails the test
        // below.
        if (bank && (c == ' ' || c == '-')) continue;
        if (bank ? !std::isalnum(u) : (u <= 0x20 || u >= 0x7f)) return std::nullopt;
        out.push_back(c);
    }
    if (out.size() < 4 || out.size() > (bank ? 34u : 64u)) return std::nullopt;
    return out;
}

// An Indian bank branch code: four letters, a zero, six letters or digits.
std::optional<std::string> IfscOf(std::string_view text) {
    // Trimming and upper-casing come first, so " abcd0123456 " is accepted and returned as
    // "ABCD0123456". Callers store this returned form rather than the text that was sent.
    std::string code = Upper(Trimmed(text));
    if (code.size() != 11 || code[4] != '0') return std::nullopt;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(code[i]);
        if (i < 4 ? !std::isupper(c) : !std::isalnum(c)) return std::nullopt;
    }
    return code;
}

// A payout account as read from the table or built from a request. `bankId` stays 0 when no bank
// of the configured list was picked, and a coin withdrawal uses just `number`, for the address.
struct PayoutAccount {
    bool stored = false;
    std::string name, number, bankName, code;
    int bankId = 0;
};
// A user without an account of this base type gets a result with `stored` false and empty fields;
// a Fail means that the query itself went wrong.
Result<PayoutAccount> ReadPayoutAccount(RequestContext& ctx, int baseType) {
    PayoutAccount out;
    auto stmt = ctx.db.Prepare(
        "SELECT account_name, account_number, bank_id, bank_name, document_code FROM payout_accounts "
        "WHERE user_id = ? AND base_type = ?");
    if (!stmt) return Fail(stmt.error());
    stmt->BindAll(ctx.userId, baseType);
    if (stmt->Step()) {
        out.stored = true;
        out.name = stmt->Text(0);
        out.number = stmt->Text(1);
        out.bankId = static_cast<int>(stmt->Int(2));
        out.bankName = stmt->Text(3);
        out.code = stmt->Text(4);
    } else if (!stmt->Error().empty()) {
        return Fail(stmt->Error());
    }
    return out;
}

// The table holds one account per user and base type, so a second call for the same pair
// overwrites the first row instead of adding another.
Status StorePayoutAccount(RequestContext& ctx, int baseType, const PayoutAccount& account) {
    auto stmt = ctx.db.Prepare(
        "INSERT INTO payout_accounts (user_id, base_type, account_name, account_number, bank_id, bank_name, "
        "document_code, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (user_id, base_type) DO "
        "UPDATE "
        "SET account_name = excluded.account_name, account_number = excluded.account_number, bank_id = "
        "excluded.bank_id, bank_name = excluded.bank_name, document_code = excluded.document_code, "
        "updated_at = "
        "excluded.updated_at");
    if (!stmt) return Fail(stmt.error());
    return stmt
        ->BindAll(ctx.userId, baseType, account.name, account.number, account.bankId, account.bankName,
                  account.code, ctx.nowMs)
        .Run();
}

// What a new withdrawal row holds.
struct NewWithdrawal {
    std::string kind;
    int baseType = 0;
    std::int64_t recordId = 0;
    // `amount` and `fee` are US dollars. `paidOut` is in `currency`, the local currency or the
    // coin, and `usdRate` is how many units of it make one dollar, which lets the record list
    // convert the fee later.
    Decimal amount, fee, paidOut, usdRate;
    std::string currency;
    PayoutAccount account;
    std::string chain, coinType;
};

// Takes the amount from the balance and writes the withdrawal: its id, or nullopt when the
// balance does not cover it (nothing is written then: the caller's transaction is not committed).
Result<std::optional<std::int64_t>> Reserve(RequestContext& ctx, const NewWithdrawal& w) {
    // The row is written before the money is booked, because the booking's reference is built from
    // the new row's id, as in "withdraw:42".
    auto insert = ctx.db.Prepare(
        "INSERT INTO withdrawals (user_id, kind, base_type, record_id, amount, fee, paid_out, currency, "
        "usd_rate, "
        "account_name, account_number, bank_id, bank_name, document_code, chain, coin_type, state, "
        "created_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'pending', ?)");
    if (!insert) return Fail(insert.error());
    if (auto status = insert
                          ->BindAll(ctx.userId, w.kind, w.baseType, w.recordId, w.amount.ToString(),
                                    w.fee.ToString(), w.paidOut.ToString(), w.currency, w.usdRate.ToString(),
                                    w.account.name, w.account.number, w.account.bankId, w.account.bankName,
                                    w.account.code, w.chain, w.coinType, ctx.nowMs)
                          .Run();
        !status)
        return Fail(status.error());
    // Read straight after the insert, since a further insert on the same connection would replace
    // it.
    const std::int64_t id = ctx.db.LastInsertId();
    // Just the amount leaves the balance. The fee is not booked on top, as it is already part of
    // the amount: of 100 with a fee of 2, the balance loses 100 and 98 is paid out.
    auto booked =
        BookMoney(ctx.db, ctx.userId, -w.amount, "withdraw", "withdraw:" + std::to_string(id), ctx.nowMs);
    if (!booked) return Fail(booked.error());
    // Not an error but an answer: the outer Result succeeds and the inner optional is empty, which
    // Finish turns into a refusal.
    if (*booked == Booking::Insufficient) return std::optional<std::int64_t>();
    if (*booked != Booking::Booked) return Fail("withdraw:" + std::to_string(id) + " was booked before");
    // Balance withdrawals carry record id 0 and have no pass to mark.
    if (w.recordId > 0) {
        auto record = ctx.db.Prepare("UPDATE passes SET withdrawn = 1 WHERE play_id = ? AND user_id = ?");
        if (!record) return Fail(record.error());
        if (auto status = record->BindAll(w.recordId, ctx.userId).Run(); !status) return Fail(status.error());
    }
    return std::optional<std::int64_t>(id);
}

// The checks both kinds of withdrawal end with: the pending bound and the balance, then the
// reservation. Answers the failure reply, or the new id.
std::variant<Reply, std::int64_t> Finish(RequestContext& ctx, const NewWithdrawal& w) {
    // Both callers take LockAccount before they come here, so the count and the balance are read
    // under it. The bound is the number allowed to wait: with pendingPerUser at 5, a user with
    // five pending withdrawals is refused the sixth.
    auto pending = PendingCount(ctx);
    if (!pending) return Internal(ctx, pending.error());
    if (*pending >= ctx.economy.withdraw.pendingPerUser)
        return Failed(ctx, kTooMany, Msg::TooManyWithdrawals, ctx.economy.withdraw.pendingPerUser);
    auto balances = ReadBalances(ctx.db, ctx.userId);
    if (!balances) return Internal(ctx, balances.error());
    // Refuses a short balance before anything is written. Reserve reports the same case through
    // its booking, and both lead to the same message.
    if (w.amount > balances->money) return Failed(ctx, kRefused, Msg::WithdrawAboveBalance);
    auto id = Reserve(ctx, w);
    if (!id) {
        // A second withdrawal of the same record racing this one meets the unique index.
        if (w.recordId > 0) return Failed(ctx, kRefused, Msg::RecordWithdrawn);
        return Internal(ctx, id.error());
    }
    if (!*id) return Failed(ctx, kRefused, Msg::WithdrawAboveBalance);
    // The first star opens the Result, the second the optional inside it; both were tested above.
    return **id;
}

const CoinConfig* CoinOf(const RequestContext& ctx, std::string_view name) {
    return ctx.economy.withdraw.Coin(name);
}

// Bank and coin withdrawals have separate sets of state codes for the client. A state other than
// pending, paid or rejected is reported as cancelled.
int WithdrawalStateCode(std::string_view kind, std::string_view state) {
    const bool coin = kind == "coin";
    if (state == "pending") return coin ? kCoinWithdrawPending : kBankWithdrawPending;
    if (state == "paid") return coin ? kCoinWithdrawPaid : kBankWithdrawPaid;
    if (state == "rejected") return coin ? kCoinWithdrawRejected : kBankWithdrawRejected;
    return coin ? kCoinWithdrawCancelled : kBankWithdrawCancelled;
}

// Follows the same cases as WithdrawalStateCode, including the fall through to cancelled; a new
// state needs a line in both, or its code and text drift apart.
Msg WithdrawalStateText(std::string_view state) {
    if (state == "pending") return Msg::StatePending;
    if (state == "paid") return Msg::StatePaid;
    if (state == "rejected") return Msg::StateRejected;
    return Msg::StateCancelled;
}

// The page a paged request asks for, within bounds; nullopt when out of them.
std::optional<std::pair<int, int>> PageOf(int index, int size) {
    // An index of 0 is taken as the first page. The size starts at 1 because EmptyPage divides by
    // it, and the upper bounds keep the largest offset at 99999 * 100 = 9999900 rows.
    if (index == 0) index = 1;
    if (index < 1 || index > 100000 || size < 1 || size > 100) return std::nullopt;
    return std::pair{index, size};
}

template <typename T>
BasePageBean<T> EmptyPage(int index, int size, std::int64_t total) {
    BasePageBean<T> page;
    page.PageIndex = index;
    page.PageSize = size;
    page.TotalCount = static_cast<int>(total);
    page.TotalPage = static_cast<int>((total + size - 1) / size);
    return page;
}

// `sql` has one placeholder, or two when `b` is given. An empty `b` means that there is no second
// placeholder, so it cannot be used to search for an empty text.
Result<std::int64_t> Count(RequestContext& ctx, const char* sql, std::int64_t a, std::string_view b = {}) {
    auto stmt = ctx.db.Prepare(sql);
    if (!stmt) return Fail(stmt.error());
    if (b.empty())
        stmt->BindAll(a);
    else
        stmt->BindAll(a, b);
    if (!stmt->Step()) return Fail(stmt->Error());
    return stmt->Int(0);
}

// For listing stored amounts: one that cannot be read shows as a default Decimal, and the rest of
// the page still reaches the client.
Decimal DecimalOr0(const std::string& text) {
    auto value = Decimal::Parse(text);
    return value ? *value : Decimal();
}

}  // namespace

Reply HandleGetWithdrawTypeList(RequestContext& ctx) {
    auto country = UserCountry(ctx);
    if (!country) return Internal(ctx, country.error());
    std::vector<WithdrawTypeResp> list;
    int sort = 0;
    // Disabled types are listed too, with their flag, though a withdrawal of such a type is
    // refused because Type skips them. A type for everyone is shown under the user's own country
    // code.
    for (const WithdrawTypeConfig* type : ctx.economy.withdraw.TypesFor(*country)) {
        WithdrawTypeResp item;
        item.WithdrawBaseTypeId = type->baseType;
        item.WithdrawTypeName = type->name;
        item.ShowName = type->name;
        item.Sort = ++sort;
        item.IsEnabled = type->enabled;
        item.CountryCode = type->country.empty() ? *country : type->country;
        item.Id = type->id;
        list.push_back(std::move(item));
    }
    return Ok(ctx, list);
}

Reply HandleGetTandleWithdrawlData(RequestContext& ctx) {
    auto req = ReadRequest<WithdrawInfoReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    auto country = UserCountry(ctx);
    if (!country) return Internal(ctx, country.error());
    auto balances = ReadBalances(ctx.db, ctx.userId);
    if (!balances) return Internal(ctx, balances.error());
    WithdrawInfoResp info;
    info.UserGameRecordId = req->UserGameRecordId;
    info.UsdRate = UsdRate(ctx, *country);
    info.Balance = balances->money;
    info.WithdrawlRemark = ctx.economy.withdraw.remark;
    // The form opens in one of two modes: a record id above 0 asks for that record's reward,
    // anything else leaves the reward fields at their defaults. The balance is sent in both.
    if (req->UserGameRecordId > 0) {
        auto record = ReadRecordReward(ctx, req->UserGameRecordId);
        if (!record) return Internal(ctx, record.error());
        if (!record->found) return Failed(ctx, kRefused, Msg::NoRecordReward);
        if (record->withdrawn) return Failed(ctx, kRefused, Msg::RecordWithdrawn);
        info.UsdAmount = record->reward;
        // The reward is kept in dollars and shown in local currency as well, cut to two decimals:
        // 2.50 at a rate of 83.333 is 208.3325 and shows as 208.33.
        auto local = record->reward * info.UsdRate;
        if (!local) return Internal(ctx, local.error());
        info.RewardAmount = local->Truncate(kMoneyDecimals);
    }
    return Ok(ctx, info);
}

Reply HandleGetUserBank(RequestContext& ctx) {
    auto req = ReadRequest<MyBankInfoReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    auto account = ReadPayoutAccount(ctx, req->WithdrawTypeId);
    if (!account) return Internal(ctx, account.error());
    MyBankInfoResp bean;
    bean.UserID = static_cast<int>(ctx.userId);
    bean.IsBindBankCard = account->stored ? 1 : 0;
    // Even where stored accounts are fixed, a user without one has to be able to enter it.
    // HandleTandleWithdrawal applies the same rule when it picks the account.
    bean.IsAllowEdit = ctx.economy.withdraw.accountEditable || !account->stored;
    bean.BankName = account->bankName;
    bean.BankID = account->bankId;
    bean.AccountName = account->name;
    bean.AccountNumber = account->number;
    bean.DocumenCode = account->code;
    bean.WithdrawalAccountType = req->WithdrawTypeId;
    return Ok(ctx, bean);
}

Reply HandleGetListByCountryCode(RequestContext& ctx) {
    auto country = UserCountry(ctx);
    if (!country) return Internal(ctx, country.error());
    std::vector<BankListResp> list;
    int sort = 0;
    for (const auto& bank : ctx.economy.withdraw.banks) {
        // Skipped before the counter moves, so `Sort` runs from 1 without gaps within the user's
        // country.
        if (bank.country != *country) continue;
        BankListResp item;
        item.BankName = bank.name;
        item.BankNo = bank.number;
        item.BankCode = bank.code;
        item.Sort = ++sort;
        item.CountryCode = bank.country;
        item.Id = bank.id;
        list.push_back(std::move(item));
    }
    return Ok(ctx, list);
}

// Quotes a bank withdrawal without writing anything. The amount goes through the same checks and
// the same BankFeeOf as in HandleTandleWithdrawal, so the two agree as long as the configuration
// and the record stay the same.
Reply HandleGetWithdrawalFee(RequestContext& ctx) {
    auto req = ReadRequest<WithdrawFeeReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    const WithdrawConfig& config = ctx.economy.withdraw;
    if (auto refused = CheckAmount(ctx, req->money)) return *refused;
    const bool recordMode = req->UserGameRecordId > 0;
    // A record's reward has to match exactly and is not held to the configured limits; those apply
    // to withdrawals from the balance.
    if (recordMode) {
        if (auto refused = CheckRecord(ctx, req->UserGameRecordId, req->money)) return *refused;
    } else if (auto refused = CheckLimits(ctx, req->money, config.minUsd, config.maxUsd)) {
        return *refused;
    }
    auto fee = BankFeeOf(config, req->money, recordMode);
    if (!fee) return Internal(ctx, fee.error());
    WithdrawFeeResp bean;
    bean.money = req->money;
    bean.fee = fee->fee;
    bean.Ratiofee = fee->ratio;
    bean.AmountReceived = fee->received;
    bean.WithdrawlRemark = config.remark;
    return Ok(ctx, bean);
}

// A bank (or other account) withdrawal. The checks run in the order the form shows its fields;
// any refusal changes nothing.
Reply HandleTandleWithdrawal(RequestContext& ctx) {
    auto req = ReadRequest<WithdrawMoneyReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    const WithdrawConfig& config = ctx.economy.withdraw;
    // Taken before the record, the pending count and the balance are read, since the decision to
    // pay out rests on them.
    if (auto status = LockAccount(ctx.db, ctx.userId); !status) return Internal(ctx, status.error());
    if (auto refused = CheckAmount(ctx, req->money)) return *refused;
    auto country = UserCountry(ctx);
    if (!country) return Internal(ctx, country.error());
    const WithdrawTypeConfig* type =
        req->WithdrawTypeId == kWithdrawCoin ? nullptr : config.Type(req->WithdrawTypeId, *country);
    if (!type) return Failed(ctx, kRefused, Msg::UnknownWithdrawType);
    const bool recordMode = req->UserGameRecordId > 0;
    if (recordMode) {
        if (auto refused = CheckRecord(ctx, req->UserGameRecordId, req->money)) return *refused;
    } else if (auto refused = CheckLimits(ctx, req->money, config.minUsd, config.maxUsd)) {
        return *refused;
    }

    // The account: the stored one when it may not be changed, else the one sent.
    auto stored = ReadPayoutAccount(ctx, type->baseType);
    if (!stored) return Internal(ctx, stored.error());
    PayoutAccount account;
    // With editing off, the account fields of the request are not looked at once an account is
    // stored; its values were checked when they were first entered.
    if (stored->stored && !config.accountEditable) {
        account = *stored;
    } else {
        account.name = Trimmed(req->AccountName);
        if (!IsAccountName(account.name)) return Failed(ctx, kRefused, Msg::BadAccountName);
        auto number = AccountNumberOf(Trimmed(req->AccountNumber), type->baseType == kWithdrawBank);
        if (!number) return Failed(ctx, kRefused, Msg::BadAccountNumber);
        account.number = *number;
        // The branch code identifies the bank here, so the request's BankID is not read, and the
        // bank id and name of the account stay unset.
        if (type->baseType == kWithdrawBank && type->country == "IN") {
            auto ifsc = IfscOf(req->DocumenCode);
            if (!ifsc) return Failed(ctx, kRefused, Msg::BadIfsc);
            account.code = *ifsc;
        } else if (type->baseType == kWithdrawBank) {
            // The bank's own name and code, never the client's copy of them.
            const BankConfig* bank = config.Bank(req->BankID);
            if (!bank || bank->country != type->country) return Failed(ctx, kRefused, Msg::UnknownBank);
            account.bankId = bank->id;
            account.bankName = bank->name;
            account.code = bank->code;
        }
    }

    auto fee = BankFeeOf(config, req->money, recordMode);
    if (!fee) return Internal(ctx, fee.error());
    NewWithdrawal w;
    w.kind = "bank";
    w.baseType = type->baseType;
    w.recordId = req->UserGameRecordId;
    w.amount = req->money;
    w.fee = fee->fee;
    w.usdRate = UsdRate(ctx, *country);
    // The fee is taken in dollars before the conversion, and the result is cut, not rounded. For
    // 100 with a fee of 2 at a rate of 83.5, 98 * 83.5 = 8183 is paid out.
    auto local = fee->received * w.usdRate;
    if (!local) return Internal(ctx, local.error());
    w.paidOut = local->Truncate(kMoneyDecimals);
    w.currency = CurrencySymbol(ctx, *country);
    w.account = account;
    auto done = Finish(ctx, w);
    if (auto* reply = std::get_if<Reply>(&done)) return std::move(*reply);
    // Stored after the reservation has succeeded, so a refused withdrawal does not replace the
    // account the user had before.
    if (auto status = StorePayoutAccount(ctx, type->baseType, account); !status)
        return Internal(ctx, status.error());
    Log::Info("withdrawal " + std::to_string(std::get<std::int64_t>(done)) + " of user " +
              std::to_string(ctx.userId) + ": " + Usd(w.amount) + " pending");
    return Reply{kOk, ctx.Text(Msg::WithdrawalSubmitted), {}, false, {}};
}

Reply HandleCancelWithdraw(RequestContext& ctx) {
    auto req = ReadRequest<CancelWithdrawReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    auto closed = CloseWithdrawal(ctx.db, req->Id, WithdrawalEnd::Cancelled, ctx.userId, ctx.nowMs);
    if (!closed) return Internal(ctx, closed.error());
    switch (*closed) {
        case CloseResult::Closed:
            return Reply{kOk, ctx.Text(Msg::WithdrawalCancelled), {}, false, {}};
        case CloseResult::AlreadyClosed:
            return Failed(ctx, kRefused, Msg::WithdrawalClosed);
        // Leaves the switch for the not-found reply below, which also gives the function a return
        // after the switch.
        case CloseResult::Unknown:
            break;
    }
    return Failed(ctx, kNotFound, Msg::NoSuchWithdrawal);
}

Reply HandleDepositWithdrawalCoinList(RequestContext& ctx) {
    auto req = ReadRequest<CoinChainReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    // The same list serves deposits and withdrawals. The limits are those of a withdrawal, so they
    // are filled in for that list and keep their defaults in the other.
    const bool withdrawal = req->type == kCoinListWithdrawal;
    CoinChainResp bean;
    for (const auto& coin : ctx.economy.withdraw.coins) {
        CoinChainResp::CoinData data;
        data.CoinName = coin.name;
        data.CoinIconUrl = Completed(ctx, coin.icon);
        for (const auto& chain : coin.chains) {
            CoinChainResp::ChainData item;
            item.ChainName = chain.chain;
            item.CoinType = chain.coinType;
            if (withdrawal) {
                item.MinNum = chain.minUsd;
                item.MaxNum = chain.maxUsd;
            }
            data.Items.push_back(std::move(item));
        }
        // The reply has room for one note of each kind, so the first coin in list order with a
        // non-empty note provides it; the notes of later coins are not sent.
        if (bean.DepositCoinMsg.empty()) bean.DepositCoinMsg = coin.depositNote;
        if (bean.WithdrawalCoinMsg.empty()) bean.WithdrawalCoinMsg = coin.withdrawNote;
        bean.CoinList.push_back(std::move(data));
    }
    return Ok(ctx, bean);
}

// The user's deposit address on a chain: derived from the server's coin key, and remembered so
// that a deposit arriving there is credited to this user.
Reply HandleGetTandleUserCoinAddress(RequestContext& ctx) {
    auto req = ReadRequest<UserCoinAddressReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    const CoinConfig* coin = CoinOf(ctx, req->CoinName);
    if (!coin) return Failed(ctx, kRefused, Msg::UnknownCoin);
    // The upper-case form is used for the lookup and for the stored row alike, so "trx" and "TRX"
    // lead to the same address. The coin name, in contrast, has to match exactly.
    const std::string chainName = Upper(req->ChainName);
    const ChainConfig* chain = coin->Chain(chainName);
    if (!chain) return Failed(ctx, kRefused, Msg::UnknownChain);
    UserCoinAddressResp bean;
    bean.RechargeDes = coin->depositNote;
    // Without a key no address can be derived. This is answered as a successful reply with its own
    // status and text, so the client still receives the deposit note along with it.
    if (ctx.settings.coinKey.empty()) {
        bean.Status = -1;
        bean.Message = ctx.Text(Msg::DepositsOff);
        return Ok(ctx, bean);
    }
    // The address handed out first stays the user's, also should the coin key change later.
    auto known = ctx.db.Prepare("SELECT address FROM deposit_addresses WHERE user_id = ? AND chain = ?");
    if (!known) return Internal(ctx, known.error());
    known->BindAll(ctx.userId, chainName);
    // A remembered address ends the request here; deriving and storing happen on the first request
    // for a chain.
    if (known->Step()) {
        bean.WalletAddress = known->Text(0);
        return Ok(ctx, bean);
    }
    if (!known->Error().empty()) return Internal(ctx, known->Error());
    auto derived = DeriveDepositKey(ctx.settings.coinKey, ctx.userId, chainName);
    if (!derived) return Internal(ctx, derived.error());
    // The derivation index is stored next to the address, so the row records which index the
    // address was derived with.
    auto remember = ctx.db.Prepare(
        "INSERT INTO deposit_addresses (chain, address, user_id, derivation, created_at) VALUES (?, ?, ?, ?, "
        "?) "
        "ON CONFLICT (chain, address) DO NOTHING");
    if (!remember) return Internal(ctx, remember.error());
    if (auto status =
            remember->BindAll(chainName, derived->address, ctx.userId, derived->index, ctx.nowMs).Run();
        !status)
        return Internal(ctx, status.error());
    bean.WalletAddress = derived->address;
    return Ok(ctx, bean);
}

struct CoinQuote {
    Decimal amount;  // coins for the US-dollar amount
    Decimal actual;  // coins arriving after the fee
    Decimal fee;     // US dollars
};
Result<CoinQuote> CoinQuoteOf(const CoinConfig& coin, const ChainConfig& chain, const Decimal& usd) {
    CoinQuote quote;
    quote.fee = chain.feeUsd;
    auto coins = usd / coin.usdPrice;
    if (!coins) return Fail(coins.error());
    quote.amount = coins->Truncate(coin.decimals);
    // The fee quote accepts amounts below the chain's minimum, so the fee can exceed the amount;
    // `actual` then keeps its default instead of going negative. An actual withdrawal is at least
    // the minimum, which lies above the fee.
    if (usd > chain.feeUsd) {
        auto net = usd - chain.feeUsd;
        if (!net) return Fail(net.error());
        auto actual = *net / coin.usdPrice;
        if (!actual) return Fail(actual.error());
        // Both coin amounts are cut to the coin's decimals, so the user is not promised more than
        // the dollars cover. With a price of 3, a fee of 1 and 6 decimals, 10 dollars quote as
        // 3.333333 coins, of which 9 / 3 = 3 arrive.
        quote.actual = actual->Truncate(coin.decimals);
    }
    return quote;
}

// The coin fee quote. An amount of 0 (the form before anything is typed) is quoted as 0.
Reply HandleGetTandleWithdrawFee(RequestContext& ctx) {
    auto req = ReadRequest<CoinFeeReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    const CoinConfig* coin = CoinOf(ctx, req->CoinName);
    if (!coin) return Failed(ctx, kRefused, Msg::UnknownCoin);
    const ChainConfig* chain = coin->Chain(Upper(req->ChainName));
    if (!chain) return Failed(ctx, kRefused, Msg::UnknownChain);
    // CheckAmount is not used here because it refuses 0, which this quote accepts. The chain's
    // limits are left to HandleTandleCoinWithdrawal.
    if (req->CoinAmount.IsNegative()) return Failed(ctx, kRefused, Msg::WithdrawNotPositive);
    if (req->CoinAmount.Truncate(kMoneyDecimals) != req->CoinAmount)
        return Failed(ctx, kRefused, Msg::AmountTooPrecise, kMoneyDecimals);
    auto balances = ReadBalances(ctx.db, ctx.userId);
    if (!balances) return Internal(ctx, balances.error());
    auto quote = CoinQuoteOf(*coin, *chain, req->CoinAmount);
    if (!quote) return Internal(ctx, quote.error());
    CoinFeeResp bean;
    bean.Amount = quote->amount;
    bean.ActualAmount = quote->actual;
    bean.Fee = quote->fee;
    // Keeps the division away from an amount of 0. The rate is a fraction with four decimals: a
    // fee of 1 on 30 gives 0.0333.
    if (req->CoinAmount > Decimal(0)) {
        auto rate = Decimal::Divide(quote->fee, req->CoinAmount);
        if (rate) bean.FeeRate = rate->Truncate(4);
    }
    bean.Balance = balances->money;
    bean.CoinWithdrawTips = coin->withdrawNote;
    return Ok(ctx, bean);
}

Reply HandleTandleCoinWithdrawal(RequestContext& ctx) {
    auto req = ReadRequest<WithdrawCoinReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    if (auto status = LockAccount(ctx.db, ctx.userId); !status) return Internal(ctx, status.error());
    if (auto refused = CheckAmount(ctx, req->CoinAmount)) return *refused;
    const CoinConfig* coin = CoinOf(ctx, req->CoinName);
    if (!coin) return Failed(ctx, kRefused, Msg::UnknownCoin);
    const std::string chainName = Upper(req->ChainName);
    const ChainConfig* chain = coin->Chain(chainName);
    if (!chain) return Failed(ctx, kRefused, Msg::UnknownChain);
    // An empty address gets a message of its own, apart from one that does not fit the chain. Both
    // are settled before any money is touched.
    if (req->WithdrawalCoinAddress.empty()) return Failed(ctx, kRefused, Msg::NoCoinAddress);
    if (!IsPayableAddress(chainName, req->WithdrawalCoinAddress))
        return Failed(ctx, kRefused, Msg::BadCoinAddress);
    auto country = UserCountry(ctx);
    if (!country) return Internal(ctx, country.error());
    // A configured coin is not enough: the payout type for coins has to be offered and enabled in
    // the user's country as well.
    if (!ctx.economy.withdraw.Type(kWithdrawCoin, *country))
        return Failed(ctx, kRefused, Msg::UnknownWithdrawType);
    // An id of 0 stands for a withdrawal from the balance; ids below 0 or above 2147483647 are
    // answered as records without a reward.
    if (req->UserGameRecordId < 0 || req->UserGameRecordId > std::numeric_limits<std::int32_t>::max())
        return Failed(ctx, kRefused, Msg::NoRecordReward);
    const bool recordMode = req->UserGameRecordId > 0;
    if (recordMode) {
        if (auto refused = CheckRecord(ctx, req->UserGameRecordId, req->CoinAmount)) return *refused;
    }
    // A record's reward pays the network fee too, so the chain's limits hold for every withdrawal.
    if (auto refused = CheckLimits(ctx, req->CoinAmount, chain->minUsd, chain->maxUsd)) return *refused;

    auto quote = CoinQuoteOf(*coin, *chain, req->CoinAmount);
    if (!quote) return Internal(ctx, quote.error());
    // Coins per dollar, the inverse of the price: a coin at 0.5 dollars gives 2. Stored as the
    // row's rate, it plays the part the local currency's rate plays for a bank withdrawal.
    auto perUsd = Decimal::Divide(Decimal(1), coin->usdPrice);
    if (!perUsd) return Internal(ctx, perUsd.error());
    NewWithdrawal w;
    w.kind = "coin";
    w.baseType = kWithdrawCoin;
    w.recordId = req->UserGameRecordId;
    w.amount = req->CoinAmount;
    w.fee = quote->fee;
    w.paidOut = quote->actual;
    w.usdRate = *perUsd;
    w.currency = coin->name;
    // The address takes the place of the account number, and the record list reads it back from
    // there. Unlike a bank account, it is not saved for the next withdrawal.
    w.account.number = req->WithdrawalCoinAddress;
    w.chain = chainName;
    w.coinType = chain->coinType;
    auto done = Finish(ctx, w);
    if (auto* reply = std::get_if<Reply>(&done)) return std::move(*reply);
    Log::Info("coin withdrawal " + std::to_string(std::get<std::int64_t>(done)) + " of user " +
              std::to_string(ctx.userId) + ": " + Usd(w.amount) + " pending");
    WithrawCoinResp bean;
    bean.WithdrawalCoinAddress = req->WithdrawalCoinAddress;
    bean.CoinAmount = quote->actual;
    bean.IsSuccess = true;
    bean.Message = ctx.Text(Msg::WithdrawalSubmitted);
    Reply reply = Ok(ctx, bean);
    // The text goes out twice, in the data and as the message of the reply.
    reply.msg = bean.Message;
    return reply;
}

// The withdrawal records: bank (Type 1) or coin (Type 2), newest first.
Reply HandleGetDBVCTransferRecords(RequestContext& ctx) {
    auto req = ReadRequest<WithdrawRecordReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    const auto page = PageOf(req->PageIndex, req->PageSize);
    if (!page) return Failed(ctx, kBadRequest, Msg::BadPage);
    if (req->Type != kWithdrawalsBank && req->Type != kWithdrawalsCoin)
        return Failed(ctx, kBadRequest, Msg::NotFound);
    const std::string kind = req->Type == kWithdrawalsCoin ? "coin" : "bank";
    auto total =
        Count(ctx, "SELECT COUNT(*) FROM withdrawals WHERE user_id = ? AND kind = ?", ctx.userId, kind);
    if (!total) return Internal(ctx, total.error());
    auto out = EmptyPage<WithdrawRecordResp>(page->first, page->second, *total);
    auto rows = ctx.db.Prepare(
        "SELECT id, state, base_type, amount, paid_out, fee, usd_rate, account_number, currency, chain, "
        "created_at "
        "FROM withdrawals WHERE user_id = ? AND kind = ? ORDER BY id DESC LIMIT ? OFFSET ?");
    if (!rows) return Internal(ctx, rows.error());
    // The widening comes before the multiplication, so the product is computed in 64 bits. Page 3
    // at 20 a page skips 40 rows.
    rows->BindAll(ctx.userId, kind, page->second, static_cast<std::int64_t>(page->first - 1) * page->second);
    while (rows->Step()) {
        WithdrawRecordResp item;
        item.Id = static_cast<int>(rows->Int(0));
        item.UserId = static_cast<int>(ctx.userId);
        const std::string state = rows->Text(1);
        item.State = WithdrawalStateCode(kind, state);
        item.StateDesc = ctx.Text(WithdrawalStateText(state));
        item.Widthtype = kWithdrawalList;
        item.WidthtypeDesc = kind == "coin" ? rows->Text(8) : std::string();
        item.Money = DecimalOr0(rows->Text(3));
        item.CurrencyAmount = DecimalOr0(rows->Text(4));
        item.Fee = DecimalOr0(rows->Text(5));
        // The fee is stored in dollars and the row's own rate turns it into the currency paid out,
        // so later changes of the configured rate do not alter old records: a fee of 2 at 83.5
        // shows as 167.
        if (auto fee = item.Fee * DecimalOr0(rows->Text(6)))
            item.CurrencyAmountFee = fee->Truncate(kMoneyDecimals);
        item.SubTimeSpan = rows->Int(10);
        item.SubTime = UtcText(item.SubTimeSpan);
        if (kind == "coin") {
            item.WalletAddress = rows->Text(7);
            item.CoinName = rows->Text(8);
            item.ChainName = rows->Text(9);
        }
        if (state == "rejected") item.FailReasonDesc = ctx.Text(Msg::StateRejected);
        out.Items.push_back(std::move(item));
    }
    // The loop ends the same way after the last row and after a failure, so the error is checked
    // before the page is sent; otherwise a broken read would pass for a short page.
    if (!rows->Error().empty()) return Internal(ctx, rows->Error());
    return Ok(ctx, out);
}

// The recharge records: money recharges (Widthtype 1) from the orders, coin deposits (2).
Reply HandleGetTopUpRecord(RequestContext& ctx) {
    auto req = ReadRequest<WithdrawRecordReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    const auto page = PageOf(req->PageIndex, req->PageSize);
    if (!page) return Failed(ctx, kBadRequest, Msg::BadPage);
    const std::int64_t offset = static_cast<std::int64_t>(page->first - 1) * page->second;
    if (req->Widthtype == kTopUpCoin) {
        auto total = Count(ctx, "SELECT COUNT(*) FROM coin_deposits WHERE user_id = ?", ctx.userId);
        if (!total) return Internal(ctx, total.error());
        auto out = EmptyPage<TopUpRecordResp>(page->first, page->second, *total);
        auto rows = ctx.db.Prepare(
            "SELECT id, coin, coins, money, created_at FROM coin_deposits WHERE user_id = ? ORDER BY id DESC "
            "LIMIT ? OFFSET ?");
        if (!rows) return Internal(ctx, rows.error());
        rows->BindAll(ctx.userId, page->second, offset);
        while (rows->Step()) {
            TopUpRecordResp item;
            item.ID = static_cast<int>(rows->Int(0));
            item.State = "credited";
            item.CoinName = rows->Text(1);
            // `Money` holds the number of coins here and `CurrencyAmount` the dollars credited for
            // them, which is why the symbol is fixed to "$".
            item.Money = DecimalOr0(rows->Text(2));
            item.CurrencyAmount = rows->Text(3);
            item.CurrencySymbol = "$";
            // The price is the one configured now, not the one at the time of the deposit. A coin
            // that has since left the configuration keeps its record, without a price.
            if (const CoinConfig* coin = CoinOf(ctx, item.CoinName)) item.CoinPrice = coin->usdPrice;
            item.SubTimeSpan = rows->Int(4);
            item.SubTime = UtcText(item.SubTimeSpan);
            item.TopUpRecharge = ctx.Text(Msg::StateCredited);
            out.Items.push_back(std::move(item));
        }
        if (!rows->Error().empty()) return Internal(ctx, rows->Error());
        return Ok(ctx, out);
    }
    if (req->Widthtype != kTopUpMoney) return Failed(ctx, kBadRequest, Msg::NotFound);
    // The same filter as in the query for the rows below; the two have to change together, or the
    // page count no longer fits the list.
    auto total = Count(ctx, "SELECT COUNT(*) FROM orders WHERE user_id = ? AND mode = 1", ctx.userId);
    if (!total) return Internal(ctx, total.error());
    auto out = EmptyPage<TopUpRecordResp>(page->first, page->second, *total);
    auto rows = ctx.db.Prepare(
        "SELECT id, state, money, amount, currency, created_at, expires_at FROM orders WHERE user_id = ? AND "
        "mode = 1 ORDER BY id DESC LIMIT ? OFFSET ?");
    if (!rows) return Internal(ctx, rows.error());
    rows->BindAll(ctx.userId, page->second, offset);
    while (rows->Step()) {
        TopUpRecordResp item;
        item.ID = static_cast<int>(rows->Int(0));
        std::string state = rows->Text(1);
        // An open order past its time is shown as expired, without changing the row. The end
        // itself already counts as past.
        if (state == "open" && rows->Int(6) <= ctx.nowMs) state = "expired";
        item.State = state;
        item.Money = DecimalOr0(rows->Text(2));
        item.CurrencyAmount = rows->Text(3);
        item.CurrencySymbol = rows->Text(4);
        item.SubTimeSpan = rows->Int(5);
        item.SubTime = UtcText(item.SubTimeSpan);
        // Paid, open and cancelled have their own texts; any other state, including the expired
        // one set above, gets the expired text.
        item.TopUpRecharge = ctx.Text(state == "paid"        ? Msg::OrderPaidText
                                      : state == "open"      ? Msg::OrderOpenText
                                      : state == "cancelled" ? Msg::StateCancelled
                                                             : Msg::OrderExpiredText);
        out.Items.push_back(std::move(item));
    }
    if (!rows->Error().empty()) return Internal(ctx, rows->Error());
    return Ok(ctx, out);
}

// One coin deposit of the user, for the transfer details page.
Reply HandleGetVCTransferRecords(RequestContext& ctx) {
    auto req = ReadRequest<InfoCoinPageReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    // The user id is part of the condition, so a deposit of another user is answered exactly like
    // an id that does not exist.
    auto row =
        ctx.db.Prepare("SELECT address, coins, created_at FROM coin_deposits WHERE id = ? AND user_id = ?");
    if (!row) return Internal(ctx, row.error());
    row->BindAll(req->id, ctx.userId);
    if (!row->Step()) {
        if (!row->Error().empty()) return Internal(ctx, row->Error());
        return Failed(ctx, kNotFound, Msg::NotFound);
    }
    InfoCoinPageResp bean;
    bean.type = "deposit";
    bean.State = 1;
    bean.WalletAddress = row->Text(0);
    bean.Money = DecimalOr0(row->Text(1));
    bean.StateMsg = ctx.Text(Msg::StateCredited);
    bean.SubTimeSpan = row->Int(2);
    return Ok(ctx, bean);
}

}  // namespace ts::server
