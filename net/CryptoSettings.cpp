#include "net/CryptoSettings.h"

#include <algorithm>
#include <cstring>

#include "engine/Encoding.h"

namespace ts {
namespace {

// DES ignores the lowest bit of every key byte.
bool SameDesKey(const std::uint8_t* a, const std::uint8_t* b) {
    for (int i = 0; i < 8; ++i) {
        if ((a[i] & 0xFE) != (b[i] & 0xFE)) return false;
    }
    return true;
}

}  // namespace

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
    Result<Bytes> iv = FromHex(ivHex);
    if (!iv) return Fail("keyiv: " + iv.error());
    if (iv->size() != settings.keyiv.size()) return Fail("keyiv must be 8 bytes (16 hexadecimal digits)");
    std::memcpy(settings.keyiv.data(), iv->data(), iv->size());
    settings.DES_KEY = std::string(desKey);
    return settings;
}

}  // namespace ts
