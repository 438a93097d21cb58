#include "server/Economy.h"

#include <toml++/toml.h>

#include <algorithm>
#include <charconv>
#include <limits>

namespace ts::server {
namespace {

constexpr std::string_view kDefaultEconomy =
#include "DefaultEconomy.inc"
    ;

#ifndef TILESTACK_VERSION_NAME
#define TILESTACK_VERSION_NAME "0.0.0"
#endif

// A link is empty, absolute over HTTP(S) or a path on the server itself.
Status CheckLink(const std::string& link, std::string_view what) {
    if (link.empty() || link.starts_with("https://") || link.starts_with("http://")) return {};
    if (link.starts_with('/') && !link.starts_with("//")) return {};
    return Fail(std::string(what) + ": a link is https://... or a path on this server (/pages/...), got '" +
                link + "'");
}

bool IsPagePath(std::string_view path) {
    constexpr std::string_view kPrefix = "/pages/";
    if (!path.starts_with(kPrefix) || path.size() == kPrefix.size() || path.size() > 64) return false;
    return path.substr(kPrefix.size()).find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") ==
           std::string_view::npos;
}

Result<Decimal> MoneyOf(const toml::node_view<const toml::node>& node, std::string_view what) {
    if (auto text = node.value<std::string>()) {
        auto value = Decimal::Parse(*text);
        if (!value) return Fail(std::string(what) + ": " + value.error());
        if (value->IsNegative()) return Fail(std::string(what) + ": an amount may not be negative");
        return *value;
    }
    if (auto whole = node.value<std::int64_t>()) {
        if (*whole < 0) return Fail(std::string(what) + ": an amount may not be negative");
        return Decimal(*whole);
    }
    return Fail(std::string(what) + ": expected an amount as text, e.g. \"1.50\"");
}

template <typename T>
Result<T> WholeOf(const toml::node_view<const toml::node>& node, std::string_view what, T low, T high) {
    auto value = node.value<std::int64_t>();
    if (!value || *value < static_cast<std::int64_t>(low) || *value > static_cast<std::int64_t>(high)) {
        return Fail(std::string(what) + ": expected a whole number from " + std::to_string(low) + " to " +
                    std::to_string(high));
    }
    return static_cast<T>(*value);
}

std::string TextOf(const toml::node_view<const toml::node>& node, std::string fallback = {}) {
    return node.value<std::string>().value_or(std::move(fallback));
}

#define TS_TRY_ASSIGN(target, expr)               \
    do {                                          \
        auto _value = (expr);                     \
        if (!_value) return Fail(_value.error()); \
        target = *_value;                         \
    } while (0)

// A fraction 0..1, as text ("0.95") or a number.
Result<Decimal> FractionOf(const toml::node_view<const toml::node>& node, std::string_view what) {
    const auto real = node.value_exact<double>();
    auto value = real ? Decimal::FromDouble(*real) : MoneyOf(node, what);
    if (!value || *value > Decimal(1) || value->IsNegative())
        return Fail(std::string(what) + ": expected a fraction from 0 to 1, e.g. \"0.95\"");
    return value;
}

// The [curve] table; like every table, one in the settings replaces the built-in one whole.
Status ReadCurve(const toml::node_view<const toml::node>& c, CurveConfig& out) {
    out = CurveConfig{};
    levels::CurveSettings& curve = out.settings;
    if (auto model = c["model"].value<std::string>()) {
        bool known = false;
        for (levels::SkillModel candidate : levels::kSkillModels) {
            if (levels::SkillModelName(candidate) == *model) {
                curve.model = candidate;
                known = true;
            }
        }
        if (!known) return Fail("curve.model: expected \"random\", \"matcher\" or \"lookahead\"");
    }
    const std::pair<const char*, double*> fractions[] = {{"first", &curve.first},
                                                         {"decline", &curve.decline},
                                                         {"floor", &curve.floor},
                                                         {"hard_target", &curve.hardTarget},
                                                         {"tolerance", &curve.tolerance}};
    for (const auto& [key, target] : fractions) {
        if (!c[key]) continue;
        auto value = FractionOf(c[key], std::string("curve.") + key);
        if (!value) return Fail(value.error());
        *target = value->ToDouble();
    }
    if (c["plays"])
        TS_TRY_ASSIGN(curve.plays, (WholeOf<std::uint32_t>(c["plays"], "curve.plays", 10, 100'000)));
    if (c["search_plays"]) {
        TS_TRY_ASSIGN(curve.searchPlays,
                      (WholeOf<std::uint32_t>(c["search_plays"], "curve.search_plays", 10, 100'000)));
    }
    if (c["tries"]) TS_TRY_ASSIGN(curve.tries, (WholeOf<std::uint32_t>(c["tries"], "curve.tries", 1, 200)));
    if (const auto* hard = c["hard_levels"].as_array()) {
        curve.hardLevels.clear();
        for (const auto& entry : *hard) {
            auto number = entry.value<std::int64_t>();
            if (!number || *number < 1 || *number > 100'000)
                return Fail("curve.hard_levels: expected level numbers from 1 to 100000");
            curve.hardLevels.push_back(static_cast<std::int32_t>(*number));
        }
    }
    auto expected = FractionOf(c["expected_return"], "curve.expected_return");
    if (!expected) return Fail(expected.error());
    if (expected->IsZero()) return Fail("curve.expected_return: must be above 0");
    out.expectedReturn = *expected;
    if (c["max_reward_factor"])
        TS_TRY_ASSIGN(out.maxRewardFactor, MoneyOf(c["max_reward_factor"], "curve.max_reward_factor"));
    return {};
}

Status ReadTables(const toml::table& table, Economy& out) {
    if (const auto* economy = table["economy"].as_table()) {
        const toml::node_view<const toml::node> e{economy};
        TS_TRY_ASSIGN(out.levelSeed, (WholeOf<std::uint64_t>(e["level_seed"], "economy.level_seed", 0,
                                                             std::numeric_limits<std::int64_t>::max())));
        TS_TRY_ASSIGN(
            out.startingDiamonds,
            (WholeOf<std::int64_t>(e["starting_diamonds"], "economy.starting_diamonds", 0, 1'000'000'000)));
        TS_TRY_ASSIGN(out.startingMoney, MoneyOf(e["starting_money"], "economy.starting_money"));
        TS_TRY_ASSIGN(out.pictureCodeMinutes,
                      (WholeOf<int>(e["picture_code_minutes"], "economy.picture_code_minutes", 1, 60)));
        out.currencySymbol = TextOf(e["currency_symbol"], "$");
        out.customerServiceUrl = TextOf(e["customer_service_url"]);
        out.contactIM = TextOf(e["contact_im"]);
        out.contactTG = TextOf(e["contact_tg"]);
        out.contactMG = TextOf(e["contact_mg"]);
        out.contactMS = TextOf(e["contact_ms"]);
        out.allDoneMessage = TextOf(e["all_done_message"]);
        TS_TRY_ASSIGN(out.dailyDiamonds,
                      (WholeOf<std::int64_t>(e["daily_diamonds"], "economy.daily_diamonds", 0, 1'000'000)));
        if (e["measured_pass_rate_plays"]) {
            TS_TRY_ASSIGN(out.measuredPassRatePlays,
                          (WholeOf<int>(e["measured_pass_rate_plays"], "economy.measured_pass_rate_plays", 0,
                                        1'000'000)));
        }
    }
    if (const auto* props = table["props"].as_table()) {
        const toml::node_view<const toml::node> p{props};
        const char* names[] = {"", "move_out", "undo", "shuffle", "revive"};
        for (int type = 1; type <= 4; ++type) {
            TS_TRY_ASSIGN(out.propUses[type],
                          (WholeOf<int>(p[names[type]], std::string("props.") + names[type], 0, 1000)));
        }
    }
    if (const auto* levels = table["levels"].as_array()) {
        out.levels.clear();
        for (const auto& node : *levels) {
            const auto* level = node.as_table();
            if (!level) return Fail("levels: each entry must be a table");
            const toml::node_view<const toml::node> l{level};
            LevelConfig config;
            TS_TRY_ASSIGN(config.number, (WholeOf<int>(l["number"], "levels.number", 1, 100000)));
            const std::string where = "level " + std::to_string(config.number);
            TS_TRY_ASSIGN(config.stake, MoneyOf(l["stake"], where + " stake"));
            config.rewardPriced = !l["reward"];
            if (!config.rewardPriced) TS_TRY_ASSIGN(config.reward, MoneyOf(l["reward"], where + " reward"));
            config.rateSimulated = !l["pass_rate"];
            if (!config.rateSimulated)
                TS_TRY_ASSIGN(config.passRate, FractionOf(l["pass_rate"], where + " pass_rate"));
            TS_TRY_ASSIGN(config.propPrice,
                          (WholeOf<std::int64_t>(l["prop_price"], where + " prop_price", 0, 1'000'000)));
            config.typeFromCurve = !l["type"];
            if (!config.typeFromCurve)
                TS_TRY_ASSIGN(config.type, (WholeOf<int>(l["type"], where + " type", 0, 1)));
            if (out.Level(config.number)) return Fail(where + " is listed twice");
            out.levels.push_back(config);
        }
        if (out.levels.empty()) return Fail("levels: at least one level is needed");
    }
    if (const auto* curve = table["curve"].as_table()) {
        if (auto status = ReadCurve(toml::node_view<const toml::node>{curve}, out.curve); !status)
            return status;
    }
    if (const auto* tasks = table["tasks"].as_array()) {
        out.tasks.clear();
        for (const auto& node : *tasks) {
            const auto* task = node.as_table();
            if (!task) return Fail("tasks: each entry must be a table");
            const toml::node_view<const toml::node> t{task};
            TaskConfig config;
            config.code = TextOf(t["code"]);
            if (config.code.empty()) return Fail("tasks: every task needs a code");
            config.name = TextOf(t["name"]);
            TS_TRY_ASSIGN(config.reward, (WholeOf<int>(t["reward"], "task reward", 0, 1'000'000)));
            TS_TRY_ASSIGN(config.perDay, (WholeOf<int>(t["per_day"], "task per_day", 0, 1000)));
            config.shareUrl = TextOf(t["share_url"]);
            out.tasks.push_back(std::move(config));
        }
    }
    if (const auto* app = table["app"].as_table()) {
        const toml::node_view<const toml::node> a{app};
        out.app.version = TextOf(a["version"]);
        out.app.minVersion = TextOf(a["min_version"]);
        out.app.downloadLink = TextOf(a["download_link"]);
        out.app.shareUrl = TextOf(a["share_url"]);
        out.app.serviceTermsUrl = TextOf(a["service_terms_url"]);
        out.app.privacyUrl = TextOf(a["privacy_url"]);
        out.app.helpUrl = TextOf(a["help_url"]);
        out.app.inviteCodePrefix = TextOf(a["invite_code_prefix"]);
        // Without versions of its own the server asks nothing of a client of its own build.
        if (out.app.version.empty()) out.app.version = std::string(BuildVersion());
        if (out.app.minVersion.empty()) out.app.minVersion = std::string(BuildVersion());
    }
    if (const auto* pages = table["pages"].as_array()) {
        out.pages.clear();
        for (const auto& node : *pages) {
            const toml::node_view<const toml::node> p{node};
            PageConfig config{TextOf(p["path"]), TextOf(p["title"]), TextOf(p["html"])};
            if (!IsPagePath(config.path)) {
                return Fail("pages: a path is /pages/ and lower-case letters, digits or dashes, got '" +
                            config.path + "'");
            }
            if (out.Page(config.path)) return Fail("pages: " + config.path + " is given twice");
            out.pages.push_back(std::move(config));
        }
    }
    if (const auto* countries = table["countries"].as_array()) {
        out.countries.clear();
        for (const auto& node : *countries) {
            const auto* country = node.as_table();
            if (!country) return Fail("countries: each entry must be a table");
            const toml::node_view<const toml::node> c{country};
            CountryConfig config;
            config.code = TextOf(c["code"]);
            if (config.code.empty() || config.code.size() > 3 ||
                config.code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos) {
                return Fail("countries: a code is 2 or 3 capital letters, got '" + config.code + "'");
            }
            config.name = TextOf(c["name"]);
            config.areaCode = TextOf(c["area_code"]);
            config.currencySymbol = TextOf(c["currency_symbol"]);
            config.flagVertical = c["flag_vertical"].value_or(false);
            const auto* flag = c["flag"].as_array();
            if (!flag || flag->size() != 3)
                return Fail("country " + config.code + ": flag needs three colours");
            for (std::size_t i = 0; i < 3; ++i) {
                const std::string colour = (*flag)[i].value_or(std::string());
                // Every one of the six digits must be hex: "#12x456" is refused, not read as 0x12.
                unsigned value = 0;
                const char* digits = colour.data() + 1;
                const char* end = colour.data() + colour.size();
                if (colour.size() != 7 || colour[0] != '#' ||
                    std::from_chars(digits, end, value, 16).ptr != end) {
                    return Fail("country " + config.code + ": colours are written #RRGGBB");
                }
                config.flag[i] = value;
            }
            out.countries.push_back(std::move(config));
        }
        // A new country list keeps the pay countries (and their goods) it still has; pay tables
        // given beside it are read next and checked against it.
        std::erase_if(out.pay.countries, [&](const PayCountryConfig& pay) { return !out.Country(pay.code); });
        std::erase_if(out.pay.goods,
                      [&](const GoodsConfig& goods) { return !out.pay.Country(goods.country); });
    }
    if (const auto* languages = table["languages"].as_array()) {
        out.languages.clear();
        for (const auto& node : *languages) {
            const toml::node_view<const toml::node> l{node};
            LanguageConfig config{TextOf(l["lang"]), TextOf(l["name"]), TextOf(l["first_letter"])};
            if (config.lang.empty()) return Fail("languages: every language needs a lang code");
            out.languages.push_back(std::move(config));
        }
    }
    if (const auto* social = table["social"].as_array()) {
        out.social.clear();
        for (const auto& node : *social) {
            const toml::node_view<const toml::node> p{node};
            out.social.push_back(SocialConfig{TextOf(p["platform"]), TextOf(p["open"], "1")});
        }
    }
    if (const auto* notices = table["notices"].as_array()) {
        out.notices.clear();
        for (const auto& node : *notices) {
            const toml::node_view<const toml::node> n{node};
            NoticeConfig config;
            TS_TRY_ASSIGN(config.id, (WholeOf<int>(n["id"], "notice id", 0, 1'000'000'000)));
            config.title = TextOf(n["title"]);
            config.html = TextOf(n["html"]);
            TS_TRY_ASSIGN(config.releaseMs,
                          (WholeOf<std::int64_t>(n["release_ms"], "notice release_ms", 0, 32503680000000)));
            out.notices.push_back(std::move(config));
        }
    }
    if (const auto* pay = table["pay"].as_table()) {
        const toml::node_view<const toml::node> p{pay};
        TS_TRY_ASSIGN(out.pay.orderMinutes, (WholeOf<int>(p["order_minutes"], "pay.order_minutes", 1, 1440)));
        TS_TRY_ASSIGN(out.pay.openOrdersPerUser,
                      (WholeOf<int>(p["open_orders_per_user"], "pay.open_orders_per_user", 1, 100)));
    }
    if (const auto* types = table["pay_types"].as_array()) {
        out.pay.types.clear();
        if (types->size() > 50) return Fail("pay_types: at most 50");
        for (const auto& node : *types) {
            const toml::node_view<const toml::node> t{node};
            PayTypeConfig config;
            TS_TRY_ASSIGN(config.id, (WholeOf<int>(t["id"], "pay_types.id", 1, 1'000'000)));
            config.name = TextOf(t["name"]);
            config.icon = TextOf(t["icon"]);
            if (config.name.empty())
                return Fail("pay type " + std::to_string(config.id) + ": a name is needed");
            if (out.pay.Type(config.id))
                return Fail("pay type " + std::to_string(config.id) + " is listed twice");
            out.pay.types.push_back(std::move(config));
        }
    }
    if (const auto* countries = table["pay_countries"].as_array()) {
        out.pay.countries.clear();
        for (const auto& node : *countries) {
            const toml::node_view<const toml::node> c{node};
            PayCountryConfig config;
            config.code = TextOf(c["code"]);
            const std::string where = "pay country " + config.code;
            TS_TRY_ASSIGN(config.usdRate, MoneyOf(c["usd_rate"], where + " usd_rate"));
            TS_TRY_ASSIGN(config.decimals, (WholeOf<int>(c["decimals"], where + " decimals", 0, 4)));
            TS_TRY_ASSIGN(config.minAmount, MoneyOf(c["min_amount"], where + " min_amount"));
            TS_TRY_ASSIGN(config.maxAmount, MoneyOf(c["max_amount"], where + " max_amount"));
            config.prompt = TextOf(c["prompt"]);
            if (const auto* ids = c["pay_types"].as_array()) {
                for (const auto& id : *ids) {
                    auto value = id.value<std::int64_t>();
                    if (!value) return Fail(where + ": pay_types are channel ids");
                    config.payTypes.push_back(static_cast<int>(*value));
                }
            }
            if (!(config.usdRate > Decimal(0))) return Fail(where + ": usd_rate must be above 0");
            if (config.maxAmount < config.minAmount || !(config.minAmount > Decimal(0)))
                return Fail(where + ": min_amount must be above 0 and at most max_amount");
            if (out.pay.Country(config.code)) return Fail(where + " is listed twice");
            out.pay.countries.push_back(std::move(config));
        }
    }
    if (const auto* goods = table["goods"].as_array()) {
        out.pay.goods.clear();
        for (const auto& node : *goods) {
            const toml::node_view<const toml::node> g{node};
            GoodsConfig config;
            TS_TRY_ASSIGN(config.id, (WholeOf<int>(g["id"], "goods.id", 1, 1'000'000)));
            const std::string where = "goods " + std::to_string(config.id);
            config.country = TextOf(g["country"]);
            TS_TRY_ASSIGN(config.amount, MoneyOf(g["amount"], where + " amount"));
            TS_TRY_ASSIGN(config.diamonds,
                          (WholeOf<std::int64_t>(g["diamonds"], where + " diamonds", 1, 1'000'000'000)));
            if (g["gift_diamonds"]) {
                TS_TRY_ASSIGN(
                    config.giftDiamonds,
                    (WholeOf<std::int64_t>(g["gift_diamonds"], where + " gift_diamonds", 0, 1'000'000'000)));
            }
            config.hot = g["hot"].value_or(false);
            if (!(config.amount > Decimal(0))) return Fail(where + ": amount must be above 0");
            if (out.pay.Goods(config.id)) return Fail(where + " is listed twice");
            out.pay.goods.push_back(std::move(config));
        }
    }
    if (const auto* tiers = table["recharge_bonus"].as_array()) {
        out.pay.bonusTiers.clear();
        for (const auto& node : *tiers) {
            const toml::node_view<const toml::node> t{node};
            BonusTierConfig config;
            TS_TRY_ASSIGN(config.id, (WholeOf<int>(t["id"], "recharge_bonus.id", 1, 1'000'000)));
            const std::string where = "recharge bonus " + std::to_string(config.id);
            TS_TRY_ASSIGN(config.minUsd, MoneyOf(t["min_usd"], where + " min_usd"));
            TS_TRY_ASSIGN(config.maxUsd, MoneyOf(t["max_usd"], where + " max_usd"));
            TS_TRY_ASSIGN(config.diamonds,
                          (WholeOf<std::int64_t>(t["diamonds"], where + " diamonds", 0, 1'000'000'000)));
            out.pay.bonusTiers.push_back(config);
        }
    }
    if (const auto* team = table["team"].as_table()) {
        const toml::node_view<const toml::node> t{team};
        const auto* rates = t["rates"].as_array();
        if (!rates || rates->size() != 3)
            return Fail("team.rates: three rates, level 1 to 3, e.g. [\"0.1\", ...]");
        Decimal sum;
        for (std::size_t i = 0; i < 3; ++i) {
            const std::string what = "team.rates[" + std::to_string(i) + "]";
            TS_TRY_ASSIGN(out.team.rates[i], MoneyOf(toml::node_view<const toml::node>{(*rates)[i]}, what));
            auto added = Decimal::Add(sum, out.team.rates[i]);
            if (!added) return Fail(what + ": " + added.error());
            sum = *added;
        }
        // More than the whole spend would pay the team more than the game took in.
        if (sum > Decimal(1)) return Fail("team.rates: the three rates add up to more than 1");
        const std::string currency = TextOf(t["currency"], "money");
        if (currency == "money") {
            out.team.currency = CommissionCurrency::Money;
        } else if (currency == "diamond") {
            out.team.currency = CommissionCurrency::Diamond;
        } else {
            return Fail("team.currency: \"money\" or \"diamond\", got '" + currency + "'");
        }
        TS_TRY_ASSIGN(out.team.diamondValue, MoneyOf(t["diamond_value"], "team.diamond_value"));
        if (out.team.diamondValue.IsZero()) return Fail("team.diamond_value: must be above 0");
        out.team.rulesUrl = TextOf(t["rules_url"]);
        out.team.shareUrl = TextOf(t["share_url"]);
        out.team.shareMsg = TextOf(t["share_msg"]);
        out.team.shareMsgChinese = TextOf(t["share_msg_zh"]);
    }
    if (const auto* demo = table["demo"].as_table()) {
        const toml::node_view<const toml::node> d{demo};
        out.demoAccount = TextOf(d["account"]);
        out.demoPassword = TextOf(d["password"]);
        if (!out.demoPassword.empty() && out.demoPassword.size() < 6) {
            return Fail("demo.password: at least 6 characters");
        }
        TS_TRY_ASSIGN(out.demoDiamonds,
                      (WholeOf<std::int64_t>(d["diamonds"], "demo.diamonds", 0, 1'000'000'000)));
        TS_TRY_ASSIGN(out.demoMoney, MoneyOf(d["money"], "demo.money"));
    }
    return {};
}

#undef TS_TRY_ASSIGN

Status CheckLinks(const Economy& economy) {
    const std::pair<const std::string*, std::string_view> links[] = {
        {&economy.customerServiceUrl, "economy.customer_service_url"},
        {&economy.contactIM, "economy.contact_im"},
        {&economy.contactTG, "economy.contact_tg"},
        {&economy.contactMG, "economy.contact_mg"},
        {&economy.contactMS, "economy.contact_ms"},
        {&economy.app.downloadLink, "app.download_link"},
        {&economy.app.shareUrl, "app.share_url"},
        {&economy.app.serviceTermsUrl, "app.service_terms_url"},
        {&economy.app.privacyUrl, "app.privacy_url"},
        {&economy.app.helpUrl, "app.help_url"},
        {&economy.team.rulesUrl, "team.rules_url"},
        {&economy.team.shareUrl, "team.share_url"},
    };
    for (const auto& [link, what] : links) {
        if (auto status = CheckLink(*link, what); !status) return status;
    }
    for (const auto& task : economy.tasks) {
        if (auto status = CheckLink(task.shareUrl, "task " + task.code + " share_url"); !status)
            return status;
    }
    return {};
}

// What the pay tables name must exist: the countries, the channels and the goods' countries.
Status CheckPay(const Economy& economy) {
    const PayConfig& pay = economy.pay;
    for (const auto& country : pay.countries) {
        if (!economy.Country(country.code))
            return Fail("pay country " + country.code + " is not one of the countries");
        for (const int id : country.payTypes) {
            if (!pay.Type(id))
                return Fail("pay country " + country.code + ": no pay type " + std::to_string(id));
        }
        if (country.minAmount.Truncate(country.decimals) != country.minAmount ||
            country.maxAmount.Truncate(country.decimals) != country.maxAmount)
            return Fail("pay country " + country.code + ": limits with more decimals than the currency has");
    }
    for (const auto& goods : pay.goods) {
        const PayCountryConfig* country = pay.Country(goods.country);
        if (!country) return Fail("goods " + std::to_string(goods.id) + ": no pay country " + goods.country);
        if (goods.amount.Truncate(country->decimals) != goods.amount)
            return Fail("goods " + std::to_string(goods.id) + ": more decimals than the currency has");
    }
    return {};
}

Status ParseInto(std::string_view text, std::string_view sourceName, Economy& out) {
    toml::table table;
    try {
        table = toml::parse(text, sourceName);
    } catch (const toml::parse_error& error) {
        return Fail(std::string(sourceName) + ":" + std::to_string(error.source().begin.line) + ": " +
                    std::string(error.description()));
    }
    if (auto status = ReadTables(table, out); !status) return status;
    return ReadWithdrawTables(table, out.withdraw);
}

}  // namespace

const LevelConfig* Economy::Level(int number) const {
    for (const auto& level : levels) {
        if (level.number == number) return &level;
    }
    return nullptr;
}

const CountryConfig* Economy::Country(std::string_view code) const {
    for (const auto& country : countries) {
        if (country.code == code) return &country;
    }
    return nullptr;
}

const PageConfig* Economy::Page(std::string_view path) const {
    for (const auto& page : pages) {
        if (page.path == path) return &page;
    }
    return nullptr;
}

const PayTypeConfig* PayConfig::Type(int id) const {
    for (const auto& type : types) {
        if (type.id == id) return &type;
    }
    return nullptr;
}

const PayCountryConfig* PayConfig::Country(std::string_view code) const {
    for (const auto& country : countries) {
        if (country.code == code) return &country;
    }
    return nullptr;
}

const GoodsConfig* PayConfig::Goods(int id) const {
    for (const auto& item : goods) {
        if (item.id == id) return &item;
    }
    return nullptr;
}

std::int64_t PayConfig::BonusDiamonds(const Decimal& usd) const {
    const BonusTierConfig* best = nullptr;
    for (const auto& tier : bonusTiers) {
        if (tier.minUsd <= usd && (!best || tier.maxUsd > best->maxUsd)) best = &tier;
    }
    return best ? best->diamonds : 0;
}

std::string_view BuildVersion() {
    return TILESTACK_VERSION_NAME;
}

const LevelConfig* Economy::NextLevel(int number) const {
    for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
        if (levels[i].number == number) return &levels[i + 1];
    }
    return nullptr;
}

std::string_view DefaultEconomyText() {
    return kDefaultEconomy;
}

Result<Economy> LoadEconomy(std::string_view overrideToml, std::string_view sourceName) {
    Economy economy;
    if (auto status = ParseInto(kDefaultEconomy, "DefaultEconomy.toml", economy); !status)
        return Fail(status.error());
    if (!overrideToml.empty()) {
        if (auto status = ParseInto(overrideToml, sourceName, economy); !status) return Fail(status.error());
    }
    if (auto status = CheckLinks(economy); !status) return Fail(status.error());
    if (auto status = CheckPay(economy); !status) return Fail(status.error());
    if (auto status = CheckWithdraw(economy.withdraw); !status) return Fail(status.error());
    return economy;
}

}  // namespace ts::server
