#pragma once
// URLEncoder: form-style URL encoding. Letters, digits, "-", "." and "_" stay; a blank becomes
// "+"; every other byte of the text in the chosen encoding becomes "%" and two upper-case hex
// digits.

#include <string>
#include <string_view>

#include "engine/Result.h"

namespace ts {

class URLEncoder {
public:
    // The UTF-8 bytes of `str` encoded.
    static std::string Encode(std::string_view str);
    // The bytes of `str` in `encoding` ("utf-8", "gb2312", ...) encoded; an unknown encoding fails.
    static Result<std::string> Encode(std::string_view str, std::string_view encoding);

    static bool IsSafeChar(char ch);
    // "0".."9" for 0 to 9, "A".."F" for 10 to 15.
    static char IntToHex(int n);
};

}  // namespace ts
