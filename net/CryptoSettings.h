#pragma once
// The shared secret of client and server: `DES_KEY`, a 32-character Base64 text, is used as
// text as the signing secret and, decoded to 24 bytes, as the three-key Triple DES key;
// `keyiv` is the 8-byte CBC initialisation vector. Both are settings, never literals in code.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Result.h"

namespace ts {

struct CryptoSettings {
    std::string DES_KEY;
    std::array<std::uint8_t, 24> key{};  // DES_KEY decoded
    std::array<std::uint8_t, 8> keyiv{};

    // Checks and decodes the two settings: `desKey` must be Base64 of 24 bytes forming three
    // distinct DES keys, `ivHex` 16 hexadecimal digits.
    static Result<CryptoSettings> Create(std::string_view desKey, std::string_view ivHex);
};

}  // namespace ts
