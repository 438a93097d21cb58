#pragma once
// ResourceDocument: the text of a template or scene file read into a small tree that remembers
// where every value and member name stands, so that the loader can point at the line and column
// of whatever it refuses ("Prefer/Base/Dialog.prefab.json:12:9: unknown component type ...").
//
// The files are JSON, read with comments (`//`, `/* */`) and trailing commas allowed, since
// people write them by hand. Reading is bounded (size and nesting limits) and never throws.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"

namespace ts {

struct DocMember;

struct DocValue {
    enum class Kind : uint8_t { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::string text;  // a string's text, or a number's text as written
    std::vector<DocValue> items;
    std::vector<DocMember> members;
    uint32_t offset = 0;  // where the value starts in the file

    bool IsObject() const { return kind == Kind::Object; }
    bool IsArray() const { return kind == Kind::Array; }
    bool IsString() const { return kind == Kind::String; }
    bool IsNumber() const { return kind == Kind::Number; }
    bool IsBool() const { return kind == Kind::Bool; }
    bool IsNull() const { return kind == Kind::Null; }
    // The number as a double (0 for anything else).
    double Number() const;
    // "a text", "a number", ...: for messages.
    const char* Describe() const;
};

struct DocMember {
    std::string key;
    uint32_t keyOffset = 0;  // where the member's name starts
    DocValue value;
};

struct DocPosition {
    int line = 1;    // from 1
    int column = 1;  // from 1, in bytes
};

struct DocLimits {
    size_t maxBytes = 4u << 20;
    int maxDepth = 64;
};

class ResourceDocument {
public:
    // Reads `text`; `name` (the file's resource path) prefixes every message.
    static Result<ResourceDocument> Parse(std::string name, std::string_view text, DocLimits limits = {});

    const std::string& name() const { return name_; }
    const DocValue& root() const { return root_; }

    DocPosition PositionOf(uint32_t offset) const;
    // "name:line:column: message".
    std::string Message(uint32_t offset, std::string_view message) const;
    Failure Fail(uint32_t offset, std::string_view message) const {
        return ts::Fail(Message(offset, message));
    }

private:
    std::string name_;
    std::vector<uint32_t> lineStarts_;
    DocValue root_;
};

}  // namespace ts
