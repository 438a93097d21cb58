#include "net/CryptoSettings.h"

#include <algorithm>
#include <cstring>

#include "net/Base64.h"

namespace ts {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// DES ignores the lowest bit of every key byte.
bool SameDesKey(const std::uint8_t* a, const std::uint8_t* b) {
    for (int i = 0; i < 8; ++i) {
        if ((a[i] & 0xFE) != (b[i] & 0xFE)) return false;
    }
    return true;
}

}  // namespace

std::string ToHex(const std::uint8_t* data, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(size * 2, '0');
    for (std::size_t i = 0; i < size; ++i) {
        out[2 * i] = kDigits[data[i] >> 4];
        out[2 * i + 1] = kDigits[data[i] & 0xF];
    }
    return out;
}

Result<std::string> FromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return Fail("a hexadecimal text needs an even number of digits");
    std::string out(hex.size() / 2, '\0');
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int hi = HexDigit(hex[2 * i]);
        const int lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return Fail("\"" + std::string(hex.substr(2 * i, 2)) + "\" is not a hexadecimal byte");
        out[i] = static_cast<char>(hi * 16 + lo);
    }
    return out;
}

Result<CryptoSettings> CryptoSettings::Create(std::string_view desKey, std::string_view ivHex) {
    CryptoSettings settings;
    Result<Bytes> key = Base64Decode(desKey);
    if (!key) return Fail("DES_KEY is " + key.error());
    if (key->size() != settings.key.size()) {
        return Fail("DES_KEY must be the Base64 text of 24 bytes, not of " + std::to_string(key->size()));
    }
    std::copy(key->begin(), key->end(), settings.key.begin());
    // A key whose first and second or second and third parts are equal is single DES in disguise.
    if (SameDesKey(&settings.key[0], &settings.key[8]) || SameDesKey(&settings.key[8], &settings.key[16])) {
        return Fail("DES_KEY is a weak Triple DES key (two of its three parts are equal)");
    }
    Result<std::string> iv = FromHex(ivHex);
    if (!iv) return Fail("keyiv: " + iv.error());
    if (iv->size() != settings.keyiv.size()) return Fail("keyiv must be 8 bytes (16 hexadecimal digits)");
    std::memcpy(settings.keyiv.data(), iv->data(), iv->size());
    settings.DES_KEY = std::string(desKey);
    return settings;
}

}  // namespace ts
