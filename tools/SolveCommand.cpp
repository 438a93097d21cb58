// tilestack-tool solve --layout FILE [--budget N]
// Reads a layout (the JSON of `GameLevelDataBean`) and prints {"solvable": bool, "taps": [Ids...]}:
// a winning play without props, or solvable false when none exists. When the search gives up
// before it knows, "solvable" is null and a note goes to standard error.

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <charconv>
#include <iostream>

#include "levels/Layout.h"
#include "levels/Solver.h"
#include "tools/Command.h"
#include "tools/LayoutFile.h"

namespace {

constexpr std::string_view kName = "solve";

int Run(const ts::tool::Args& args) {
    std::string path;
    ts::levels::SolveLimits limits;
    for (size_t i = 0; i < args.size(); ++i) {
        // A flag that comes last has no value, so it matches neither option below and is reported
        // as an unexpected argument.
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--layout" && hasValue) {
            // The increment consumes the value, so the loop doesn't see it as an option. If a flag
            // is repeated, the last value wins.
            path = args[++i];
        } else if (args[i] == "--budget" && hasValue) {
            const std::string& text = args[++i];
            // Parses straight into the limits, which keep their default budget when --budget is
            // absent. A rejected value is never used, because the check below returns at once.
            const auto [at, error] =
                std::from_chars(text.data(), text.data() + text.size(), limits.nodeBudget);
            // The end check refuses text such as "10k", which would otherwise count as 10.
            if (error != std::errc() || at != text.data() + text.size() || limits.nodeBudget == 0) {
                return ts::tool::BadInput(kName,
                                          "--budget needs a positive whole number, not '" + text + "'");
            }
        } else {
            return ts::tool::BadInput(kName,
                                      "unexpected argument '" + args[i] + "' (usage: solve --layout FILE)");
        }
    }
    // Also catches an empty path given explicitly.
    if (path.empty()) return ts::tool::BadInput(kName, "--layout FILE is required");

    auto layout = ts::tool::ReadLayoutFile(path);
    if (!layout) return ts::tool::BadInput(kName, layout.error());

    const ts::levels::SolveResult result = ts::levels::Solve(*layout, limits);
    // The taps in the result are indexes into this list, so it must be built from the same layout
    // that was passed to Solve.
    const auto tiles = ts::levels::BoardTiles(*layout);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("solvable");
    // Unknown needs its own case: the comparison below would print false for it, which reads as
    // proof that no winning play exists.
    if (result.status == ts::levels::SolveStatus::Unknown) {
        writer.Null();
    } else {
        writer.Bool(result.status == ts::levels::SolveStatus::Solved);
    }
    // Written for every status, so a reader finds the array even when it has no taps.
    writer.Key("taps");
    writer.StartArray();
    for (ts::levels::TileIndex tile : result.taps)
        writer.String(tiles[tile]->Id.c_str(), rapidjson::SizeType(tiles[tile]->Id.size()));
    writer.EndArray();
    writer.EndObject();
    std::cout << buffer.GetString() << "\n";
    // The note goes to standard error so that standard output holds just the JSON object. The exit
    // code is 0 for all three outcomes; callers must read "solvable" to tell them apart.
    if (result.status == ts::levels::SolveStatus::Unknown) {
        std::cerr << "tilestack-tool solve: undecided after " << result.nodes
                  << " states; a larger --budget may decide it\n";
    }
    return 0;
}

}  // namespace

TILESTACK_TOOL_COMMAND("solve",
                       "--layout FILE [--budget N]: a winning tap sequence, {\"solvable\", \"taps\"}", Run);
