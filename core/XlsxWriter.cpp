/*
 * Builds an .xlsx file in two steps: Parts produces the XML of the package parts, and Zip
 * compresses them into an archive in memory; Write runs one after the other. The parts refer to
 * each other by name and relationship id, so the functions that write them must number the sheets
 * alike, from 1. In shared mode the worksheets fill one SharedStrings table while they are
 * written, which is why its XML comes last. Cell values are written as text, even those that look
 * like numbers.
 */
#include "core/XlsxWriter.h"

#include <zip.h>

#include <cstdio>
#include <string_view>
#include <unordered_map>

namespace ts {
namespace {

constexpr std::string_view kXmlHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kPackageRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kContentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
// 1980-01-02 00:00 UTC, a day after the earliest time a zip time stamp holds in any time zone: a
// fixed stamp keeps builds reproducible.
constexpr time_t kFixedTime = 315619200;

// Escape asks only about bytes below 0x20, where tab, line feed and carriage return pass.
bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Escapes text for XML content and attributes. Characters XML cannot hold become "_xHHHH_",
// and a "_x" that a reader would take for such an escape is itself escaped, as spreadsheet
// programs do.
std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // continue belongs to the for loop, so a replaced character skips the checks below the
        // switch.
        switch (c) {
            case '&':
                out += "&amp;";
                continue;
            case '<':
                out += "&lt;";
                continue;
            case '>':
                out += "&gt;";
                continue;
            case '"':
                out += "&quot;";
                continue;
            default:
                break;
        }
        // As a signed char, UTF-8 bytes from 0x80 up would be negative and look like controls;
        // unsigned, they are copied unchanged.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && !IsXmlChar(u)) {
            // "_x001F_" is seven characters, so eight bytes hold it with its terminating null.
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "_x%04X_", u);
            out += buffer;
        } else if (c == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_') {
            // Only the underscore is replaced and the rest follows as ordinary text: the literal
            // "_x000D_" becomes "_x005F_x000D_", which decodes back to itself. The four characters
            // between are not tested for hex digits, so "_xyzwv_" is escaped too and also reads
            // back unchanged.
            out += "_x005F_";
        } else {
            out += c;
        }
    }
    return out;
}

// Readers may drop white space at the ends of a text unless xml:space tells them to keep it.
bool NeedsPreserve(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    return !text.empty() && (isSpace(text.front()) || isSpace(text.back()));
}

std::string TextElement(std::string_view text) {
    return std::string(NeedsPreserve(text) ? "<t xml:space=\"preserve\">" : "<t>") + Escape(text) + "</t>";
}

// Accepts 1 to 31 bytes with none of the listed characters, which spreadsheet programs refuse in
// sheet names.
Status CheckSheetName(const std::string& name) {
    if (name.empty() || name.size() > 31 || name.find_first_of("[]:*?/\\") != std::string::npos) {
        return Fail("bad sheet name \"" + name + "\"");
    }
    return {};
}

// An override must name a part that exists, so both arguments have to match what Parts adds.
std::string ContentTypes(std::size_t sheetCount, bool shared) {
    std::string xml(kXmlHeader);
    xml += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">";
    xml +=
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>";
    xml += "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    xml += "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + std::string(kContentType) +
           "sheet.main+xml\"/>";
    for (std::size_t i = 1; i <= sheetCount; ++i) {
        xml += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i) + ".xml\" ContentType=\"" +
               std::string(kContentType) + "worksheet+xml\"/>";
    }
    xml +=
        "<Override PartName=\"/xl/styles.xml\" ContentType=\"" + std::string(kContentType) + "styles+xml\"/>";
    if (shared) {
        xml += "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + std::string(kContentType) +
               "sharedStrings+xml\"/>";
    }
    xml += "</Types>";
    return xml;
}

// Readers start from this part to find the workbook; the target is relative to the package root.
std::string PackageRelationships() {
    std::string xml(kXmlHeader);
    xml += "<Relationships xmlns=\"" + std::string(kPackageRelNs) + "\">";
    xml += "<Relationship Id=\"rId1\" Type=\"" + std::string(kRelNs) +
           "/officeDocument\" Target=\"xl/workbook.xml\"/>";
    xml += "</Relationships>";
    return xml;
}

std::string Workbook(const std::vector<XlsxSheet>& sheets) {
    std::string xml(kXmlHeader);
    xml += "<workbook xmlns=\"" + std::string(kMainNs) + "\" xmlns:r=\"" + std::string(kRelNs) + "\">";
    xml += "<bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>";
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const auto n = std::to_string(i + 1);
        // The id must equal the one WorkbookRelationships gives the same sheet.
        xml += "<sheet name=\"" + Escape(sheets[i].name) + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    }
    xml += "</sheets></workbook>";
    return xml;
}

std::string WorkbookRelationships(std::size_t sheetCount, bool shared) {
    std::string xml(kXmlHeader);
    xml += "<Relationships xmlns=\"" + std::string(kPackageRelNs) + "\">";
    // Sheets come first so that their ids match Workbook; the others take the next free ones. Two
    // sheets get rId1 and rId2, styles rId3 and shared strings rId4.
    std::size_t id = 1;
    for (; id <= sheetCount; ++id) {
        xml += "<Relationship Id=\"rId" + std::to_string(id) + "\" Type=\"" + std::string(kRelNs) +
               "/worksheet\" Target=\"worksheets/sheet" + std::to_string(id) + ".xml\"/>";
    }
    xml += "<Relationship Id=\"rId" + std::to_string(id++) + "\" Type=\"" + std::string(kRelNs) +
           "/styles\" Target=\"styles.xml\"/>";
    if (shared) {
        xml += "<Relationship Id=\"rId" + std::to_string(id) + "\" Type=\"" + std::string(kRelNs) +
               "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    }
    xml += "</Relationships>";
    return xml;
}

// Worksheet names no style on its cells, so they use entry 0 of cellXfs.
std::string Styles() {
    std::string xml(kXmlHeader);
    xml += "<styleSheet xmlns=\"" + std::string(kMainNs) + "\">";
    xml += "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>";
    // Spreadsheet programs reserve the first two fills for none and gray125, so both are listed
    // although only fill 0 is used.
    xml +=
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>";
    xml += "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>";
    xml +=
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
        "borderId=\"0\"/></cellStyleXfs>";
    xml +=
        "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
        "xfId=\"0\"/></cellXfs>";
    xml += "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>";
    xml += "</styleSheet>";
    return xml;
}

// Numbers distinct texts in order of first use. texts_ points at the keys of indices_, which stay
// in place when the map rehashes; erasing an entry or copying the object would break that link.
class SharedStrings {
public:
    // "a", "b", "a" returns 0, 1, 0 and leaves three uses and two texts, the two counts Xml
    // writes.
    std::size_t Index(const std::string& text) {
        ++uses_;
        const auto [it, added] = indices_.emplace(text, texts_.size());
        if (added) texts_.push_back(&it->first);
        return it->second;
    }
    std::string Xml() const {
        std::string xml(kXmlHeader);
        xml += "<sst xmlns=\"" + std::string(kMainNs) + "\" count=\"" + std::to_string(uses_) +
               "\" uniqueCount=\"" + std::to_string(texts_.size()) + "\">";
        for (const auto* text : texts_) xml += "<si>" + TextElement(*text) + "</si>";
        xml += "</sst>";
        return xml;
    }

private:
    std::unordered_map<std::string, std::size_t> indices_;
    std::vector<const std::string*> texts_;
    std::size_t uses_ = 0;
};

// Rows and cells without text are left out, and the references carry the gaps: {"a"}, {}, {"",
// "b"} writes only A1 and B3.
std::string Worksheet(const XlsxRows& rows, XlsxStrings strings, SharedStrings& shared) {
    std::string xml(kXmlHeader);
    xml += "<worksheet xmlns=\"" + std::string(kMainNs) + "\" xmlns:r=\"" + std::string(kRelNs) + "\">";
    xml += "<sheetData>";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& cells = rows[r];
        bool any = false;
        for (const auto& text : cells) any = any || !text.empty();
        if (!any) continue;
        const auto rowNumber = std::to_string(r + 1);
        xml += "<row r=\"" + rowNumber + "\">";
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (cells[c].empty()) continue;
            const auto reference = XlsxWriter::ColumnName(c) + rowNumber;
            if (strings == XlsxStrings::Shared) {
                xml += "<c r=\"" + reference + "\" t=\"s\"><v>" + std::to_string(shared.Index(cells[c])) +
                       "</v></c>";
            } else {
                xml +=
                    "<c r=\"" + reference + "\" t=\"inlineStr\"><is>" + TextElement(cells[c]) + "</is></c>";
            }
        }
        xml += "</row>";
    }
    xml += "</sheetData></worksheet>";
    return xml;
}

}  // namespace

// The letters have no zero, hence the - 1 at each step. For column 27, n = 28 gives 27 % 26 = 1, a
// B; then n = 27 / 26 = 1 puts an A in front, and (1 - 1) / 26 = 0 ends the loop with "AB".
std::string XlsxWriter::ColumnName(std::size_t column) {
    std::string name;
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26) {
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return name;
}

Result<std::vector<XlsxPart>> XlsxWriter::Parts(const std::vector<XlsxSheet>& sheets, XlsxStrings strings) {
    if (sheets.empty()) return Fail("a workbook needs at least one sheet");
    for (const auto& sheet : sheets) {
        if (auto status = CheckSheetName(sheet.name); !status) return Fail(status.error());
        // The format's own maximum is 1048576 rows by 16384 columns; empty rows and cells count
        // towards it here.
        if (sheet.rows.size() > 1048576) return Fail("too many rows in sheet " + sheet.name);
        for (const auto& row : sheet.rows) {
            if (row.size() > 16384) return Fail("too many columns in sheet " + sheet.name);
        }
    }
    const bool shared = strings == XlsxStrings::Shared;
    SharedStrings sharedStrings;
    std::vector<XlsxPart> parts;
    parts.emplace_back("[Content_Types].xml", ContentTypes(sheets.size(), shared));
    parts.emplace_back("_rels/.rels", PackageRelationships());
    parts.emplace_back("xl/workbook.xml", Workbook(sheets));
    parts.emplace_back("xl/_rels/workbook.xml.rels", WorkbookRelationships(sheets.size(), shared));
    parts.emplace_back("xl/styles.xml", Styles());
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        parts.emplace_back("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml",
                           Worksheet(sheets[i].rows, strings, sharedStrings));
    }
    // Must follow the worksheets, whose Index calls fill the table.
    if (shared) parts.emplace_back("xl/sharedStrings.xml", sharedStrings.Xml());
    return parts;
}

Result<std::vector<std::uint8_t>> XlsxWriter::Write(const std::vector<XlsxSheet>& sheets,
                                                    XlsxStrings strings) {
    auto parts = Parts(sheets, strings);
    if (!parts) return Fail(parts.error());
    return Zip(*parts);
}

Result<std::vector<std::uint8_t>> XlsxWriter::Zip(const std::vector<XlsxPart>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target) {
        std::string message = zip_error_strerror(&error);
        zip_error_fini(&error);
        return Fail("cannot create archive: " + message);
    }
    zip_source_keep(target);  // stays ours after zip_close, to read the archive back
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    // Takes the message by value, because an error text may belong to the archive that zip_discard
    // frees.
    const auto fail = [&](std::string message) -> Result<std::vector<std::uint8_t>> {
        if (archive) zip_discard(archive);
        zip_source_free(target);
        zip_error_fini(&error);
        return Fail(std::move(message));
    };
    if (!archive) return fail(std::string("cannot create archive: ") + zip_error_strerror(&error));

    for (const auto& [name, content] : entries) {
        // libzip borrows the content and reads it only in zip_close, so entries must stay
        // unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        if (!source) return fail("cannot add " + name + ": " + zip_strerror(archive));
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // zip_file_add takes the source over only when it succeeds.
            zip_source_free(source);
            return fail("cannot add " + name + ": " + zip_strerror(archive));
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), kFixedTime, 0);
    }
    // Compressing and writing happen here. After a failure the archive is still open, and fail
    // discards it.
    if (zip_close(archive) != 0) {
        std::string message = zip_strerror(archive);
        return fail("cannot write archive: " + message);
    }
    // A successful close has already freed the archive.
    archive = nullptr;

    // An archive is never zero bytes long, so empty bytes can stand for failure: the source does
    // not open, its size is not positive, or the read comes up short.
    std::vector<std::uint8_t> bytes;
    if (zip_source_open(target) == 0) {
        zip_source_seek(target, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(target);
        zip_source_seek(target, 0, SEEK_SET);
        if (size > 0) {
            bytes.resize(static_cast<std::size_t>(size));
            if (zip_source_read(target, bytes.data(), bytes.size()) != size) bytes.clear();
        }
        zip_source_close(target);
    }
    zip_source_free(target);
    zip_error_fini(&error);
    if (bytes.empty()) return Fail("cannot read the written archive back");
    return bytes;
}

}  // namespace ts
