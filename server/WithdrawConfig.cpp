/*
 * Fills a WithdrawConfig from the tables of a parsed TOML document and answers lookups on it.
 * ReadWithdrawTables takes the fields through small helpers that return a value or an error naming
 * the entry, and the first error ends the reading. CheckWithdraw works on a filled config and
 * tests its icons and chain names. The lookups scan the vectors in list order and hand out
 * pointers into them, so a result holds until the vector it came from changes.
 */
#include "server/WithdrawConfig.h"

#include <algorithm>
#include <cstdint>

namespace ts::server {
namespace {

using Node = toml::node_view<const toml::node>;

// Text goes through Decimal::Parse, so "1.50" needs no detour through floating point; a TOML
// integer such as 5 is taken too. A missing node is an error unless `required` is false, which
// gives a default Decimal.
Result<Decimal> AmountOf(const Node& node, const std::string& what, bool required = true) {
    if (!node) {
        if (required) return Fail(what + ": an amount is needed");
        return Decimal();
    }
    if (auto text = node.value<std::string>()) {
        auto value = Decimal::Parse(*text);
        if (!value) return Fail(what + ": " + value.error());
        if (value->IsNegative()) return Fail(what + ": an amount may not be negative");
        return *value;
    }
    if (auto whole = node.value<std::int64_t>()) {
        if (*whole < 0) return Fail(what + ": an amount may not be negative");
        return Decimal(*whole);
    }
    return Fail(what + ": expected an amount as text, e.g. \"1.50\"");
}

// A missing node fails just like a number out of range, so callers with an optional field test the
// node first. Both bounds are inclusive and are compared in 64 bits, before the cast to int.
Result<int> WholeOf(const Node& node, const std::string& what, int low, int high) {
    auto value = node.value<std::int64_t>();
    if (!value || *value < low || *value > high)
        return Fail(what + ": expected a whole number from " + std::to_string(low) + " to " +
                    std::to_string(high));
    return static_cast<int>(*value);
}

// A missing node and one that is not text both read as an empty string; callers that need the text
// test for empty afterwards.
std::string TextOf(const Node& node) {
    return node.value<std::string>().value_or(std::string());
}

// Returns the error from the enclosing function or assigns the value. The do/while makes it one
// statement, which the unbraced `if` around the coin's decimals relies on.
#define TS_TRY_ASSIGN(target, expr)               \
    do {                                          \
        auto _value = (expr);                     \
        if (!_value) return Fail(_value.error()); \
        target = *_value;                         \
    } while (0)

Status ReadChains(const Node& coin, const std::string& where, CoinConfig& out) {
    const auto* chains = coin["chains"].as_array();
    if (!chains || chains->empty()) return Fail(where + ": at least one chain is needed");
    if (chains->size() > 20) return Fail(where + ": at most 20 chains");
    for (const auto& node : *chains) {
        const Node c{node};
        ChainConfig chain;
        chain.chain = TextOf(c["chain"]);
        chain.coinType = TextOf(c["coin_type"]);
        const std::string at = where + " chain " + chain.chain;
        TS_TRY_ASSIGN(chain.minUsd, AmountOf(c["min_usd"], at + " min_usd"));
        TS_TRY_ASSIGN(chain.maxUsd, AmountOf(c["max_usd"], at + " max_usd"));
        TS_TRY_ASSIGN(chain.feeUsd, AmountOf(c["fee_usd"], at + " fee_usd", false));
        if (chain.coinType.empty()) return Fail(at + ": a coin_type is needed");
        // The fee lies strictly below the minimum so that the smallest withdrawal still leaves
        // something to send: min 1 with fee 1 is refused, min 2 with fee 1 leaves 1.
        if (chain.maxUsd < chain.minUsd || !(chain.minUsd > chain.feeUsd))
            return Fail(at + ": min_usd must be above fee_usd and at most max_usd");
        if (out.Chain(chain.chain)) return Fail(at + " is listed twice");
        out.chains.push_back(std::move(chain));
    }
    return {};
}

}  // namespace

const ChainConfig* CoinConfig::Chain(std::string_view chainName) const {
    for (const auto& chain : chains) {
        if (chain.chain == chainName) return &chain;
    }
    return nullptr;
}

// Searches what TypesFor offers, so a country's own disabled entry also hides the everywhere one:
// with base type 1 enabled for everyone but disabled under "IN", the answer for "IN" is nullptr.
const WithdrawTypeConfig* WithdrawConfig::Type(int baseType, std::string_view country) const {
    for (const WithdrawTypeConfig* type : TypesFor(country)) {
        if (type->baseType == baseType && type->enabled) return type;
    }
    return nullptr;
}

std::vector<const WithdrawTypeConfig*> WithdrawConfig::TypesFor(std::string_view country) const {
    std::vector<const WithdrawTypeConfig*> list;
    // Whether the country has its own entry for this base type; `enabled` plays no part, so a
    // disabled entry counts too.
    auto hasOwn = [&](int baseType) {
        return std::any_of(types.begin(), types.end(), [&](const WithdrawTypeConfig& t) {
            return t.baseType == baseType && !t.country.empty() && t.country == country;
        });
    };
    for (const auto& type : types) {
        if (type.country.empty() ? !hasOwn(type.baseType) : type.country == country) list.push_back(&type);
    }
    return list;
}

const BankConfig* WithdrawConfig::Bank(int id) const {
    for (const auto& bank : banks) {
        if (bank.id == id) return &bank;
    }
    return nullptr;
}

const CoinConfig* WithdrawConfig::Coin(std::string_view name) const {
    for (const auto& coin : coins) {
        if (coin.name == name) return &coin;
    }
    return nullptr;
}

// A table that is absent leaves its part of `out` as it was, while a list that is given replaces
// the old one whole. Fields are stored as they are read, so `out` is complete only when the
// returned status is a success.
Status ReadWithdrawTables(const toml::table& table, WithdrawConfig& out) {
    if (const auto* withdraw = table["withdraw"].as_table()) {
        const Node w{withdraw};
        TS_TRY_ASSIGN(out.minUsd, AmountOf(w["min_usd"], "withdraw.min_usd"));
        TS_TRY_ASSIGN(out.maxUsd, AmountOf(w["max_usd"], "withdraw.max_usd"));
        TS_TRY_ASSIGN(out.feeRatio, AmountOf(w["fee_ratio"], "withdraw.fee_ratio", false));
        TS_TRY_ASSIGN(out.feeMinUsd, AmountOf(w["fee_min_usd"], "withdraw.fee_min_usd", false));
        TS_TRY_ASSIGN(out.pendingPerUser,
                      WholeOf(w["pending_per_user"], "withdraw.pending_per_user", 1, 100));
        out.accountEditable = w["account_editable"].value_or(true);
        out.remark = TextOf(w["remark"]);
        if (!(out.feeRatio < Decimal(1))) return Fail("withdraw.fee_ratio: must be below 1");
        // Together with a ratio below 1, this keeps what the user receives above 0 for amounts
        // within the limits.
        if (out.maxUsd < out.minUsd || !(out.minUsd > out.feeMinUsd))
            return Fail("withdraw.min_usd must be above fee_min_usd and at most max_usd");
        if (out.minUsd.Truncate(2) != out.minUsd || out.maxUsd.Truncate(2) != out.maxUsd)
            return Fail("withdraw: limits have at most 2 decimals");
    }
    if (const auto* types = table["withdraw_types"].as_array()) {
        out.types.clear();
        if (types->size() > 100) return Fail("withdraw_types: at most 100");
        for (const auto& node : *types) {
            const Node t{node};
            WithdrawTypeConfig type;
            TS_TRY_ASSIGN(type.id, WholeOf(t["id"], "withdraw_types.id", 1, 1'000'000));
            const std::string where = "withdraw type " + std::to_string(type.id);
            TS_TRY_ASSIGN(type.baseType, WholeOf(t["base_type"], where + " base_type", 1, 1000));
            type.name = TextOf(t["name"]);
            type.country = TextOf(t["country"]);
            type.enabled = t["enabled"].value_or(true);
            if (type.name.empty()) return Fail(where + ": a name is needed");
            for (const auto& other : out.types) {
                if (other.id == type.id) return Fail(where + " is listed twice");
                // With one entry per base type and country, TypesFor yields at most one type of a
                // given base type.
                if (other.baseType == type.baseType && other.country == type.country)
                    return Fail(where + ": base type " + std::to_string(type.baseType) +
                                " is listed twice for '" + type.country + "'");
            }
            out.types.push_back(std::move(type));
        }
    }
    if (const auto* banks = table["banks"].as_array()) {
        out.banks.clear();
        if (banks->size() > 1000) return Fail("banks: at most 1000");
        for (const auto& node : *banks) {
            const Node b{node};
            BankConfig bank;
            TS_TRY_ASSIGN(bank.id, WholeOf(b["id"], "banks.id", 1, 1'000'000));
            const std::string where = "bank " + std::to_string(bank.id);
            bank.country = TextOf(b["country"]);
            bank.name = TextOf(b["name"]);
            bank.code = TextOf(b["code"]);
            bank.number = TextOf(b["number"]);
            if (bank.name.empty() || bank.country.empty() || bank.code.empty())
                return Fail(where + ": a country, a name and a code are needed");
            if (out.Bank(bank.id)) return Fail(where + " is listed twice");
            out.banks.push_back(std::move(bank));
        }
    }
    if (const auto* coins = table["coins"].as_array()) {
        out.coins.clear();
        if (coins->size() > 20) return Fail("coins: at most 20");
        for (const auto& node : *coins) {
            const Node c{node};
            CoinConfig coin;
            coin.name = TextOf(c["name"]);
            const std::string where = "coin " + coin.name;
            if (coin.name.empty()) return Fail("coins: a name is needed");
            coin.icon = TextOf(c["icon"]);
            TS_TRY_ASSIGN(coin.usdPrice, AmountOf(c["usd_price"], where + " usd_price"));
            // Without this test WholeOf would refuse a coin that leaves the field out; as it is,
            // the default of CoinConfig stays.
            if (c["decimals"])
                TS_TRY_ASSIGN(coin.decimals, WholeOf(c["decimals"], where + " decimals", 0, 8));
            coin.depositNote = TextOf(c["deposit_note"]);
            coin.withdrawNote = TextOf(c["withdraw_note"]);
            // The price is the divisor when dollars are turned into coins.
            if (!(coin.usdPrice > Decimal(0))) return Fail(where + ": usd_price must be above 0");
            if (auto status = ReadChains(c, where, coin); !status) return status;
            if (out.Coin(coin.name)) return Fail(where + " is listed twice");
            out.coins.push_back(std::move(coin));
        }
    }
    return {};
}

#undef TS_TRY_ASSIGN

Status CheckWithdraw(const WithdrawConfig& config) {
    for (const auto& coin : config.coins) {
        const std::string& icon = coin.icon;
        // A path starts with a single slash; "//host/x.png" is refused because a browser reads it
        // as an address on another host.
        if (!icon.empty() && !icon.starts_with("https://") &&
            !(icon.starts_with('/') && !icon.starts_with("//")))
            return Fail("coin " + coin.name + ": an icon is https://... or a path on this server, got '" +
                        icon + "'");
        for (const auto& chain : coin.chains) {
            // The comparison is exact, so "trx" is refused. The endpoints upper-case the chain
            // name a client sends before looking it up, which works because the names kept here
            // are upper case.
            if (chain.chain != "TRX" && chain.chain != "ETH" && chain.chain != "BTC")
                return Fail("coin " + coin.name + ": chain " + chain.chain +
                            " has no address form (TRX, ETH, BTC)");
        }
    }
    return {};
}

}  // namespace ts::server
