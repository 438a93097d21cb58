#pragma once
// Bytes as text: standard Base64 (RFC 4648 alphabet, "=" fill, no line breaks) and hexadecimal.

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

// The value of a hexadecimal digit (either case), or -1.
int HexDigitValue(char c);
// Lower-case hexadecimal, two digits a byte.
std::string ToHex(std::span<const std::uint8_t> bytes);
inline std::string ToHex(std::string_view bytes) {
    return ToHex(AsBytes(bytes));
}
// The bytes of a hexadecimal text (an even number of digits of either case).
Result<Bytes> FromHex(std::string_view hex);

}  // namespace ts
