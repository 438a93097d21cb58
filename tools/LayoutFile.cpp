/*
 * Turns the JSON text of a level layout into a Layout, either from a string or from a file with a
 * size limit. ReadLayoutFile collects the bytes and hands them to ParseLayout, which walks layers
 * and then tiles, using small readers that look members up by name and check their type. Absent or
 * null members keep their defaults, while a wrong type ends the parse with an error. Each level
 * adds its own context to that error: the member, then the tile and layer, then the path.
 */
#include "tools/LayoutFile.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <strings.h>

#include <charconv>
#include <fstream>

namespace ts::tool {

namespace {

using levels::Layout;
using Value = rapidjson::Value;

constexpr std::streamsize kMaxLayoutBytes = 64 << 20;

// Members are matched without regard to letter case; the first match wins.
const Value* Member(const Value& object, const char* name) {
    // GetObject requires a JSON object, so callers check IsObject before they read members.
    for (const auto& member : object.GetObject()) {
        if (strcasecmp(member.name.GetString(), name) == 0) return &member.value;
    }
    return nullptr;
}

// An int32 member: a whole JSON number or a quoted one; missing or null leaves `out` unchanged.
Status ReadInt(const Value& object, const char* name, int32_t& out) {
    const Value* value = Member(object, name);
    if (value == nullptr || value->IsNull()) return {};
    // IsInt holds only for integers that fit 32 bits: 3000000000 and 5.0 both fall through to the
    // error at the end.
    if (value->IsInt()) {
        out = value->GetInt();
        return {};
    }
    if (value->IsString()) {
        const char* text = value->GetString();
        const char* end = text + value->GetStringLength();
        int32_t parsed = 0;
        const auto [at, error] = std::from_chars(text, end, parsed);
        // The quoted form must be a number from first to last character: "12" is taken, "12 " and
        // "" are not.
        if (error == std::errc() && at == end && at != text) {
            out = parsed;
            return {};
        }
    }
    return Fail(std::string("\"") + name + "\" is not a 32-bit integer");
}

// A string member: a JSON string, or a number or boolean as written.
Status ReadText(const Value& object, const char* name, std::string& out) {
    const Value* value = Member(object, name);
    if (value == nullptr || value->IsNull()) return {};
    if (value->IsString()) {
        out.assign(value->GetString(), value->GetStringLength());
    } else if (value->IsBool()) {
        out = value->GetBool() ? "True" : "False";
    } else if (value->IsNumber()) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        // The parsed number is serialised again to get its text, so an Id of 42 becomes "42".
        value->Accept(writer);
        out = buffer.GetString();
    } else {
        return Fail(std::string("\"") + name + "\" is not a string");
    }
    return {};
}

// Null means either an absent array or a wrong type; only the latter sets `error`. Callers must
// pass it in empty and test it before the pointer.
const Value* ReadArray(const Value& object, const char* name, std::string& error) {
    const Value* value = Member(object, name);
    if (value == nullptr || value->IsNull()) return nullptr;
    if (!value->IsArray()) error = std::string("\"") + name + "\" is not an array";
    return value->IsArray() ? value : nullptr;
}

}  // namespace

Result<Layout> ParseLayout(const std::string& text) {
    rapidjson::Document json;
    json.Parse(text.c_str(), text.size());
    if (json.HasParseError())
        return Fail("not JSON (at offset " + std::to_string(json.GetErrorOffset()) + ")");
    if (!json.IsObject()) return Fail("the layout is not a JSON object");
    Layout layout;
    std::string error;
    if (auto status = ReadInt(json, "OrderId", layout.OrderId); !status) return Fail(status.error());
    const Value* layers = ReadArray(json, "LayerDatas", error);
    if (!error.empty()) return Fail(error);
    if (layers == nullptr) return layout;
    for (const Value& layerJson : layers->GetArray()) {
        if (!layerJson.IsObject()) return Fail("a layer is not an object");
        // The reference stays valid while this layer is filled, since the next layer is appended
        // only in a later pass.
        ts::levels::LayoutLayer& layer = layout.LayerDatas.emplace_back();
        if (auto status = ReadInt(layerJson, "LayerNum", layer.LayerNum); !status)
            return Fail(status.error());
        const Value* items = ReadArray(layerJson, "LayerItems", error);
        if (!error.empty()) return Fail(error);
        if (items == nullptr) continue;
        for (const Value& tileJson : items->GetArray()) {
            if (!tileJson.IsObject()) return Fail("a tile is not an object");
            ts::levels::LayoutTile& tile = layer.LayerItems.emplace_back();
            // All six reads run while the list is built; the loop then reports the first failure
            // in list order.
            for (const auto& status :
                 {ReadText(tileJson, "Id", tile.Id), ReadInt(tileJson, "LayerNum", tile.LayerNum),
                  ReadInt(tileJson, "RolNum", tile.RolNum), ReadInt(tileJson, "RowNum", tile.RowNum),
                  ReadInt(tileJson, "Mold", tile.Mold), ReadInt(tileJson, "MoldType", tile.MoldType)}) {
                if (!status)
                    return Fail("tile " + std::to_string(layer.LayerItems.size()) + " of layer " +
                                std::to_string(layout.LayerDatas.size()) + ": " + status.error());
            }
        }
    }
    return layout;
}

Result<Layout> ReadLayoutFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return Fail("cannot read '" + path + "'");
    std::string text;
    char chunk[1 << 16];
    // The last, shorter chunk makes read fail but leaves gcount above 0, so it is still appended;
    // the next pass reads nothing and ends the loop.
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        text.append(chunk, size_t(file.gcount()));
        // Checked after each chunk, so memory use stays within one chunk of the limit however
        // large the file is.
        if (std::streamsize(text.size()) > kMaxLayoutBytes)
            return Fail("'" + path + "' is larger than 64 MB");
    }
    auto layout = ParseLayout(text);
    if (!layout) return Fail(path + ": " + layout.error());
    return layout;
}

}  // namespace ts::tool
