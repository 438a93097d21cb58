#pragma once
// Parsing JSON text into a JsonValue. Input from outside (server answers, saved files) is
// bounded: a size limit, a nesting limit, and full UTF-8 validation; every problem is a failure
// with a message, never an exception or a crash.

#include <cstddef>
#include <string_view>

#include "core/JsonValue.h"
#include "engine/Result.h"

namespace ts {

struct JsonParseOptions {
    std::size_t maxBytes = 32u << 20;  // longest text accepted
    int maxDepth = 64;                 // deepest nesting of arrays and objects accepted
};

// Parses exactly one JSON value (surrounding white space allowed). Numbers keep their text.
Result<JsonValue> ParseJson(std::string_view text, const JsonParseOptions& options = {});

}  // namespace ts
