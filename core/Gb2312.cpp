/*
 * Encodes UTF-8 text as GB2312 one character at a time, so that a character that cannot be
 * converted affects only itself. ASCII bypasses iconv; other valid characters go through the
 * thread's converter, and whatever fails is kept as a marker byte plus its original bytes.
 */
#include "core/Gb2312.h"

#include <iconv.h>

#include "core/Utf8Chars.h"
#include "engine/Log.h"

namespace ts {
namespace {

constexpr unsigned char kMissingCharacter = 0x80;
constexpr unsigned char kMalformedByte = 0x81;

// One UTF-8 → GB2312 converter per thread, opened on first use.
class Converter {
public:
    Converter() : cd_(iconv_open("GB2312", "UTF-8")) {
        if (!Ready()) Log::Error("GB2312 conversion is not available; non-ASCII text is escaped instead");
    }
    ~Converter() {
        if (Ready()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Appends the GB2312 bytes of one character (its UTF-8 bytes); false when GB2312 lacks it.
    bool Append(std::string_view character, std::string& out) {
        if (!Ready()) return false;
        // Output goes to a local buffer first, so a failed conversion leaves nothing behind in
        // out.
        char buffer[8];
        char* in = const_cast<char*>(character.data());
        size_t inLeft = character.size();
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        if (iconv(cd_, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
            return false;
        out.append(buffer, outPtr);
        return true;
    }

private:
    iconv_t cd_;
    // iconv_open reports failure as -1, not as null. Without a converter, Append refuses every
    // character.
    bool Ready() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
};

}  // namespace

std::string EncodeGb2312(std::string_view utf8) {
    // An iconv descriptor carries conversion state, so threads must not use one at the same time.
    thread_local Converter converter;
    std::string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        const size_t start = pos;
        const char32_t c = utf8::Next(utf8, pos);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        const std::string_view character = utf8.substr(start, pos - start);
        if (c == utf8::kInvalid) {
            out.push_back(static_cast<char>(kMalformedByte));
            out.append(character);
        } else if (!converter.Append(character, out)) {
            // For example "ñ" (C3 B1) becomes 80 C3 B1.
            out.push_back(static_cast<char>(kMissingCharacter));
            out.append(character);
        }
    }
    return out;
}

}  // namespace ts
