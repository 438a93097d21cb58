// tilestack-tool xlsx <file>: the first worksheet of a workbook as a JSON array of rows, each an
// array of cell texts ("" for empty cells), one row per line.

#include <iostream>
#include <string>

#include "core/FileUtils.h"
#include "core/XlsxReader.h"
#include "engine/Encoding.h"
#include "tools/Command.h"

namespace {

// A JSON string literal of UTF-8 text; bytes that are not UTF-8 become U+FFFD.
std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and
        // break the comparison and shifts below.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default:
                    if (c < 0x20) {
                        out += "\\u00" + ts::ToHex(std::span<const std::uint8_t>(&c, 1));
                    } else {
                        out += static_cast<char>(c);
                    }
            }
            ++i;
            continue;
        }
        // The high bits of the lead byte give the sequence length: 0xC3 >> 5 is 0x6, so two bytes.
        // A stray continuation byte or one from 0xF8 up gives 0, meaning invalid.
        const std::size_t length = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // The bounds test keeps the loop below from reading past the end when the text stops in
        // mid-sequence.
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            // Continuation bytes have the form 10xxxxxx, so their top two bits must equal 2.
            valid = (static_cast<unsigned char>(text[i + k]) >> 6) == 0x2;
        }
        if (valid) {
            out.append(text, i, length);
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            // Skips just the one byte, so good text after it survives: 0xC3 followed by "A" gives
            // U+FFFD and then "A". A sequence cut short gives one U+FFFD per byte.
            ++i;
        }
    }
    return out + "\"";
}

int Run(const ts::tool::Args& args) {
    if (args.size() != 1) return ts::tool::BadInput("xlsx", "usage: xlsx <file>");
    const auto bytes = ts::FileUtils::GetFileBytes(args[0]);
    // No bytes is taken as a failed read, so an empty file gets this message too.
    if (bytes.empty()) return ts::tool::BadInput("xlsx", "cannot read " + args[0]);
    const auto rows = ts::XlsxReader::ReadFirstSheet(bytes);
    if (!rows) return ts::tool::BadInput("xlsx", args[0] + ": " + rows.error());

    std::string out = "[";
    for (std::size_t r = 0; r < rows->size(); ++r) {
        // The separator goes before each row, so there is no trailing comma to remove.
        out += r == 0 ? "\n  [" : ",\n  [";
        const auto& row = (*rows)[r];
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0) out += ", ";
            out += JsonString(row[c]);
        }
        out += "]";
    }
    // With no rows the output is "[]" on one line; otherwise the closing bracket gets its own
    // line.
    out += rows->empty() ? "]\n" : "\n]\n";
    std::cout << out;
    return 0;
}

}  // namespace

TILESTACK_TOOL_COMMAND("xlsx", "<file>: the first worksheet as a JSON array of rows of cell texts", Run);
