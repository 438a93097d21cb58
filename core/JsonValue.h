#pragma once
// JsonValue: a small JSON document tree. Numbers keep the exact text they were read or written
// with ("12.50" stays "12.50", a 30-digit integer stays whole), so money values and ids never
// pass through a double. Objects keep their members in order and may hold duplicate keys as
// read; lookups return the last of equal keys, the way a reader that assigns in order would.

#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ts {

struct JsonMember;

class JsonValue {
public:
    enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object };
    using Array = std::vector<JsonValue>;
    using Object = std::vector<JsonMember>;

    JsonValue() = default;
    JsonValue(std::nullptr_t);

    static JsonValue MakeBool(bool value);
    // `text` must be a JSON number ("-1", "12.50", "1e+20"); IsNumberText checks one.
    static JsonValue MakeNumber(std::string text);
    static JsonValue MakeString(std::string text);
    static JsonValue MakeArray();
    static JsonValue MakeArray(Array items);
    static JsonValue MakeObject();
    static JsonValue MakeObject(Object members);

    // True when `text` is exactly one number in JSON's grammar.
    static bool IsNumberText(std::string_view text);

    Kind kind() const { return static_cast<Kind>(data_.index()); }
    bool IsNull() const { return kind() == Kind::Null; }
    bool IsBool() const { return kind() == Kind::Bool; }
    bool IsNumber() const { return kind() == Kind::Number; }
    bool IsString() const { return kind() == Kind::String; }
    bool IsArray() const { return kind() == Kind::Array; }
    bool IsObject() const { return kind() == Kind::Object; }

    bool AsBool() const { return std::get<bool>(data_); }
    const std::string& NumberText() const { return std::get<NumberValue>(data_).text; }
    const std::string& AsString() const { return std::get<std::string>(data_); }
    const Array& AsArray() const { return std::get<Array>(data_); }
    Array& AsArray() { return std::get<Array>(data_); }
    const Object& AsObject() const;
    Object& AsObject();

    // Member lookup on an object (nullptr when absent or not an object).
    const JsonValue* Find(std::string_view key) const;
    // The same, matching keys without regard to ASCII letter case; an exact match wins.
    const JsonValue* FindIgnoreCase(std::string_view key) const;

    // Appends to an array / an object (asserts the kind).
    JsonValue& Push(JsonValue item);
    JsonValue& Add(std::string key, JsonValue value);

    // Structural equality; numbers compare by text ("1.0" differs from "1").
    friend bool operator==(const JsonValue& a, const JsonValue& b);

    // "null", "a boolean", "the number 12", "a string", "an array", "an object": for messages.
    std::string Describe() const;

private:
    struct NumberValue {
        std::string text;
        bool operator==(const NumberValue&) const = default;
    };
    std::variant<std::monostate, bool, NumberValue, std::string, Array, std::vector<JsonMember>> data_;
};

struct JsonMember {
    std::string key;
    JsonValue value;
    bool operator==(const JsonMember&) const = default;
};

inline JsonValue::JsonValue(std::nullptr_t) {}

// ASCII case-insensitive equality, the rule for matching member names.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace ts
