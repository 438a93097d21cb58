#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" fill, no line breaks).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"

namespace ts {

using Bytes = std::vector<std::uint8_t>;

inline std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
inline std::string BytesToString(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string Base64Encode(std::span<const std::uint8_t> bytes);
inline std::string Base64Encode(std::string_view text) {
    return Base64Encode(AsBytes(text));
}

// Decodes standard Base64. Blanks, tabs and line breaks anywhere are skipped; the rest must be
// whole groups of four characters with at most two "=" at the very end.
Result<Bytes> Base64Decode(std::string_view text);

}  // namespace ts
