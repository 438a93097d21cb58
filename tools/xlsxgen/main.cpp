// tilestack-xlsxgen: builds the localisation workbook from its text source.
//
//   tilestack-xlsxgen <source.tsv> <out.xlsx>
//
// The source is UTF-8, one line per key, fields separated by tabs. Lines starting with "#" and
// blank lines are comments. The first other line is the header: "key", then one language code
// per column (the first is the default language); a column headed "notes" holds context for
// translators and is left out of the workbook. In texts, "\n" is a line break, "\t" a tab and
// "\\" a backslash.
//
// The workbook has one sheet: row 0 a title, row 1 the language codes from column 1, then one
// row per key. Keys must be unique and every line must have as many fields as the header.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/XlsxWriter.h"

namespace {

constexpr const char* kTitle =
    "Tilestack texts. Generated from assets/lang/LanguagePack.tsv: edit that file.";

bool ValidUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80           ? 1
                             : (c >> 5) == 0x6  ? 2
                             : (c >> 4) == 0xE  ? 3
                             : (c >> 3) == 0x1E ? 4
                                                : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
        }
        i += length;
    }
    return true;
}

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const auto tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

bool Unescape(const std::string& field, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        if (++i == field.size()) return false;
        switch (field[i]) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                return false;
        }
    }
    return true;
}

int Error(const std::string& where, const std::string& message) {
    std::cerr << "tilestack-xlsxgen: " << where << ": " << message << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: tilestack-xlsxgen <source.tsv> <out.xlsx>\n";
        return 2;
    }
    const std::string sourcePath = argv[1];
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) return Error(sourcePath, "cannot open");

    std::vector<std::string> header;
    std::vector<bool> keep;
    ts::XlsxRows rows;
    std::unordered_set<std::string> keys;
    std::string line;
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        const std::string where = sourcePath + ":" + std::to_string(number);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        if (line.empty() || line[0] == '#') continue;
        if (!ValidUtf8(line)) return Error(where, "not UTF-8");
        auto fields = SplitTabs(line);

        if (header.empty()) {
            if (fields.size() < 2 || fields[0] != "key")
                return Error(where, "header must be: key, language codes");
            header = fields;
            keep.assign(fields.size(), true);
            std::vector<std::string> codes{"key"};
            for (std::size_t i = 1; i < fields.size(); ++i) {
                keep[i] = fields[i] != "notes";
                if (keep[i]) codes.push_back(fields[i]);
            }
            rows.push_back({kTitle});
            rows.push_back(codes);
            continue;
        }
        if (fields.size() != header.size()) {
            return Error(where, std::to_string(fields.size()) + " fields, the header has " +
                                    std::to_string(header.size()));
        }
        if (fields[0].find_first_not_of(' ') == std::string::npos) return Error(where, "blank key");
        if (!keys.insert(fields[0]).second) return Error(where, "key " + fields[0] + " occurs twice");
        std::vector<std::string> row;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (!keep[i]) continue;
            std::string text;
            if (!Unescape(fields[i], text)) return Error(where, "bad \\ escape in column " + header[i]);
            row.push_back(std::move(text));
        }
        rows.push_back(std::move(row));
    }
    if (header.empty()) return Error(sourcePath, "no header line");

    auto bytes = ts::XlsxWriter::Write({{"Texts", std::move(rows)}});
    if (!bytes) return Error(sourcePath, bytes.error());
    const std::string outPath = argv[2];
    const std::string temporary = outPath + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
        if (!out) return Error(temporary, "cannot write");
    }
    if (std::rename(temporary.c_str(), outPath.c_str()) != 0) return Error(outPath, "cannot replace");
    return 0;
}
