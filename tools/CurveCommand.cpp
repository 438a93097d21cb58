// tilestack-tool curve --day YYYY-MM-DD --levels N [--economy FILE]
// The day's difficulty curve as the server makes it: one JSON object per line and level,
//   {"level": 2, "target": 0.85, "rate": 0.8412, "low": 0.8172, "high": 0.8625, "hard": false,
//    "stake": "0.50", "reward": "0.03", "expectedReturn": "0.9006"}
// with the curve's target, the simulated player's pass rate of the level handed out that day and
// its 95 % Wilson interval (fractions 0..1), the hard flag, the stake and the reward a card shows
// before real plays are counted, and the expected return p x (stake + reward) / stake at the rate
// the card shows (absent for a free level). Levels past the economy's list are free.

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <charconv>
#include <iostream>
#include <optional>

#include "levels/DifficultyCurve.h"
#include "levels/LevelGenerator.h"
#include "server/LevelTerms.h"
#include "tools/Command.h"
#include "tools/EconomyFile.h"

namespace {

constexpr std::string_view kName = "curve";
constexpr int32_t kMostLevels = 200;  // fitting is tens of milliseconds a level

int Run(const ts::tool::Args& args) {
    std::string economyPath;
    std::optional<int64_t> day;
    int32_t levelCount = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--economy" && hasValue) {
            economyPath = args[++i];
        } else if (args[i] == "--day" && hasValue) {
            day = ts::levels::ParseDay(args[++i]);
            if (!day)
                return ts::tool::BadInput(kName, "--day needs a date YYYY-MM-DD, not '" + args[i] + "'");
        } else if (args[i] == "--levels" && hasValue) {
            const std::string& text = args[++i];
            const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), levelCount);
            if (error != std::errc() || at != text.data() + text.size() || levelCount < 1 ||
                levelCount > kMostLevels) {
                return ts::tool::BadInput(kName,
                                          "--levels needs a whole number from 1 to 200, not '" + text + "'");
            }
        } else {
            return ts::tool::BadInput(kName, "unexpected argument '" + args[i] + "'");
        }
    }
    if (!day || levelCount == 0) return ts::tool::BadInput(kName, "give --day YYYY-MM-DD and --levels N");
    auto economy = ts::tool::ReadEconomy(economyPath);
    if (!economy) return ts::tool::BadInput(kName, economy.error());

    for (int32_t number = 1; number <= levelCount; ++number) {
        auto fitted = ts::levels::FitLevel(number, *day, economy->levelSeed, economy->curve.settings);
        if (!fitted)
            return ts::tool::BadInput(kName, "level " + std::to_string(number) + ": " + fitted.error());
        ts::server::LevelConfig free;
        free.number = number;
        free.rateSimulated = free.typeFromCurve = true;
        const ts::server::LevelConfig* level = economy->Level(number);
        const ts::server::DayRating rating{fitted->target, fitted->rate, fitted->hard, fitted->onTarget};
        const ts::server::LevelTerms terms = ts::server::TermsOf(*economy, level ? *level : free, rating, {});

        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        writer.SetMaxDecimalPlaces(4);
        writer.StartObject();
        writer.Key("level");
        writer.Int(number);
        for (const auto& [key, value] :
             {std::pair{"target", fitted->target}, std::pair{"rate", fitted->rate.rate},
              std::pair{"low", fitted->rate.low}, std::pair{"high", fitted->rate.high}}) {
            writer.Key(key);
            writer.Double(value);
        }
        writer.Key("hard");
        writer.Bool(terms.type == 1);
        writer.Key("stake");
        writer.String(terms.stake.ToString().c_str());
        writer.Key("reward");
        writer.String(terms.reward.ToString().c_str());
        if (auto expected = ts::server::ExpectedReturn(terms.stake, terms.reward, terms.shownRate)) {
            writer.Key("expectedReturn");
            writer.String(expected->ToString().c_str());
        }
        writer.EndObject();
        std::cout << buffer.GetString() << "\n";
    }
    return 0;
}

}  // namespace

TILESTACK_TOOL_COMMAND("curve",
                       "--day YYYY-MM-DD --levels N [--economy FILE]: per level of the day its target and "
                       "simulated pass rate, hard flag, stake, reward and expected return (JSON lines)",
                       Run);
