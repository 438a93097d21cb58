#include "core/JsonReader.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <vector>

namespace ts {
namespace {

// Builds the tree from RapidJSON's events. `stack_` holds the open arrays and objects; a value
// is attached to the innermost one (or becomes the root).
class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
public:
    explicit TreeBuilder(int maxDepth) : maxDepth_(maxDepth) {}

    bool Null() { return Put(JsonValue()); }
    bool Bool(bool b) { return Put(JsonValue::MakeBool(b)); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        return Put(JsonValue::MakeNumber(std::string(text, length)));
    }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        if (HasSurrogate(text, length)) return false;
        return Put(JsonValue::MakeString(std::string(text, length)));
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        if (HasSurrogate(text, length)) return false;
        pendingKey_.assign(text, length);
        return true;
    }
    // Most objects and arrays on the wire are small records and lists; room for eight saves
    // the first reallocations.
    bool StartObject() {
        JsonValue::Object members;
        members.reserve(8);
        return Open(JsonValue::MakeObject(std::move(members)));
    }
    bool EndObject(rapidjson::SizeType) { return Close(); }
    bool StartArray() {
        JsonValue::Array items;
        items.reserve(8);
        return Open(JsonValue::MakeArray(std::move(items)));
    }
    bool EndArray(rapidjson::SizeType) { return Close(); }

    // Numbers arrive through RawNumber only (kParseNumbersAsStringsFlag).
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(int64_t) { return false; }
    bool Uint64(uint64_t) { return false; }
    bool Double(double) { return false; }

    bool tooDeep() const { return tooDeep_; }
    bool loneSurrogate() const { return loneSurrogate_; }
    JsonValue TakeRoot() { return std::move(root_); }

private:
    struct Open_ {
        JsonValue value;
        std::string key;  // the key this container will be stored under in its parent
    };

    bool Put(JsonValue value) {
        if (stack_.empty()) {
            root_ = std::move(value);
        } else if (stack_.back().value.IsArray()) {
            stack_.back().value.Push(std::move(value));
        } else {
            stack_.back().value.Add(std::move(pendingKey_), std::move(value));
            pendingKey_.clear();
        }
        return true;
    }

    bool Open(JsonValue container) {
        if (static_cast<int>(stack_.size()) >= maxDepth_) {
            tooDeep_ = true;
            return false;
        }
        stack_.push_back({std::move(container), std::move(pendingKey_)});
        pendingKey_.clear();
        return true;
    }

    bool Close() {
        Open_ done = std::move(stack_.back());
        stack_.pop_back();
        pendingKey_ = std::move(done.key);
        return Put(std::move(done.value));
    }

    // RapidJSON decodes an escaped low surrogate without its high half ("\udc00") into the
    // bytes ED B0 80, which are not UTF-8. Validated input holds no other ED A0..BF sequence.
    bool HasSurrogate(const char* text, rapidjson::SizeType length) {
        for (rapidjson::SizeType i = 0; i + 1 < length; ++i) {
            if (static_cast<unsigned char>(text[i]) == 0xED &&
                static_cast<unsigned char>(text[i + 1]) >= 0xA0) {
                loneSurrogate_ = true;
                return true;
            }
        }
        return false;
    }

    int maxDepth_;
    bool tooDeep_ = false;
    bool loneSurrogate_ = false;
    std::vector<Open_> stack_;
    std::string pendingKey_;
    JsonValue root_;
};

}  // namespace

Result<JsonValue> ParseJson(std::string_view text, const JsonParseOptions& options) {
    if (text.size() > options.maxBytes) {
        return Fail("JSON text of " + std::to_string(text.size()) + " bytes is longer than the limit of " +
                    std::to_string(options.maxBytes) + " bytes");
    }
    constexpr unsigned kFlags = rapidjson::kParseNumbersAsStringsFlag |
                                rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag;
    rapidjson::MemoryStream stream(text.data(), text.size());
    rapidjson::Reader reader;
    TreeBuilder builder(options.maxDepth);
    const rapidjson::ParseResult result = reader.Parse<kFlags>(stream, builder);
    if (result) {
        // RapidJSON takes a zero byte for the end of the text; anything from there on is extra.
        if (stream.Tell() != text.size()) {
            return Fail("JSON parse error at offset " + std::to_string(stream.Tell()) +
                        ": The document root must not be followed by other values.");
        }
        return builder.TakeRoot();
    }
    if (builder.tooDeep()) {
        return Fail("JSON text nests deeper than " + std::to_string(options.maxDepth) +
                    " levels (at offset " + std::to_string(result.Offset()) + ")");
    }
    if (builder.loneSurrogate()) {
        return Fail("JSON parse error at offset " + std::to_string(result.Offset()) +
                    ": The surrogate pair in string is invalid.");
    }
    return Fail(std::string("JSON parse error at offset ") + std::to_string(result.Offset()) + ": " +
                rapidjson::GetParseError_En(result.Code()));
}

}  // namespace ts
