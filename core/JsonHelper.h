#pragma once
// JsonHelper: the one place where records become JSON text and back (see core/JsonRecord.h for
// how a record declares its members and what the rules are).
//
//     Result<GameLevelDataBean> layout = JsonHelper::FromJson<GameLevelDataBean>(text);
//     std::string body = JsonHelper::ToJson(request);

#include <map>
#include <string>
#include <string_view>

#include "core/JsonReader.h"
#include "core/JsonRecord.h"
#include "engine/Result.h"

namespace ts {

class JsonHelper {
public:
    // Reads a JSON text into a T. The literal null gives a failure unless T can hold it
    // (std::optional, a smart pointer, JsonValue); an empty text is a failure too.
    template <typename T>
    static Result<T> FromJson(std::string_view jsonString, const JsonParseOptions& options = {}) {
        Result<JsonValue> tree = ParseJson(jsonString, options);
        if (!tree) return Fail(tree.error());
        if (tree->IsNull() && !AcceptsNull<T>()) return Fail("JSON text is null where a value was expected");
        return FromJsonValue<T>(*tree);
    }

    // The compact JSON text of a record, list, dictionary or value.
    template <typename T>
    static std::string ToJson(const T& jObject) {
        return ToJsonText(jObject);
    }

    // An empty dictionary for an empty text; otherwise the JSON object read into a dictionary
    // (K a string or an integer type).
    template <typename K, typename V>
    static Result<std::map<K, V>> DeserializeStringToDictionary(std::string_view jsonStr) {
        if (jsonStr.empty()) return std::map<K, V>{};
        return FromJson<std::map<K, V>>(jsonStr);
    }

    // One of the two built-in sample layouts: the first when `fileName` contains "1", else the
    // second. The sample texts are registered by the level data module with SetGameLevelSamples;
    // until then both are "".
    static std::string GetGameLevelData(std::string_view fileName);
    static void SetGameLevelSamples(std::string first, std::string second);

private:
    template <typename T>
    static constexpr bool AcceptsNull() {
        return json_detail::IsOptional<T>::value || std::is_same_v<T, JsonValue> || requires(T t) {
            t.reset();
            t.get();
        };
    }
};

}  // namespace ts
