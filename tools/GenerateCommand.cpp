// tilestack-tool generate --level N --day YYYY-MM-DD [--seed S]
// Prints the layout of that level on that day, the JSON of `GameLevelDataBean`: the level the
// server hands out with level seed S, fitted to the built-in economy's difficulty curve.

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <charconv>
#include <iostream>

#include "levels/DifficultyCurve.h"
#include "tools/Command.h"
#include "tools/EconomyFile.h"

namespace {

constexpr std::string_view kName = "generate";

// A number counts only when the whole text is used up: from_chars skips no blanks and takes no
// leading plus, and a value too large for T comes back as an error. "12" parses, while "12x" stops
// at the x, so `at` falls short of the end and the result is false. For the unsigned seed a minus
// sign is refused as well.
template <typename T>
bool ParseWhole(const std::string& text, T& out) {
    const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && at == text.data() + text.size() && !text.empty();
}

int Run(const ts::tool::Args& args) {
    std::optional<int32_t> level;
    std::optional<int64_t> day;
    uint64_t seed = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        // A flag in last place has no value, matches none of the branches below and ends up as an
        // unexpected argument.
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--level" && hasValue) {
            int32_t value = 0;
            // The increment steps onto the value, so args[i] in the message is the rejected text
            // and the loop goes on after it. A repeated flag overwrites the earlier value.
            if (!ParseWhole(args[++i], value) || value < 1) {
                return ts::tool::BadInput(kName,
                                          "--level needs a whole number from 1 on, not '" + args[i] + "'");
            }
            level = value;
        } else if (args[i] == "--day" && hasValue) {
            day = ts::levels::ParseDay(args[++i]);
            if (!day)
                return ts::tool::BadInput(kName, "--day needs a date YYYY-MM-DD, not '" + args[i] + "'");
        } else if (args[i] == "--seed" && hasValue) {
            if (!ParseWhole(args[++i], seed)) {
                return ts::tool::BadInput(kName, "--seed needs a whole number, not '" + args[i] + "'");
            }
        } else {
            return ts::tool::BadInput(kName, "unexpected argument '" + args[i] + "'");
        }
    }
    // The optionals tell a missing flag from a given one; the seed needs no such check because it
    // defaults to 0.
    if (!level || !day) return ts::tool::BadInput(kName, "--level N and --day YYYY-MM-DD are required");

    auto economy = ts::tool::ReadEconomy("");
    if (!economy) return ts::tool::BadInput(kName, economy.error());
    auto fitted = ts::levels::FitLevel(*level, *day, seed, economy->curve.settings);
    if (!fitted) return ts::tool::BadInput(kName, fitted.error());
    // Points into `fitted`, which must outlive the writing below.
    const ts::levels::GeneratedLevel* generated = &fitted->generated;

    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("OrderId");
    writer.Int(generated->layout.OrderId);
    writer.Key("LayerDatas");
    writer.StartArray();
    for (const auto& layer : generated->layout.LayerDatas) {
        writer.StartObject();
        writer.Key("LayerNum");
        writer.Int(layer.LayerNum);
        writer.Key("LayerItems");
        writer.StartArray();
        // Restarts at 0 in each layer, so orderByLayer is the tile's position within its own
        // layer.
        int32_t order = 0;
        for (const auto& tile : layer.LayerItems) {
            writer.StartObject();
            writer.Key("Id");
            writer.String(tile.Id.c_str(), rapidjson::SizeType(tile.Id.size()));
            // The list is built once per tile before the loop runs, so order++ advances once per
            // tile, not once per key.
            for (const auto& [key, value] :
                 {std::pair{"LayerNum", tile.LayerNum}, std::pair{"RolNum", tile.RolNum},
                  std::pair{"RowNum", tile.RowNum}, std::pair{"Mold", tile.Mold},
                  std::pair{"MoldType", tile.MoldType}, std::pair{"orderByLayer", order++}}) {
                writer.Key(key);
                writer.Int(value);
            }
            writer.EndObject();
        }
        writer.EndArray();
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    // Printed only when the document is complete, so a failure above leaves no partial JSON on
    // standard output.
    std::cout << buffer.GetString() << "\n";
    return 0;
}

}  // namespace

TILESTACK_TOOL_COMMAND("generate",
                       "--level N --day YYYY-MM-DD [--seed S]: the day's layout of a level (JSON)", Run);
