#include "engine/resources/ResourceDocument.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <rapidjson/stream.h>

#include <algorithm>
#include <cstdlib>

namespace ts {
namespace {

// A plain read stream over a terminated text. Unlike the reader's own string stream it is read in
// place (no local copies while a token is read), so Tell() during a callback is the offset just
// past the token reported.
struct Stream {
    using Ch = char;
    explicit Stream(const char* text) : begin(text), head(text) {}
    Ch Peek() const { return *head; }
    // Never steps past the closing NUL: the UTF-8 check reads continuation bytes without an end test.
    Ch Take() { return *head ? *head++ : '\0'; }
    size_t Tell() const { return static_cast<size_t>(head - begin); }
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    size_t PutEnd(Ch*) { return 0; }
    const char* begin;
    const char* head;
};

// Builds the tree from the reader's events. The reader reports a value once it has read it, so
// the start of a scalar is found by walking back from the stream's position over its token.
class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
public:
    TreeBuilder(std::string_view text, const Stream& stream, int maxDepth)
        : text_(text), stream_(stream), maxDepth_(maxDepth) {}

    bool Null() { return Put(Scalar(DocValue::Kind::Null, TokenStart())); }
    bool Bool(bool b) {
        DocValue v = Scalar(DocValue::Kind::Bool, TokenStart());
        v.boolean = b;
        return Put(std::move(v));
    }
    bool RawNumber(const char* s, rapidjson::SizeType length, bool) {
        DocValue v = Scalar(DocValue::Kind::Number, TokenStart());
        v.text.assign(s, length);
        return Put(std::move(v));
    }
    bool String(const char* s, rapidjson::SizeType length, bool) {
        DocValue v = Scalar(DocValue::Kind::String, StringStart());
        v.text.assign(s, length);
        return Put(std::move(v));
    }
    bool Key(const char* s, rapidjson::SizeType length, bool) {
        pendingKey_.assign(s, length);
        pendingKeyOffset_ = StringStart();
        return true;
    }
    bool StartObject() { return Open(DocValue::Kind::Object); }
    bool EndObject(rapidjson::SizeType) { return Close(); }
    bool StartArray() { return Open(DocValue::Kind::Array); }
    bool EndArray(rapidjson::SizeType) { return Close(); }

    DocValue TakeRoot() { return std::move(root_); }
    bool tooDeep() const { return tooDeep_; }

private:
    static DocValue Scalar(DocValue::Kind kind, uint32_t offset) {
        DocValue v;
        v.kind = kind;
        v.offset = offset;
        return v;
    }

    uint32_t Here() const { return static_cast<uint32_t>(stream_.Tell()); }

    // Start of the number or literal that ends at the stream's position.
    uint32_t TokenStart() const {
        size_t i = std::min<size_t>(Here(), text_.size());
        while (i > 0) {
            char c = text_[i - 1];
            bool token = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         c == '.' || c == '+' || c == '-';
            if (!token) break;
            --i;
        }
        return static_cast<uint32_t>(i);
    }

    // Start (the opening quote) of the string that ends at the stream's position.
    uint32_t StringStart() const {
        size_t end = std::min<size_t>(Here(), text_.size());
        if (end == 0) return 0;
        size_t i = end - 1;  // the closing quote
        while (i > 0) {
            --i;
            if (text_[i] != '"') continue;
            size_t backslashes = 0;
            while (backslashes < i && text_[i - 1 - backslashes] == '\\') ++backslashes;
            if (backslashes % 2 == 0) return static_cast<uint32_t>(i);
        }
        return 0;
    }

    bool Open(DocValue::Kind kind) {
        if (static_cast<int>(stack_.size()) >= maxDepth_) {
            tooDeep_ = true;
            return false;
        }
        // The bracket is at the stream's position or just behind it, depending on the reader's mode.
        const char bracket = kind == DocValue::Kind::Object ? '{' : '[';
        uint32_t at = Here();
        if ((at >= text_.size() || text_[at] != bracket) && at > 0) --at;
        DocValue v = Scalar(kind, at);
        stack_.push_back({std::move(v), std::move(pendingKey_), pendingKeyOffset_});
        pendingKey_.clear();
        return true;
    }

    bool Close() {
        Frame frame = std::move(stack_.back());
        stack_.pop_back();
        pendingKey_ = std::move(frame.key);
        pendingKeyOffset_ = frame.keyOffset;
        return Put(std::move(frame.value));
    }

    bool Put(DocValue v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return true;
        }
        DocValue& parent = stack_.back().value;
        if (parent.kind == DocValue::Kind::Array) {
            parent.items.push_back(std::move(v));
        } else {
            parent.members.push_back({std::move(pendingKey_), pendingKeyOffset_, std::move(v)});
            pendingKey_.clear();
        }
        return true;
    }

    struct Frame {
        DocValue value;
        std::string key;  // the member name the container is stored under in its parent
        uint32_t keyOffset;
    };

    std::string_view text_;
    const Stream& stream_;
    int maxDepth_;
    bool tooDeep_ = false;
    std::vector<Frame> stack_;
    std::string pendingKey_;
    uint32_t pendingKeyOffset_ = 0;
    DocValue root_;
};

}  // namespace

double DocValue::Number() const {
    return kind == Kind::Number ? std::strtod(text.c_str(), nullptr) : 0.0;
}

const char* DocValue::Describe() const {
    switch (kind) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "a boolean";
        case Kind::Number:
            return "a number";
        case Kind::String:
            return "a text";
        case Kind::Array:
            return "a list";
        case Kind::Object:
            return "an object";
    }
    return "a value";
}

Result<ResourceDocument> ResourceDocument::Parse(std::string name, std::string_view text, DocLimits limits) {
    ResourceDocument doc;
    doc.name_ = std::move(name);
    doc.lineStarts_.push_back(0);
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') doc.lineStarts_.push_back(static_cast<uint32_t>(i + 1));
    if (text.size() > limits.maxBytes)
        return ts::Fail(doc.name_ + ": file too large (" + std::to_string(text.size()) + " bytes)");

    // The reader stops at a NUL as at the end of the text, so one inside would hide the rest.
    if (size_t nul = text.find('\0'); nul != std::string_view::npos)
        return doc.Fail(static_cast<uint32_t>(nul), "unexpected NUL character");
    // The reader needs a terminated buffer; the view may not be.
    const std::string copy(text);
    Stream stream(copy.c_str());
    TreeBuilder builder(copy, stream, limits.maxDepth);
    rapidjson::Reader reader;
    constexpr unsigned flags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseCommentsFlag |
                               rapidjson::kParseTrailingCommasFlag | rapidjson::kParseValidateEncodingFlag |
                               rapidjson::kParseIterativeFlag;
    rapidjson::ParseResult parsed = reader.Parse<flags>(stream, builder);
    if (parsed.IsError()) {
        const auto offset = static_cast<uint32_t>(parsed.Offset());
        if (builder.tooDeep())
            return doc.Fail(offset, "nested deeper than " + std::to_string(limits.maxDepth) + " levels");
        return doc.Fail(offset, rapidjson::GetParseError_En(parsed.Code()));
    }
    doc.root_ = builder.TakeRoot();
    return doc;
}

DocPosition ResourceDocument::PositionOf(uint32_t offset) const {
    auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    const size_t line = static_cast<size_t>(it - lineStarts_.begin());  // >= 1
    return {static_cast<int>(line), static_cast<int>(offset - lineStarts_[line - 1]) + 1};
}

std::string ResourceDocument::Message(uint32_t offset, std::string_view message) const {
    DocPosition p = PositionOf(offset);
    return name_ + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) + ": " +
           std::string(message);
}

}  // namespace ts
