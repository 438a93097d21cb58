/*
 * Builds, queries and compares JSON trees whose nodes each hold one variant. A Make function fills
 * the variant of a fresh null value, and kind() later reads its index back, so the variant's
 * alternatives and the Kind enumerators must stay in the same order. Reading through the accessor
 * of another kind throws std::bad_variant_access, which is why the lookups test IsObject first.
 */
#include "core/JsonValue.h"

namespace ts {

JsonValue JsonValue::MakeBool(bool value) {
    JsonValue v;
    v.data_ = value;
    return v;
}

JsonValue JsonValue::MakeNumber(std::string text) {
    // The check disappears when NDEBUG is defined, so the caller has to guarantee the grammar.
    assert(IsNumberText(text));
    JsonValue v;
    // The wrapper keeps a number apart from a string; a bare std::string would select the String
    // alternative.
    v.data_ = NumberValue{std::move(text)};
    return v;
}

JsonValue JsonValue::MakeString(std::string text) {
    JsonValue v;
    v.data_ = std::move(text);
    return v;
}

JsonValue JsonValue::MakeArray() {
    return MakeArray(Array{});
}
JsonValue JsonValue::MakeObject() {
    return MakeObject(Object{});
}

JsonValue JsonValue::MakeArray(Array items) {
    JsonValue v;
    v.data_ = std::move(items);
    return v;
}

JsonValue JsonValue::MakeObject(Object members) {
    JsonValue v;
    v.data_ = std::move(members);
    return v;
}

bool JsonValue::IsNumberText(std::string_view text) {
    // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto digit = [&](std::size_t at) { return at < n && text[at] >= '0' && text[at] <= '9'; };
    if (i < n && text[i] == '-') ++i;
    if (!digit(i)) return false;
    // A leading zero stands alone: for "012" the scan stops at i = 1 while n is 3, so the final
    // comparison rejects it.
    if (text[i] == '0') {
        ++i;
    } else {
        while (digit(i)) ++i;
    }
    if (i < n && text[i] == '.') {
        ++i;
        if (!digit(i)) return false;
        while (digit(i)) ++i;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        if (!digit(i)) return false;
        while (digit(i)) ++i;
    }
    return i == n;
}

const JsonValue::Object& JsonValue::AsObject() const {
    return std::get<Object>(data_);
}
JsonValue::Object& JsonValue::AsObject() {
    return std::get<Object>(data_);
}

const JsonValue* JsonValue::Find(std::string_view key) const {
    if (!IsObject()) return nullptr;
    const auto& members = AsObject();
    // Scanning from the back makes the first hit the last duplicate: {"a":1,"a":2} yields 2.
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        if (it->key == key) return &it->value;
    }
    return nullptr;
}

const JsonValue* JsonValue::FindIgnoreCase(std::string_view key) const {
    // The exact pass covers the whole object first, so "id" in {"id":1,"ID":2} finds 1 although
    // the reverse scan would meet "ID" sooner.
    if (const JsonValue* exact = Find(key)) return exact;
    if (!IsObject()) return nullptr;
    const auto& members = AsObject();
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        if (EqualsIgnoreCase(it->key, key)) return &it->value;
    }
    return nullptr;
}

JsonValue& JsonValue::Push(JsonValue item) {
    assert(IsArray());
    // The returned reference points into the vector, so a later Push to the same array may
    // invalidate it.
    return AsArray().emplace_back(std::move(item));
}

JsonValue& JsonValue::Add(std::string key, JsonValue value) {
    assert(IsObject());
    return AsObject().emplace_back(JsonMember{std::move(key), std::move(value)}).value;
}

bool operator==(const JsonValue& a, const JsonValue& b) {
    // Kinds are compared before contents, so the number 1 differs from the string "1". Objects
    // with the same members in another order are unequal.
    return a.data_ == b.data_;
}

std::string JsonValue::Describe() const {
    switch (kind()) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return AsBool() ? "true" : "false";
        case Kind::Number:
            return "the number " + NumberText();
        case Kind::String: {
            const std::string& s = AsString();
            if (s.size() > 40) return "a string of " + std::to_string(s.size()) + " bytes";
            return "the string \"" + s + "\"";
        }
        case Kind::Array:
            return "an array";
        case Kind::Object:
            return "an object";
    }
    return "a value";
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace ts
