/*
 * Turns text into its percent-encoded form one byte at a time; the two-argument Encode first
 * converts the UTF-8 text to the named encoding, then passes those bytes to the one-argument one.
 */
#include "net/URLEncoder.h"

#include "net/TextEncoding.h"

namespace ts {

bool URLEncoder::IsSafeChar(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' ||
           ch == '.' || ch == '_';
}

char URLEncoder::IntToHex(int n) {
    return static_cast<char>(n <= 9 ? '0' + n : 'A' + (n - 10));
}

std::string URLEncoder::Encode(std::string_view str) {
    std::string out;
    out.reserve(str.size());
    for (char c : str) {
        if (IsSafeChar(c)) {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            // Plain char may be signed; as unsigned, 0xE4 splits into 14 and 4 and gives "%E4".
            const auto b = static_cast<unsigned char>(c);
            out += '%';
            out += IntToHex(b >> 4);
            out += IntToHex(b & 0xF);
        }
    }
    return out;
}

Result<std::string> URLEncoder::Encode(std::string_view str, std::string_view encoding) {
    Result<std::string> bytes = EncodeText(str, encoding);
    if (!bytes) return Fail(bytes.error());
    return Encode(*bytes);
}

}  // namespace ts
