/*
 * Turns bytes into Base64 or hexadecimal text and back. Base64 goes through OpenSSL's EVP block
 * functions, with the code here sizing the buffers and checking the text first; hexadecimal is
 * done digit by digit through HexDigitValue. Both decoders report bad input as a failed Result
 * whose message says what is wrong.
 */
#include "engine/Encoding.h"

#include <openssl/evp.h>

namespace ts {

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    // Rounds up to whole groups of four: 4 bytes give (4 + 2) / 3 = 2 groups, so 8 characters.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    if (bytes.empty()) return out;
    // EVP_EncodeBlock writes no line breaks and a terminating zero, which the +1 leaves room for.
    out.resize(out.size() + 1);
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                        static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

Result<Bytes> Base64Decode(std::string_view text) {
    static constexpr auto kInvalid = "not valid Base64: ";
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        // Whitespace is dropped here so that the length and fill checks below count only Base64
        // characters.
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                              c == '+' || c == '/';
        if (!alphabet && c != '=')
            return Fail(std::string(kInvalid) + "it holds a character outside the alphabet");
        clean += c;
    }
    if (clean.size() % 4 != 0) return Fail(std::string(kInvalid) + "its length is not a multiple of four");
    const std::size_t firstFill = clean.find('=');
    std::size_t fill = 0;
    if (firstFill != std::string::npos) {
        fill = clean.size() - firstFill;
        // From the first "=" on, everything must be fill, which rejects "TQ=a"; three fills would
        // leave one digit, too few bits for a byte.
        if (fill > 2 || clean.find_first_not_of('=', firstFill) != std::string::npos)
            return Fail(std::string(kInvalid) + "\"=\" appears other than as one or two final characters");
    }
    Bytes out(clean.size() / 4 * 3);
    if (clean.empty()) return out;
    const int decoded = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                                        static_cast<int>(clean.size()));
    if (decoded < 0) return Fail(std::string(kInvalid) + "it could not be decoded");
    // "TQ==" decodes to 3 bytes with a fill of 2, which leaves the single byte "M".
    out.resize(static_cast<std::size_t>(decoded) - fill);  // EVP_DecodeBlock counts the fill as zero bytes
    return out;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string ToHex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(bytes.size() * 2, '0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 0xF];
    }
    return out;
}

Result<Bytes> FromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return Fail("a hexadecimal text needs an even number of digits");
    Bytes out(hex.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int hi = HexDigitValue(hex[2 * i]);
        const int lo = HexDigitValue(hex[2 * i + 1]);
        // A -1 has to be caught before hi * 16 + lo, which would turn it into an ordinary byte
        // value.
        if (hi < 0 || lo < 0)
            return Fail("\"" + std::string(hex.substr(2 * i, 2)) + "\" is not a hexadecimal byte");
        out[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return out;
}

}  // namespace ts
