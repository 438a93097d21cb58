#include "server/Credentials.h"

#include <sodium.h>

#include "engine/Encoding.h"

namespace ts::server {

Status InitCredentials() {
    if (sodium_init() < 0) return Fail("libsodium could not be initialised");
    return {};
}

Result<std::string> HashPassword(std::string_view password) {
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return Fail("password hashing ran out of memory");
    }
    return std::string(hash);
}

bool VerifyPassword(std::string_view password, const std::string& hash) {
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string NewToken() {
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    return ToHex(std::span<const std::uint8_t>(bytes, sizeof bytes));
}

std::string NewNumericCode(int digits) {
    std::string code;
    for (int i = 0; i < digits; ++i) code.push_back(static_cast<char>('0' + randombytes_uniform(10)));
    return code;
}

std::string HashSecret(std::string_view secret) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(secret.data()), secret.size());
    return ToHex(std::span<const std::uint8_t>(digest, sizeof digest));
}

bool SecretsEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace ts::server
