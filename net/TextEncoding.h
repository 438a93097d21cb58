#pragma once
// Text in other character sets (through iconv). Texts in the program are UTF-8; these turn them
// into the bytes of a named encoding ("utf-8", "gb2312", "ascii", "utf-16", "iso-8859-1", ...)
// and back. Encoding names are matched without regard to case, as the platform's names are.

#include <string>
#include <string_view>

#include "engine/Result.h"

namespace ts {

// The bytes of `utf8` in `encoding`. A character the encoding cannot hold becomes "?", as does
// a byte that is not valid UTF-8. Fails only for an encoding name that is not known.
Result<std::string> EncodeText(std::string_view utf8, std::string_view encoding);

// `bytes` read as text in `encoding`, as UTF-8. Fails for an unknown encoding name and for bytes
// that are not valid text in that encoding.
Result<std::string> DecodeText(std::string_view bytes, std::string_view encoding);

// The ASCII bytes of a UTF-8 text: every character outside ASCII (and every invalid byte)
// becomes one "?".
std::string ToAsciiBytes(std::string_view utf8);

// Whether a UTF-8 text is empty or only Unicode white space.
bool IsNullOrWhiteSpace(std::string_view utf8);

}  // namespace ts
