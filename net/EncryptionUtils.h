#pragma once
// EncryptionUtils: the symmetric cipher of the answers' payloads (three-key Triple DES, CBC,
// PKCS#7 fill), the digests of the request signature, and Base64 in a named text encoding.
// Stateless; the key and IV come from CryptoSettings. Failures are results with a message
// (and a log line, for the cipher), never exceptions.

#include <span>
#include <string>
#include <string_view>

#include "engine/Encoding.h"
#include "engine/Result.h"
#include "net/CryptoSettings.h"

namespace ts {

class EncryptionUtils {
public:
    // The plain text of cipher bytes (decrypted with the settings' key and IV, fill removed).
    static Result<std::string> Des3DecodeCBC(const CryptoSettings& settings,
                                             std::span<const std::uint8_t> data);
    // The UTF-8 bytes of `mData` encrypted, as Base64 text.
    static Result<std::string> Des3EncodeCBC(const CryptoSettings& settings, std::string_view mData);
    // The raw forms, with a key of 24 bytes and an IV of 8.
    static Result<Bytes> Des3DecodeCBC(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                                       std::span<const std::uint8_t> data);
    static Result<Bytes> Des3EncodeCBC(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                                       std::span<const std::uint8_t> data);

    // MD5 of the text's ASCII bytes (every non-ASCII character counts as "?"), 32 lower-case hex digits.
    static std::string StringToMD5Hash(std::string_view inputString);
    // SHA-1 of the UTF-8 bytes, 40 lower-case hex digits (two names, one digest).
    static std::string SHA1Encode(std::string_view data);
    static std::string Sha1(std::string_view input) { return SHA1Encode(input); }

    // Base64 of the text's bytes in encoding `code_type` ("utf-8", "gb2312", ...); an unknown
    // encoding fails.
    static Result<std::string> EncodeBase64(std::string_view code_type, std::string_view code);
    // The Base64 text decoded and read in encoding `code_type`. Invalid Base64 fails; an unknown
    // encoding or bytes that are not text in it give `code` back unchanged.
    static Result<std::string> DecodeBase64(std::string_view code_type, std::string_view code);
};

}  // namespace ts
