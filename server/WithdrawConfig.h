#pragma once
// What the economy says about taking money out and bringing coins in: the kinds of payout offered
// per country, the banks of each country, the limits and fees of a withdrawal, and the coins with
// the chains they travel on. Read from the economy file's [withdraw], [[withdraw_types]],
// [[banks]] and [[coins]] tables (server/DefaultEconomy.toml has the built-in ones).

#include <toml++/toml.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/Decimal.h"
#include "engine/Result.h"

namespace ts::server {

// One kind of payout. `baseType` is the client's WithdrawBaseTypeId: 1 a bank card, 3 a coin,
// 5, 8, 9, 10 other accounts with a holder name and a number.
struct WithdrawTypeConfig {
    int id = 0;
    int baseType = 0;
    std::string name;
    std::string country;  // offered to users of this country; empty: to everyone
    bool enabled = true;
};

struct BankConfig {
    int id = 0;
    std::string country;
    std::string name;
    std::string code;    // the bank's code, kept as the account's DocumenCode
    std::string number;  // the bank's own number (routing or sort code), shown as BankNo
};

struct ChainConfig {
    std::string chain;     // "TRX", "ETH" or "BTC": the address form
    std::string coinType;  // the label the client shows and sends back
    Decimal minUsd;        // smallest withdrawal on this chain, US dollars
    Decimal maxUsd;        // largest
    Decimal feeUsd;        // flat fee of a withdrawal, US dollars
};

struct CoinConfig {
    std::string name;          // "USDT"
    std::string icon;          // an address or a path on this server; may be empty
    Decimal usdPrice;          // US dollars per coin (> 0)
    int decimals = 6;          // decimals a coin amount may have
    std::string depositNote;   // instructions under a deposit address; "||" breaks a line
    std::string withdrawNote;  // notes under the coin withdrawal form
    std::vector<ChainConfig> chains;

    const ChainConfig* Chain(std::string_view chainName) const;
};

struct WithdrawConfig {
    Decimal minUsd{1};            // smallest bank withdrawal from the balance
    Decimal maxUsd{5000};         // largest
    Decimal feeRatio;             // bank withdrawal fee as a fraction of the amount (balance mode)
    Decimal feeMinUsd;            // the least fee of a bank withdrawal (balance mode)
    int pendingPerUser = 5;       // withdrawals waiting for the operator, per user
    bool accountEditable = true;  // whether a stored payout account may be changed
    std::string remark;           // notes under the withdrawal form; "||" breaks a line
    std::vector<WithdrawTypeConfig> types;
    std::vector<BankConfig> banks;
    std::vector<CoinConfig> coins;

    // The enabled type of `baseType` offered in `country`, or nullptr.
    const WithdrawTypeConfig* Type(int baseType, std::string_view country) const;
    // The types offered in `country`, in list order: its own, or when it has none of a base type,
    // the everywhere ones.
    std::vector<const WithdrawTypeConfig*> TypesFor(std::string_view country) const;
    const BankConfig* Bank(int id) const;
    const CoinConfig* Coin(std::string_view name) const;
};

// Reads the tables named above from `table` into `out`, replacing each table given.
Status ReadWithdrawTables(const toml::table& table, WithdrawConfig& out);
// What the tables name must fit together (banks of known countries, chains with address forms).
Status CheckWithdraw(const WithdrawConfig& config);

}  // namespace ts::server
