/*
 * Carries out one operator command against the server's store and reports the outcome in words and
 * as an exit code. The database is opened and migrated first, then the command runs inside a
 * single write transaction, whose body returns false to report failure. Results go to `out` and
 * errors to `err`. The exit code is 0 when the command did its work, 1 when there was nothing to
 * change because the target is unknown or already dealt with, and 2 when something failed.
 */
#include "server/Operator.h"

#include <chrono>

#include "server/Schema.h"
#include "server/Withdrawals.h"

namespace ts::server {
namespace {

// Wall-clock time, as these values are stored with the records and must mean the same after a
// restart.
std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The chain an address is written for, by its form.
std::string ChainOfAddress(std::string_view address) {
    // Only the beginning is looked at: "0x12" gives ETH, "T9" gives TRX, and everything else, even
    // an empty text, counts as BTC.
    if (address.starts_with("0x")) return "ETH";
    if (address.starts_with("T")) return "TRX";
    return "BTC";
}

}  // namespace

int RunOperatorCommand(const ServerOptions& options, const Economy& economy, std::ostream& out,
                       std::ostream& err) {
    auto db = Database::Open(options.store);
    if (!db) {
        err << "tilestack-server: " << db.error() << "\n";
        return 2;
    }
    // Runs before every command, since the command's queries need the current tables.
    if (auto migrated = Migrate(**db); !migrated) {
        err << "tilestack-server: " << migrated.error() << "\n";
        return 2;
    }
    int code = 0;
    std::string error;
    const Status done = WithWriteTransaction(**db, [&]() -> bool {
        // Both are reset on entry, so that if the body is run again, nothing of the earlier run
        // reaches the exit code.
        code = 0;
        error.clear();
        switch (options.command) {
            // No command still opens and migrates the store, and ends with code 0.
            case OperatorCommand::None:
                return true;
            case OperatorCommand::ListWithdrawals: {
                auto list = PendingWithdrawals(**db, 1000);
                if (!list) {
                    error = list.error();
                    return false;
                }
                for (const auto& w : *list) {
                    out << w.id << "\t" << w.kind << "\tuser " << w.userId << " (" << w.account << ")\t$"
                        << w.amount.ToString() << "\tpays " << w.paidOut.ToString() << " " << w.currency
                        << "\tto " << w.destination << "\n";
                }
                // Counts the rows listed above, which the call limits to 1000, so a longer queue
                // is not shown in full.
                out << list->size() << " pending withdrawal" << (list->size() == 1 ? "" : "s") << "\n";
                return true;
            }
            case OperatorCommand::SettleWithdrawal:
            case OperatorCommand::RejectWithdrawal: {
                const bool settle = options.command == OperatorCommand::SettleWithdrawal;
                // Settling and rejecting differ only in the end passed on; both run through the
                // same call and the same checks.
                auto closed =
                    CloseWithdrawal(**db, options.withdrawalId,
                                    settle ? WithdrawalEnd::Paid : WithdrawalEnd::Rejected, 0, NowMs());
                if (!closed) {
                    error = closed.error();
                    return false;
                }
                const std::string id = "withdrawal " + std::to_string(options.withdrawalId);
                // An unknown or already ended withdrawal is an answer, not a failure: the body
                // still returns true, and only the code becomes 1. Running the same command twice
                // thus reports 1 the second time.
                if (*closed == CloseResult::Closed) {
                    out << id << (settle ? " settled as paid\n" : " rejected, its money returned\n");
                } else {
                    out << id
                        << (*closed == CloseResult::Unknown ? " does not exist\n" : " has ended before\n");
                    code = 1;
                }
                return true;
            }
            case OperatorCommand::SimulateDeposit: {
                // Must come first: front() below is undefined on an empty list. It also refuses a
                // coin named by the operator when none is configured.
                if (economy.withdraw.coins.empty()) {
                    error = "the economy has no coins";
                    return false;
                }
                const std::string coin =
                    options.depositCoin.empty() ? economy.withdraw.coins.front().name : options.depositCoin;
                auto coins = Decimal::Parse(options.depositAmount);
                if (!coins) {
                    error = "--deposit-amount: " + coins.error();
                    return false;
                }
                // The transfer id tells a repeated deposit from a new one: giving the same one
                // again ends in AlreadyCredited and names the earlier deposit.
                auto credited =
                    CreditDeposit(**db, economy.withdraw, coin, ChainOfAddress(options.depositAddress),
                                  options.depositAddress, *coins, options.transferId, NowMs());
                if (!credited) {
                    error = credited.error();
                    return false;
                }
                switch (credited->result) {
                    case DepositResult::Credited:
                        out << "deposit " << credited->depositId << ": $" << credited->money.ToString()
                            << " credited to user " << credited->userId << "\n";
                        break;
                    case DepositResult::AlreadyCredited:
                        out << "transfer " << options.transferId << " was credited before (deposit "
                            << credited->depositId << ")\n";
                        code = 1;
                        break;
                    case DepositResult::UnknownAddress:
                        out << options.depositAddress << " is no deposit address of this server\n";
                        code = 1;
                        break;
                }
                return true;
            }
        }
        return true;
    });
    // The body's own message is preferred as the more exact one; the transaction's error is used
    // when the body set none, for instance when the commit failed.
    if (!error.empty() || !done) {
        err << "tilestack-server: " << (error.empty() ? done.error() : error) << "\n";
        return 2;
    }
    return code;
}

}  // namespace ts::server
