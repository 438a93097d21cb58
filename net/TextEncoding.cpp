/*
 * Converts text between UTF-8 and a named encoding through iconv, and offers two helpers that walk
 * UTF-8 on their own. EncodeText and DecodeText take the same path: PlausibleName screens the
 * name, IconvName maps it, and a Converter does the work. They differ on bad input: encoding
 * writes a question mark and goes on, while decoding fails as a whole. Utf8Length sets the step
 * over a character wherever the code walks UTF-8 itself, and it steps over a damaged byte alone.
 */
#include "net/TextEncoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

namespace ts {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The iconv name for a platform encoding name. The platform's "utf-16" ("unicode") and
// "utf-32" are little-endian without a byte-order mark; iconv's plain names would add one.
std::string IconvName(std::string_view name) {
    const std::string lower = Lower(name);
    if (lower == "utf-16" || lower == "unicode" || lower == "utf-16le") return "UTF-16LE";
    if (lower == "utf-16be" || lower == "unicodefffe") return "UTF-16BE";
    if (lower == "utf-32" || lower == "utf-32le") return "UTF-32LE";
    if (lower == "utf-32be") return "UTF-32BE";
    if (lower == "ascii" || lower == "us-ascii") return "ASCII";
    if (lower == "latin1") return "ISO-8859-1";
    // A name not listed above goes to iconv in lower case, and iconv_open decides whether it
    // exists.
    return lower;
}

// Keeps "/" out of the name, since iconv reads suffixes such as "//TRANSLIT" as options that
// change how characters are converted.
bool PlausibleName(std::string_view name) {
    if (name.empty() || name.size() > 40) return false;
    for (char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_' || c == '.' || c == ':';
        if (!ok) return false;
    }
    return true;
}

// Owns one iconv descriptor. Copying is ruled out because two owners would close it twice. Check
// ok() before calling Run.
class Converter {
public:
    Converter(const std::string& to, const std::string& from) : cd_(iconv_open(to.c_str(), from.c_str())) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as it can; returns false at the first sequence it cannot convert, with
    // `in` pointing there. Output is appended to `out`.
    bool Run(std::string_view& in, std::string& out) {
        // iconv's signature wants a non-const pointer, though it only moves the pointer and does
        // not write to the input.
        char* src = const_cast<char*>(in.data());
        std::size_t left = in.size();
        char buffer[4096];
        bool good = true;
        while (true) {
            char* dst = buffer;
            std::size_t room = sizeof buffer;
            const std::size_t r = iconv(cd_, &src, &left, &dst, &room);
            // Output is kept before the result is looked at, because iconv may have written valid
            // text before it stopped. It also advances src and left, so after E2BIG the loop
            // resumes where it was with an empty buffer.
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            if (r != static_cast<std::size_t>(-1)) break;  // all input converted
            if (errno == E2BIG) continue;                  // the buffer was full
            good = false;                                  // EILSEQ, or EINVAL for a cut-off sequence
            break;
        }
        char* dst = buffer;
        std::size_t room = sizeof buffer;
        if (good) {
            iconv(cd_, nullptr, nullptr, &dst, &room);  // the end of a stateful encoding
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
        } else {
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        in = std::string_view(src, left);
        return good;
    }

private:
    iconv_t cd_;
};

// The length of the UTF-8 sequence at the start of `s` (1 for a byte that starts none).
std::size_t Utf8Length(std::string_view s) {
    // `s` must not be empty. The lead byte gives the length: E2 82 AC counts as 3. A sequence cut
    // short, as in E2 82, or followed by a wrong byte, as in E2 41 42, counts as 1, so the bytes
    // after it are looked at afresh.
    const auto c = static_cast<unsigned char>(s.front());
    std::size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF8 ? 4 : 1;
    if (n > s.size()) n = 1;
    for (std::size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) return 1;
    }
    return n;
}

}  // namespace

Result<std::string> EncodeText(std::string_view utf8, std::string_view encoding) {
    if (!PlausibleName(encoding)) return Fail("unknown text encoding \"" + std::string(encoding) + "\"");
    const std::string name = IconvName(encoding);
    Converter convert(name, "UTF-8");
    if (!convert.ok()) return Fail("unknown text encoding \"" + std::string(encoding) + "\"");
    std::string replacement;
    {
        // The question mark has to be in the target encoding too: in UTF-16LE it is the two bytes
        // 3F 00. A separate converter leaves the state of the main one alone.
        Converter question(name, "UTF-8");
        std::string_view q = "?";
        if (!question.Run(q, replacement)) replacement = "?";
    }
    std::string out;
    out.reserve(utf8.size());
    std::string_view rest = utf8;
    while (!convert.Run(rest, out)) {
        // An unconvertible character or an invalid byte: one "?" and go on after it.
        out += replacement;
        // For "aéb" into ASCII, Run writes "a" and stops at "é"; the replacement is added, both
        // its bytes are skipped, and the next Run writes "b". At least one byte goes each time, so
        // the loop ends.
        rest.remove_prefix(Utf8Length(rest));
    }
    return out;
}

Result<std::string> DecodeText(std::string_view bytes, std::string_view encoding) {
    if (!PlausibleName(encoding)) return Fail("unknown text encoding \"" + std::string(encoding) + "\"");
    Converter convert("UTF-8", IconvName(encoding));
    if (!convert.ok()) return Fail("unknown text encoding \"" + std::string(encoding) + "\"");
    std::string out;
    out.reserve(bytes.size());
    std::string_view rest = bytes;
    // A sequence cut off at the end fails as well, such as three bytes read as "utf-16".
    if (!convert.Run(rest, out)) {
        return Fail("the bytes are not valid " + std::string(encoding) + " text");
    }
    return out;
}

std::string ToAsciiBytes(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const auto c = static_cast<unsigned char>(utf8.front());
        if (c < 0x80) {
            out += static_cast<char>(c);
            utf8.remove_prefix(1);
        } else {
            // One "?" stands for a whole character, so the two bytes of "é" give a single one.
            out += '?';
            utf8.remove_prefix(Utf8Length(utf8));
        }
    }
    return out;
}

// An empty text counts as blank; the first character that is not white space settles the answer.
bool IsNullOrWhiteSpace(std::string_view utf8) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t n = Utf8Length(utf8.substr(i));
        std::uint32_t cp = static_cast<unsigned char>(utf8[i]);
        if (n > 1) {
            // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for
            // three, 0x07 for four. For E3 80 80 that leaves 3, and two shifts by six make it
            // 0x3000, the ideographic space.
            cp &= 0x3Fu >> (n - 1);
            for (std::size_t k = 1; k < n; ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        const bool space = (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 ||
                           cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 ||
                           cp == 0x202F || cp == 0x205F || cp == 0x3000;
        if (!space) return false;
        i += n;
    }
    return true;
}

}  // namespace ts
