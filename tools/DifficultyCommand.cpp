// tilestack-tool difficulty --layout FILE | --level N --day YYYY-MM-DD [--economy FILE]
//                           [--plays K] [--sim-seed S]
// Rates a layout with the simulated players and prints one JSON object:
//   {"tiles": 294, "plays": 500, "simSeed": 0,
//    "models": {"random": {"passes", "rate", "low", "high"}, "matcher": {...}, "lookahead": {...}}}
// with the rates and the bounds of their 95 % Wilson intervals as fractions 0..1. --level and --day
// rate the level the server hands out that day: fitted to the economy's difficulty curve from its
// level seed (the built-in economy, or with the server's settings file --economy laid over it).

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <charconv>
#include <iostream>
#include <optional>

#include "levels/Difficulty.h"
#include "levels/DifficultyCurve.h"
#include "tools/Command.h"
#include "tools/EconomyFile.h"
#include "tools/LayoutFile.h"

namespace {

constexpr std::string_view kName = "difficulty";
// The limits here and in kMaxTiles are also spelled out as digits in the error messages in Run;
// change both together.
constexpr uint32_t kMaxPlays = 1'000'000;
constexpr size_t kMaxTiles = 10'000;  // far above any real level; keeps a rating's time bounded

// True only if the whole text is one number that fits T: "", "5x" and an overflowing value all
// fail. out may already be changed on failure, as "5x" stores 5 first, so callers must not use it
// then.
template <typename T>
bool ParseWhole(const std::string& text, T& out) {
    const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && at == text.data() + text.size() && !text.empty();
}

int Run(const ts::tool::Args& args) {
    std::string layoutPath, economyPath;
    std::optional<int32_t> level;
    std::optional<int64_t> day;
    ts::levels::RatingOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        // A known flag standing last without a value matches no branch and ends up in the final
        // else as an unexpected argument.
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--layout" && hasValue) {
            layoutPath = args[++i];
        } else if (args[i] == "--economy" && hasValue) {
            economyPath = args[++i];
        } else if (args[i] == "--level" && hasValue) {
            int32_t value = 0;
            // The increment happens in the condition, so args[i] in the message is already the
            // value and not the flag. The other branches rely on the same order.
            if (!ParseWhole(args[++i], value) || value < 1) {
                return ts::tool::BadInput(kName,
                                          "--level needs a whole number from 1 on, not '" + args[i] + "'");
            }
            level = value;
        } else if (args[i] == "--day" && hasValue) {
            day = ts::levels::ParseDay(args[++i]);
            if (!day)
                return ts::tool::BadInput(kName, "--day needs a date YYYY-MM-DD, not '" + args[i] + "'");
        } else if (args[i] == "--plays" && hasValue) {
            if (!ParseWhole(args[++i], options.plays) || options.plays == 0 || options.plays > kMaxPlays) {
                return ts::tool::BadInput(
                    kName, "--plays needs a whole number from 1 to 1000000, not '" + args[i] + "'");
            }
        } else if (args[i] == "--sim-seed" && hasValue) {
            if (!ParseWhole(args[++i], options.seed))
                return ts::tool::BadInput(kName, "--sim-seed needs a whole number, not '" + args[i] + "'");
        } else {
            return ts::tool::BadInput(kName, "unexpected argument '" + args[i] + "'");
        }
    }
    // Either of the two is enough to choose the generated mode, so that giving only one is caught
    // below as an incomplete request.
    const bool generated = level || day;
    // The first half refuses both sources and neither: no path and no level or day gives true ==
    // true, a path with a level gives false == false. The second half refuses a level without a
    // day, or a day without a level.
    if (layoutPath.empty() == !generated || (generated && (!level || !day))) {
        return ts::tool::BadInput(kName, "give either --layout FILE or --level N --day YYYY-MM-DD");
    }
    // A layout file is rated without any economy, so the option is refused here instead of being
    // silently ignored.
    if (!generated && !economyPath.empty())
        return ts::tool::BadInput(kName, "--economy goes with --level and --day");

    ts::levels::Layout layout;
    if (generated) {
        auto economy = ts::tool::ReadEconomy(economyPath);
        if (!economy) return ts::tool::BadInput(kName, economy.error());
        // Only the fitted layout is kept. The pass rate found while fitting is dropped, and the
        // layout is rated afresh below with this command's own plays and seed.
        auto made = ts::levels::FitLevel(*level, *day, economy->levelSeed, economy->curve.settings);
        if (!made) return ts::tool::BadInput(kName, made.error());
        layout = std::move(made->generated.layout);
    } else {
        auto read = ts::tool::ReadLayoutFile(layoutPath);
        if (!read) return ts::tool::BadInput(kName, read.error());
        layout = std::move(*read);
    }

    // Checked before the rater is built, for both sources; exactly 10000 tiles still pass.
    if (const size_t tiles = ts::levels::TileCount(layout); tiles > kMaxTiles) {
        return ts::tool::BadInput(
            kName, "the layout has " + std::to_string(tiles) + " tiles; at most 10000 are rated");
    }
    // One rater serves every model, and each gets the same options, so the rates printed side by
    // side share their layout, play count and seed.
    const ts::levels::DifficultyRater rater(layout);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // RapidJSON cuts the extra digits off and does not round: a rate of 2/3 prints as 0.6666.
    writer.SetMaxDecimalPlaces(4);
    writer.StartObject();
    writer.Key("tiles");
    writer.Uint64(rater.TileCount());
    writer.Key("plays");
    writer.Uint(options.plays);
    writer.Key("simSeed");
    writer.Uint64(options.seed);
    writer.Key("models");
    writer.StartObject();
    for (const ts::levels::SkillModel model : ts::levels::kSkillModels) {
        const ts::levels::PassRate rate = rater.Rate(model, options);
        const std::string_view name = ts::levels::SkillModelName(model);
        // A string_view need not end in a zero byte, so the length is passed along.
        writer.Key(name.data(), rapidjson::SizeType(name.size()));
        writer.StartObject();
        writer.Key("passes");
        writer.Uint(rate.passes);
        for (const auto& [key, value] :
             {std::pair{"rate", rate.rate}, std::pair{"low", rate.low}, std::pair{"high", rate.high}}) {
            writer.Key(key);
            writer.Double(value);
        }
        writer.EndObject();
    }
    writer.EndObject();
    writer.EndObject();
    // The object is printed only once it is complete, after the last point where the command can
    // fail.
    std::cout << buffer.GetString() << "\n";
    return 0;
}

}  // namespace

TILESTACK_TOOL_COMMAND(
    "difficulty",
    "--layout FILE | --level N --day YYYY-MM-DD [--economy FILE] [--plays K] [--sim-seed S]: "
    "each simulated player's pass rate with its 95% interval (JSON)",
    Run);
