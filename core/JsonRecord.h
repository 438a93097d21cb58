#pragma once
// Record reflection for JSON: how a C++ type is written to and read from JSON.
//
// A record lists its members once, next to their declarations:
//
//     struct LayerDatasItem {
//         int LayerNum = 0;
//         std::vector<LayerItemsItem> LayerItems;
//         TS_RECORD(LayerDatasItem, LayerNum, LayerItems)
//     };
//
// The JSON keys are the member names exactly as declared. A derived record lists only its own
// members with TS_RECORD_DERIVED(Type, Base, ...); a derived record without members of its own
// inherits its base's list. A key that is not a valid C++ name is declared with a hand-written
// list: `static constexpr auto Fields() { return std::tuple{ts::Field("class", &T::klass)}; }`.
//
// Writing follows the serializer defaults the wire format was made with: every member is written,
// in declaration order (base members first), empty optionals and null pointers as null, strings
// and numbers as they are. Reading matches keys without regard to letter case (an exact match
// wins), ignores keys the record does not declare, leaves missing members at their defaults, and
// converts leniently where that serializer does: a string member takes a number (keeping its
// text) or a boolean ("True"/"False"), a numeric or boolean member takes a quoted value, and ""
// reads as null for records, lists, dictionaries and nullable members. A null or a fraction
// for a plain integer, or a value out of its range, is a failure there too.
//
// Member types: bool, integers, float, double, std::string, enums (as their integer), records,
// std::optional<T>, std::unique_ptr<T> and std::shared_ptr<T> (null when empty),
// std::vector<T>, std::map<K, V> (K a string or an integer), JsonValue (any JSON, kept as is),
// and any type with `static ts::Result<T> FromNumberText(std::string_view)` and
// `std::string ToNumberText() const`, which is written as a JSON number with exactly that text
// (".0" added to a whole number: 26 -> 26.0) and read from the number's exact text. Exact
// decimal types use this, so no amount ever passes through a double.
// Other types plug in by specialising `ts::JsonCodec<T>` with Write and Read as below.

#include <charconv>
#include <concepts>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "core/JsonValue.h"
#include "core/JsonWriter.h"
#include "engine/Result.h"

namespace ts {

template <typename C, typename M>
struct JsonField {
    std::string_view name;
    M C::*member;
};

template <typename C, typename M>
constexpr JsonField<C, M> Field(std::string_view name, M C::*member) {
    return {name, member};
}

template <typename T>
concept JsonRecordType = requires {
    T::Fields();
};

template <typename T>
concept NumberTextType = requires(std::string_view text, const T& value) {
    { T::FromNumberText(text) } -> std::same_as<Result<T>>;
    { value.ToNumberText() } -> std::convertible_to<std::string>;
};

// Where a read went wrong: `path` is built while the failure unwinds ("LayerDatas[0].LayerNum").
struct JsonReadError {
    std::string path;
    std::string message;

    void Prepend(std::string_view segment);  // a key
    void PrependIndex(std::size_t index);
    std::string Text() const;  // the whole message
};

// The conversion of one type. Specialise for types the list above does not cover.
template <typename T>
struct JsonCodec;

namespace json_detail {

bool ReadInteger(const JsonValue& value, std::int64_t min, std::int64_t max, std::int64_t& out,
                 JsonReadError& error);
bool ReadUnsigned(const JsonValue& value, std::uint64_t max, std::uint64_t& out, JsonReadError& error);
bool ReadDouble(const JsonValue& value, double& out, JsonReadError& error);
bool ReadFloat(const JsonValue& value, float& out, JsonReadError& error);
bool ReadBool(const JsonValue& value, bool& out, JsonReadError& error);
bool ReadString(const JsonValue& value, std::string& out, JsonReadError& error);
// The text a number-text type reads from: a number's text or a quoted number (trimmed).
bool NumberTextOf(const JsonValue& value, std::string_view& out, JsonReadError& error);
bool Expect(const JsonValue& value, JsonValue::Kind kind, const char* what, JsonReadError& error);

// The serializer reads "" like null for anything but a string or a non-nullable value type.
inline bool IsNullOrEmptyText(const JsonValue& value) {
    return value.IsNull() || (value.IsString() && value.AsString().empty());
}

// Character types are not numbers on the wire (signed and unsigned char are: they are int8/uint8).
template <typename T>
concept CharLike = std::same_as<T, char> || std::same_as<T, wchar_t> || std::same_as<T, char8_t> ||
    std::same_as<T, char16_t> || std::same_as<T, char32_t>;

template <typename T>
concept Integer = std::integral<T> && !std::same_as<T, bool> && !CharLike<T>;

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

}  // namespace json_detail

template <typename T>
void WriteJsonValue(JsonWriter& writer, const T& value) {
    JsonCodec<T>::Write(writer, value);
}

template <typename T>
bool ReadJsonValue(const JsonValue& json, T& out, JsonReadError& error) {
    return JsonCodec<T>::Read(json, out, error);
}

template <>
struct JsonCodec<bool> {
    static void Write(JsonWriter& w, bool v) { w.Bool(v); }
    static bool Read(const JsonValue& j, bool& out, JsonReadError& e) {
        return json_detail::ReadBool(j, out, e);
    }
};

template <json_detail::Integer T>
struct JsonCodec<T> {
    static void Write(JsonWriter& w, T v) {
        if constexpr (std::is_signed_v<T>) {
            w.Int(v);
        } else {
            w.Uint(v);
        }
    }
    static bool Read(const JsonValue& j, T& out, JsonReadError& e) {
        if constexpr (std::is_signed_v<T>) {
            std::int64_t v;
            if (!json_detail::ReadInteger(j, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v,
                                          e))
                return false;
            out = static_cast<T>(v);
        } else {
            std::uint64_t v;
            if (!json_detail::ReadUnsigned(j, std::numeric_limits<T>::max(), v, e)) return false;
            out = static_cast<T>(v);
        }
        return true;
    }
};

template <typename T>
requires std::is_enum_v<T>
struct JsonCodec<T> {
    using U = std::underlying_type_t<T>;
    static void Write(JsonWriter& w, T v) { JsonCodec<U>::Write(w, static_cast<U>(v)); }
    static bool Read(const JsonValue& j, T& out, JsonReadError& e) {
        U v{};
        if (!JsonCodec<U>::Read(j, v, e)) return false;
        out = static_cast<T>(v);
        return true;
    }
};

template <>
struct JsonCodec<double> {
    static void Write(JsonWriter& w, double v) { w.Double(v); }
    static bool Read(const JsonValue& j, double& out, JsonReadError& e) {
        return json_detail::ReadDouble(j, out, e);
    }
};

template <>
struct JsonCodec<float> {
    static void Write(JsonWriter& w, float v) { w.Float(v); }
    static bool Read(const JsonValue& j, float& out, JsonReadError& e) {
        return json_detail::ReadFloat(j, out, e);
    }
};

template <>
struct JsonCodec<std::string> {
    static void Write(JsonWriter& w, const std::string& v) { w.String(v); }
    static bool Read(const JsonValue& j, std::string& out, JsonReadError& e) {
        return json_detail::ReadString(j, out, e);
    }
};

template <>
struct JsonCodec<JsonValue> {
    static void Write(JsonWriter& w, const JsonValue& v) { w.Value(v); }
    static bool Read(const JsonValue& j, JsonValue& out, JsonReadError&) {
        out = j;
        return true;
    }
};

template <NumberTextType T>
requires(!JsonRecordType<T>) struct JsonCodec<T> {
    // A whole value gets ".0", as the serializer writes decimals (26 -> 26.0, 12.50 -> 12.50).
    static void Write(JsonWriter& w, const T& v) { w.DecimalNumber(v.ToNumberText()); }
    static bool Read(const JsonValue& j, T& out, JsonReadError& e) {
        std::string_view text;
        if (!json_detail::NumberTextOf(j, text, e)) return false;
        Result<T> parsed = T::FromNumberText(text);
        if (!parsed) {
            e.message = parsed.error();
            return false;
        }
        out = std::move(parsed).value();
        return true;
    }
};

template <typename T>
struct JsonCodec<std::optional<T>> {
    static void Write(JsonWriter& w, const std::optional<T>& v) {
        if (v) {
            WriteJsonValue(w, *v);
        } else {
            w.Null();
        }
    }
    static bool Read(const JsonValue& j, std::optional<T>& out, JsonReadError& e) {
        constexpr bool kText = std::is_same_v<T, std::string> || std::is_same_v<T, JsonValue>;
        if (kText ? j.IsNull() : json_detail::IsNullOrEmptyText(j)) {
            out.reset();
            return true;
        }
        T value{};
        if (!ReadJsonValue(j, value, e)) return false;
        out = std::move(value);
        return true;
    }
};

template <typename T>
struct JsonCodec<std::unique_ptr<T>> {
    static void Write(JsonWriter& w, const std::unique_ptr<T>& v) {
        if (v) {
            WriteJsonValue(w, *v);
        } else {
            w.Null();
        }
    }
    static bool Read(const JsonValue& j, std::unique_ptr<T>& out, JsonReadError& e) {
        if (std::is_same_v<T, std::string> ? j.IsNull() : json_detail::IsNullOrEmptyText(j)) {
            out.reset();
            return true;
        }
        auto value = std::make_unique<T>();
        if (!ReadJsonValue(j, *value, e)) return false;
        out = std::move(value);
        return true;
    }
};

template <typename T>
struct JsonCodec<std::shared_ptr<T>> {
    static void Write(JsonWriter& w, const std::shared_ptr<T>& v) {
        if (v) {
            WriteJsonValue(w, *v);
        } else {
            w.Null();
        }
    }
    static bool Read(const JsonValue& j, std::shared_ptr<T>& out, JsonReadError& e) {
        if (std::is_same_v<T, std::string> ? j.IsNull() : json_detail::IsNullOrEmptyText(j)) {
            out.reset();
            return true;
        }
        auto value = std::make_shared<T>();
        if (!ReadJsonValue(j, *value, e)) return false;
        out = std::move(value);
        return true;
    }
};

template <typename T, typename A>
struct JsonCodec<std::vector<T, A>> {
    static void Write(JsonWriter& w, const std::vector<T, A>& v) {
        w.StartArray();
        for (const auto& item : v) WriteJsonValue(w, item);
        w.EndArray();
    }
    static bool Read(const JsonValue& j, std::vector<T, A>& out, JsonReadError& e) {
        out.clear();
        if (json_detail::IsNullOrEmptyText(j)) return true;
        if (!json_detail::Expect(j, JsonValue::Kind::Array, "an array", e)) return false;
        const auto& items = j.AsArray();
        out.reserve(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!ReadJsonValue(items[i], out.emplace_back(), e)) {
                e.PrependIndex(i);
                return false;
            }
        }
        return true;
    }
};

template <typename K, typename V, typename C, typename A>
requires(std::same_as<K, std::string> || json_detail::Integer<K>) struct JsonCodec<std::map<K, V, C, A>> {
    static void Write(JsonWriter& w, const std::map<K, V, C, A>& v) {
        w.StartObject();
        for (const auto& [key, value] : v) {
            if constexpr (std::same_as<K, std::string>) {
                w.Key(key);
            } else {
                w.Key(std::to_string(key));
            }
            WriteJsonValue(w, value);
        }
        w.EndObject();
    }
    static bool Read(const JsonValue& j, std::map<K, V, C, A>& out, JsonReadError& e) {
        out.clear();
        if (json_detail::IsNullOrEmptyText(j)) return true;
        if (!json_detail::Expect(j, JsonValue::Kind::Object, "an object", e)) return false;
        for (const JsonMember& member : j.AsObject()) {
            K key{};
            if constexpr (std::same_as<K, std::string>) {
                key = member.key;
            } else {
                const JsonValue keyText = JsonValue::MakeString(member.key);
                if (!JsonCodec<K>::Read(keyText, key, e)) {
                    e.message = "the key \"" + member.key + "\" is not a valid integer";
                    return false;
                }
            }
            V value{};
            if (!ReadJsonValue(member.value, value, e)) {
                e.Prepend(member.key);
                return false;
            }
            out.insert_or_assign(std::move(key), std::move(value));  // a repeated key: the last wins
        }
        return true;
    }
};

template <JsonRecordType T>
struct JsonCodec<T> {
    static void Write(JsonWriter& w, const T& v) {
        w.StartObject();
        std::apply(
            [&](const auto&... field) { ((w.Key(field.name), WriteJsonValue(w, v.*(field.member))), ...); },
            T::Fields());
        w.EndObject();
    }

    // A null (or "") leaves the record at its defaults; a member that must tell null apart is
    // an optional or a pointer.
    static bool Read(const JsonValue& j, T& out, JsonReadError& e) {
        if (json_detail::IsNullOrEmptyText(j)) {
            out = T{};
            return true;
        }
        if (!json_detail::Expect(j, JsonValue::Kind::Object, "an object", e)) return false;
        for (const JsonMember& member : j.AsObject()) {
            if (!ReadMember(member, out, e)) {
                e.Prepend(member.key);
                return false;
            }
        }
        return true;
    }

private:
    // Reads a member into the field it names: the field of exactly that name, or else the first
    // whose name matches in other letter case. A key that names no field is skipped. False only
    // when the value does not convert.
    static bool ReadMember(const JsonMember& member, T& out, JsonReadError& e) {
        static constexpr auto fields = T::Fields();
        const bool exact =
            std::apply([&](const auto&... field) { return ((field.name == member.key) || ...); }, fields);
        const auto matches = [&](std::string_view name) {
            return exact ? name == member.key : EqualsIgnoreCase(name, member.key);
        };
        bool done = false;
        bool ok = true;
        std::apply(
            [&](const auto&... field) {
                ((done = done || (matches(field.name) &&
                                  (ok = ReadJsonValue(member.value, out.*(field.member), e), true))),
                 ...);
            },
            fields);
        return ok;
    }
};

// The JSON text of a value.
template <typename T>
std::string ToJsonText(const T& value) {
    JsonWriter writer;
    WriteJsonValue(writer, value);
    return writer.Text();
}

// Reads a tree into a value of type T; the failure names the path of the offending member.
template <typename T>
Result<T> FromJsonValue(const JsonValue& json) {
    T value{};
    JsonReadError error;
    if (!ReadJsonValue(json, value, error)) return Fail(error.Text());
    return value;
}

}  // namespace ts

// ---- the field-list macros ----

#define TS_JSON_PARENS ()
#define TS_JSON_EXPAND(...) TS_JSON_EXPAND4(TS_JSON_EXPAND4(TS_JSON_EXPAND4(TS_JSON_EXPAND4(__VA_ARGS__))))
#define TS_JSON_EXPAND4(...) TS_JSON_EXPAND3(TS_JSON_EXPAND3(TS_JSON_EXPAND3(TS_JSON_EXPAND3(__VA_ARGS__))))
#define TS_JSON_EXPAND3(...) TS_JSON_EXPAND2(TS_JSON_EXPAND2(TS_JSON_EXPAND2(TS_JSON_EXPAND2(__VA_ARGS__))))
#define TS_JSON_EXPAND2(...) TS_JSON_EXPAND1(TS_JSON_EXPAND1(TS_JSON_EXPAND1(TS_JSON_EXPAND1(__VA_ARGS__))))
#define TS_JSON_EXPAND1(...) __VA_ARGS__
#define TS_JSON_FOR_EACH(macro, ...) __VA_OPT__(TS_JSON_EXPAND(TS_JSON_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define TS_JSON_FOR_EACH_HELPER(macro, first, ...) \
    macro(first) __VA_OPT__(, TS_JSON_FOR_EACH_AGAIN TS_JSON_PARENS(macro, __VA_ARGS__))
#define TS_JSON_FOR_EACH_AGAIN() TS_JSON_FOR_EACH_HELPER
#define TS_JSON_FIELD(name) ::ts::Field(#name, &TsRecordSelf::name)

// Declares the JSON members of a record, in order: TS_RECORD(Type, member1, member2, ...).
#define TS_RECORD(Type, ...)                                                  \
    static constexpr auto Fields() {                                          \
        using TsRecordSelf [[maybe_unused]] = Type;                           \
        return std::make_tuple(TS_JSON_FOR_EACH(TS_JSON_FIELD, __VA_ARGS__)); \
    }

// A derived record: the base's members first, then its own.
#define TS_RECORD_DERIVED(Type, Base, ...)                                                    \
    static constexpr auto Fields() {                                                          \
        using TsRecordSelf [[maybe_unused]] = Type;                                           \
        return std::tuple_cat(Base::Fields(),                                                 \
                              std::make_tuple(TS_JSON_FOR_EACH(TS_JSON_FIELD, __VA_ARGS__))); \
    }
