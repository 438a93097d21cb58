#pragma once
// The game's economy and content: today's levels with their stakes and rewards, prop uses and
// prices, the gift of a new account, the earning tasks and the demo account. Read from the
// built-in default (server/DefaultEconomy.toml, embedded at build time), with the tables of the
// settings file laid over it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Decimal.h"
#include "engine/Result.h"
#include "server/WithdrawConfig.h"

namespace ts::server {

struct LevelConfig {
    int number = 0;
    Decimal stake;               // money charged when a play starts
    Decimal reward;              // money paid for a pass
    Decimal passRate;            // shown as a fraction
    std::int64_t propPrice = 0;  // diamonds per prop use
    int type = 0;                // 1: hard level
};

struct TaskConfig {
    std::string code;
    std::string name;
    int reward = 0;
    int perDay = 0;
    std::string shareUrl;
};

struct CountryConfig {
    std::string code;
    std::string name;
    std::string areaCode;
    std::string currencySymbol;
    std::uint32_t flag[3] = {0, 0, 0};  // stripe colours, 0xRRGGBB
    bool flagVertical = false;
};

struct LanguageConfig {
    std::string lang;
    std::string name;
    std::string firstLetter;
};

struct SocialConfig {
    std::string platform;
    std::string open;  // "1" or "0"
};

struct NoticeConfig {
    int id = 0;
    std::string title;
    std::string html;
    std::int64_t releaseMs = 0;
};

// A small HTML page the server serves itself under /pages/ (customer service, download, terms,
// privacy, help, sharing): where the app's outward links lead on a server without a web site.
struct PageConfig {
    std::string path;  // "/pages/support": "/pages/" and lower-case letters, digits and dashes
    std::string title;
    std::string html;  // the body, HTML; "{version}" stands for the app's latest version
};

// Payment: the channels, the countries paid in, the diamond packages and the bonus tiers of a
// money recharge. Amounts of a country are in its currency; bonus tiers in US dollars.
struct PayTypeConfig {
    int id = 0;
    std::string name;
    std::string icon;  // an address, or empty
};

struct PayCountryConfig {
    std::string code;  // one of the economy's countries
    Decimal usdRate;   // units of the country's currency per US dollar (> 0)
    int decimals = 2;  // decimals an amount of the currency may have
    Decimal minAmount;
    Decimal maxAmount;
    std::vector<int> payTypes;  // ids of the channels offered, in list order
    std::string prompt;         // the instruction under the recharge amount field
};

struct GoodsConfig {
    int id = 0;
    std::string country;
    Decimal amount;  // price in the country's currency
    std::int64_t diamonds = 0;
    std::int64_t giftDiamonds = 0;
    bool hot = false;
};

struct BonusTierConfig {
    int id = 0;
    Decimal minUsd;
    Decimal maxUsd;
    std::int64_t diamonds = 0;
};

struct PayConfig {
    int orderMinutes = 30;      // an order not paid within this time expires
    int openOrdersPerUser = 5;  // open orders a user may have at once
    std::vector<PayTypeConfig> types;
    std::vector<PayCountryConfig> countries;
    std::vector<GoodsConfig> goods;
    std::vector<BonusTierConfig> bonusTiers;

    const PayTypeConfig* Type(int id) const;
    const PayCountryConfig* Country(std::string_view code) const;
    const GoodsConfig* Goods(int id) const;
    // The bonus diamonds of a recharge worth `usd`: of the tiers whose minimum it reaches, the one
    // with the greatest maximum (the first of equals); 0 when none is reached.
    std::int64_t BonusDiamonds(const Decimal& usd) const;
};

// Links in the economy are absolute ("https://...") or paths on the server's own public address
// ("/pages/help"), which the server completes when it answers.
struct AppConfig {
    std::string version;     // the latest version; empty in the settings: this build's own version
    std::string minVersion;  // the lowest version that may still run; empty: this build's own
    std::string downloadLink;
    std::string shareUrl;
    std::string serviceTermsUrl;
    std::string privacyUrl;
    std::string helpUrl;
    std::string inviteCodePrefix;
};

struct Economy {
    std::uint64_t levelSeed = 0;
    std::int64_t startingDiamonds = 0;
    Decimal startingMoney;
    std::string currencySymbol = "$";
    int pictureCodeMinutes = 5;
    std::string customerServiceUrl;
    std::string contactIM, contactTG, contactMG, contactMS;
    std::string allDoneMessage;
    std::int64_t dailyDiamonds = 0;
    // A card shows the pass rate measured over the last week once this many plays of its level
    // ended (0: always the level's pass_rate).
    int measuredPassRatePlays = 20;
    AppConfig app;
    std::vector<CountryConfig> countries;
    std::vector<LanguageConfig> languages;
    std::vector<SocialConfig> social;
    std::vector<NoticeConfig> notices;
    std::vector<PageConfig> pages;
    PayConfig pay;
    WithdrawConfig withdraw;            // payouts, banks and coins
    int propUses[5] = {0, 0, 0, 0, 0};  // by prop type 1..4
    std::vector<LevelConfig> levels;
    std::vector<TaskConfig> tasks;
    std::string demoAccount;
    std::string demoPassword;
    std::int64_t demoDiamonds = 0;
    Decimal demoMoney;

    const LevelConfig* Level(int number) const;
    const CountryConfig* Country(std::string_view code) const;
    // The level after `number` in card order, or nullptr.
    const LevelConfig* NextLevel(int number) const;
    const PageConfig* Page(std::string_view path) const;
};

// The version name of this build of the server and the client ("0.1.0").
std::string_view BuildVersion();

// The built-in economy text.
std::string_view DefaultEconomyText();

// The built-in economy with the tables of `overrideToml` (may be empty) laid over it.
Result<Economy> LoadEconomy(std::string_view overrideToml, std::string_view sourceName = "settings");

}  // namespace ts::server
