// Fuzz target: any text through the JSON reader. What it accepts must write out as JSON that
// reads back to the same tree, and writing that tree again gives the same text.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/JsonReader.h"
#include "core/JsonWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ts::Result<ts::JsonValue> tree =
        ts::ParseJson(text, ts::JsonParseOptions{.maxBytes = 1 << 20, .maxDepth = 64});
    if (!tree) return 0;
    const std::string written = ts::WriteJson(*tree);
    ts::Result<ts::JsonValue> again = ts::ParseJson(written);
    if (!again || !(*again == *tree) || ts::WriteJson(*again) != written) std::abort();
    return 0;
}
