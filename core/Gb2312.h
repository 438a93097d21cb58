#pragma once
// GB2312 (EUC-CN) bytes of UTF-8 text, through the C library's iconv.

#include <string>
#include <string_view>

namespace ts {

// The GB2312 bytes of a UTF-8 text: ASCII as is, every other GB2312 character as its two bytes.
// A character that GB2312 lacks is written as the byte 0x80 followed by its UTF-8 bytes, and a
// malformed UTF-8 byte as 0x81 followed by that byte. No GB2312 character starts with 0x80 or
// 0x81, so two different texts never give the same bytes (a plain "?" replacement would make
// "ñ" and "€" collide).
std::string EncodeGb2312(std::string_view utf8);

}  // namespace ts
