// tilestack-tool solve --layout FILE [--budget N]
// Reads a layout (the JSON of `GameLevelDataBean`) and prints {"solvable": bool, "taps": [Ids...]}:
// a winning play without props, or solvable false when none exists. When the search gives up
// before it knows, "solvable" is null and a note goes to standard error.

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <strings.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/Result.h"
#include "levels/Layout.h"
#include "levels/Solver.h"
#include "tools/Command.h"

namespace {

using ts::levels::Layout;
using Value = rapidjson::Value;

constexpr std::string_view kName = "solve";
constexpr std::streamsize kMaxLayoutBytes = 64 << 20;

// Members are matched without regard to letter case; the first match wins.
const Value* Member(const Value& object, const char* name) {
    for (const auto& member : object.GetObject()) {
        if (strcasecmp(member.name.GetString(), name) == 0) return &member.value;
    }
    return nullptr;
}

// An int32 member: a whole JSON number or a quoted one; missing or null leaves `out` unchanged.
ts::Status ReadInt(const Value& object, const char* name, int32_t& out) {
    const Value* value = Member(object, name);
    if (value == nullptr || value->IsNull()) return {};
    if (value->IsInt()) {
        out = value->GetInt();
        return {};
    }
    if (value->IsString()) {
        const char* text = value->GetString();
        const char* end = text + value->GetStringLength();
        int32_t parsed = 0;
        const auto [at, error] = std::from_chars(text, end, parsed);
        if (error == std::errc() && at == end && at != text) {
            out = parsed;
            return {};
        }
    }
    return ts::Fail(std::string("\"") + name + "\" is not a 32-bit integer");
}

// A string member: a JSON string, or a number or boolean as written.
ts::Status ReadText(const Value& object, const char* name, std::string& out) {
    const Value* value = Member(object, name);
    if (value == nullptr || value->IsNull()) return {};
    if (value->IsString()) {
        out.assign(value->GetString(), value->GetStringLength());
    } else if (value->IsBool()) {
        out = value->GetBool() ? "True" : "False";
    } else if (value->IsNumber()) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        value->Accept(writer);
        out = buffer.GetString();
    } else {
        return ts::Fail(std::string("\"") + name + "\" is not a string");
    }
    return {};
}

const Value* ReadArray(const Value& object, const char* name, std::string& error) {
    const Value* value = Member(object, name);
    if (value == nullptr || value->IsNull()) return nullptr;
    if (!value->IsArray()) error = std::string("\"") + name + "\" is not an array";
    return value->IsArray() ? value : nullptr;
}

ts::Result<Layout> ParseLayout(const std::string& text) {
    rapidjson::Document json;
    json.Parse(text.c_str(), text.size());
    if (json.HasParseError())
        return ts::Fail("not JSON (at offset " + std::to_string(json.GetErrorOffset()) + ")");
    if (!json.IsObject()) return ts::Fail("the layout is not a JSON object");
    Layout layout;
    std::string error;
    if (auto status = ReadInt(json, "OrderId", layout.OrderId); !status) return ts::Fail(status.error());
    const Value* layers = ReadArray(json, "LayerDatas", error);
    if (!error.empty()) return ts::Fail(error);
    if (layers == nullptr) return layout;
    for (const Value& layerJson : layers->GetArray()) {
        if (!layerJson.IsObject()) return ts::Fail("a layer is not an object");
        ts::levels::LayoutLayer& layer = layout.LayerDatas.emplace_back();
        if (auto status = ReadInt(layerJson, "LayerNum", layer.LayerNum); !status)
            return ts::Fail(status.error());
        const Value* items = ReadArray(layerJson, "LayerItems", error);
        if (!error.empty()) return ts::Fail(error);
        if (items == nullptr) continue;
        for (const Value& tileJson : items->GetArray()) {
            if (!tileJson.IsObject()) return ts::Fail("a tile is not an object");
            ts::levels::LayoutTile& tile = layer.LayerItems.emplace_back();
            for (const auto& status :
                 {ReadText(tileJson, "Id", tile.Id), ReadInt(tileJson, "LayerNum", tile.LayerNum),
                  ReadInt(tileJson, "RolNum", tile.RolNum), ReadInt(tileJson, "RowNum", tile.RowNum),
                  ReadInt(tileJson, "Mold", tile.Mold), ReadInt(tileJson, "MoldType", tile.MoldType)}) {
                if (!status)
                    return ts::Fail("tile " + std::to_string(layer.LayerItems.size()) + " of layer " +
                                    std::to_string(layout.LayerDatas.size()) + ": " + status.error());
            }
        }
    }
    return layout;
}

int Run(const ts::tool::Args& args) {
    std::string path;
    ts::levels::SolveLimits limits;
    for (size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--layout" && hasValue) {
            path = args[++i];
        } else if (args[i] == "--budget" && hasValue) {
            const std::string& text = args[++i];
            const auto [at, error] =
                std::from_chars(text.data(), text.data() + text.size(), limits.nodeBudget);
            if (error != std::errc() || at != text.data() + text.size() || limits.nodeBudget == 0) {
                return ts::tool::BadInput(kName,
                                          "--budget needs a positive whole number, not '" + text + "'");
            }
        } else {
            return ts::tool::BadInput(kName,
                                      "unexpected argument '" + args[i] + "' (usage: solve --layout FILE)");
        }
    }
    if (path.empty()) return ts::tool::BadInput(kName, "--layout FILE is required");

    std::ifstream file(path, std::ios::binary);
    if (!file) return ts::tool::BadInput(kName, "cannot read '" + path + "'");
    std::string text;
    char chunk[1 << 16];
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        text.append(chunk, size_t(file.gcount()));
        if (std::streamsize(text.size()) > kMaxLayoutBytes) {
            return ts::tool::BadInput(kName, "'" + path + "' is larger than 64 MB");
        }
    }
    auto layout = ParseLayout(text);
    if (!layout) return ts::tool::BadInput(kName, path + ": " + layout.error());

    const ts::levels::SolveResult result = ts::levels::Solve(*layout, limits);
    const auto tiles = ts::levels::BoardTiles(*layout);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("solvable");
    if (result.status == ts::levels::SolveStatus::Unknown) {
        writer.Null();
    } else {
        writer.Bool(result.status == ts::levels::SolveStatus::Solved);
    }
    writer.Key("taps");
    writer.StartArray();
    for (ts::levels::TileIndex tile : result.taps)
        writer.String(tiles[tile]->Id.c_str(), rapidjson::SizeType(tiles[tile]->Id.size()));
    writer.EndArray();
    writer.EndObject();
    std::cout << buffer.GetString() << "\n";
    if (result.status == ts::levels::SolveStatus::Unknown) {
        std::cerr << "tilestack-tool solve: undecided after " << result.nodes
                  << " states; a larger --budget may decide it\n";
    }
    return 0;
}

}  // namespace

TILESTACK_TOOL_COMMAND("solve",
                       "--layout FILE [--budget N]: a winning tap sequence, {\"solvable\", \"taps\"}", Run);
