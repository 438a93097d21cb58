#pragma once
// DictionaryExtensions: the ordered joining that the request signature is computed over, and
// the filling of a record from a text dictionary.

#include <algorithm>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "core/JsonRecord.h"
#include "engine/Result.h"
#include "net/TextEncoding.h"

namespace ts {

class DictionaryExtensions {
public:
    // The pairs as key "=" value joined by `separate`, ordered by key in ordinal (byte) order;
    // a pair whose value is absent (an empty optional), empty or only white space is left out.
    // Values are strings, optionals, integers or booleans ("True"/"False"). Works on any range of
    // pairs: std::map, std::unordered_map, a vector of pairs.
    template <typename Dictionary>
    static std::string ToASCII(const Dictionary& values, std::string_view separate) {
        std::vector<std::pair<std::string_view, std::string>> pairs;
        for (const auto& [key, value] : values) {
            std::optional<std::string> text = TextOf(value);
            if (!text || IsNullOrWhiteSpace(*text)) continue;
            pairs.emplace_back(std::string_view(key), std::move(*text));
        }
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string joined;
        for (const auto& [key, text] : pairs) {
            if (!joined.empty()) joined += separate;
            joined.append(key).append("=").append(text);
        }
        return joined;
    }

    // A T whose members are set from the dictionary's texts: for each member the first key equal
    // to its name without regard to case. Integer, boolean and number-text members are converted
    // (a text that does not convert fails); string members take the text; members without a key
    // keep their defaults.
    template <JsonRecordType T, typename Dictionary>
    static Result<T> ToObject(const Dictionary& dic) {
        T record{};
        std::string error;
        std::apply(
            [&](const auto&... field) {
                (void)((error.empty() && (SetMember(dic, field.name, record.*(field.member), error), true)) &&
                       ...);
            },
            T::Fields());
        if (!error.empty()) return Fail(error);
        return record;
    }

private:
    template <typename V>
    static std::optional<std::string> TextOf(const V& value) {
        if constexpr (json_detail::IsOptional<V>::value) {
            if (!value) return std::nullopt;
            return TextOf(*value);
        } else if constexpr (std::same_as<V, bool>) {
            return value ? "True" : "False";
        } else if constexpr (std::integral<V>) {
            return std::to_string(value);
        } else {
            return std::string(std::string_view(value));
        }
    }

    template <typename Dictionary, typename M>
    static void SetMember(const Dictionary& dic, std::string_view name, M& member, std::string& error) {
        for (const auto& [key, value] : dic) {
            if (!EqualsIgnoreCase(std::string_view(key), name)) continue;
            const std::string_view text(value);
            if constexpr (std::same_as<M, std::string>) {
                member = std::string(text);
            } else if constexpr (std::same_as<M, std::optional<std::string>>) {
                member = std::string(text);
            } else if constexpr (std::same_as<M, bool> || json_detail::Integer<M> || NumberTextType<M>) {
                JsonReadError readError;
                if (!ReadJsonValue(JsonValue::MakeString(std::string(text)), member, readError)) {
                    error = "member " + std::string(name) + ": " + readError.message;
                }
            } else {
                error = "member " + std::string(name) + " cannot be set from a text";
            }
            return;
        }
    }
};

}  // namespace ts
