/*
 * Reads a workbook by following its relationships: ReadFirstSheet opens the zip through Package,
 * finds the workbook part, picks the worksheet, loads the shared strings and then hands the
 * sheet's XML to ReadSheet. Package does the zip and XML access and keeps a running total of
 * inflated bytes, so earlier reads shrink the budget of later ones. ReadSheet turns cells into
 * texts with positions, and SheetBuilder places them while checking the table limits. Failures
 * travel up as Result or Status values, and the first one ends the read.
 */
#include "core/XlsxReader.h"

#include <zip.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string_view>
#include <unordered_map>

#include "engine/Utf8.h"

namespace ts {
namespace {

// Relationship types are matched by their last segment, because the transitional and strict forms
// of the format use different URIs before it. The leading slash keeps a longer word with the same
// ending from matching.
constexpr std::string_view kOfficeDocumentType = "/officeDocument";
constexpr std::string_view kWorksheetType = "/worksheet";
constexpr std::string_view kSharedStringsType = "/sharedStrings";

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Element and attribute names without their namespace prefix: producers differ in whether the
// spreadsheet namespace is the default one ("row") or prefixed ("x:row").
std::string_view LocalName(const char* name) {
    std::string_view view(name);
    const auto colon = view.rfind(':');
    return colon == std::string_view::npos ? view : view.substr(colon + 1);
}

// Returns the first match in document order. Without one it returns a null node, which pugixml
// allows to be searched like an empty one, so a missing parent simply has no children.
pugi::xml_node Child(pugi::xml_node node, std::string_view localName) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && LocalName(child.name()) == localName) return child;
    }
    return {};
}

// fn cannot stop the walk, so callers that must stop early keep a flag outside and return at once
// on the remaining calls.
template <typename Fn>
void ForEachChild(pugi::xml_node node, std::string_view localName, Fn&& fn) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && LocalName(child.name()) == localName) fn(child);
    }
}

// All character data directly inside an element (text and CDATA pieces joined).
std::string NodeText(pugi::xml_node node) {
    std::string text;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    }
    return text;
}

// Spreadsheet strings write characters that XML cannot hold (control characters) as "_xHHHH_",
// and a literal "_x" that would read as such an escape as "_x005F_x".
std::string DecodeStringEscapes(std::string text) {
    if (text.find("_x") == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape takes seven characters, i to i + 6; the bound makes sure the closing
        // underscore exists before it is read.
        if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_') {
            unsigned code = 0;
            const char* first = text.data() + i + 2;
            // All four characters must be hex digits: "_x00G0_" stops after two and is copied as
            // ordinary text.
            const auto [end, ec] = std::from_chars(first, first + 4, code, 16);
            if (ec == std::errc() && end == first + 4) {
                utf8::Append(out, static_cast<char32_t>(code));
                // Six here and one from the loop skip the whole escape. In "_x005F_x000D_" the
                // first escape gives "_" and the scan goes on at "x000D_", which has no leading
                // underscore, so the result is the literal "_x000D_".
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The text of a shared-string item or an inline string: plain <t>, or rich-text runs <r><t>.
// Phonetic hints (<rPh>) are reading aids shown above the text, not part of it.
std::string StringItemText(pugi::xml_node item) {
    std::string text;
    for (pugi::xml_node child = item.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const auto name = LocalName(child.name());
        if (name == "t") {
            text += NodeText(child);
        } else if (name == "r") {
            ForEachChild(child, "t", [&](pugi::xml_node t) { text += NodeText(t); });
        }
    }
    // Decoded once here, so cells that refer to a shared string use it as it is.
    return DecodeStringEscapes(std::move(text));
}

// Part names inside the package: no leading "/", "." and ".." resolved.
std::string NormalisePartName(std::string_view path) {
    // Segments are views into path, joined again at the end. "xl/../xl/./worksheets//sheet1.xml"
    // becomes "xl/worksheets/sheet1.xml"; a ".." with nothing left to remove is ignored, so a name
    // cannot climb above the package root.
    std::vector<std::string_view> segments;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const auto segment = path.substr(0, slash);
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    std::string name;
    for (const auto segment : segments) {
        if (!name.empty()) name += '/';
        name += segment;
    }
    return name;
}

// Keeps the trailing slash so that a relative name can be appended directly: "xl/workbook.xml"
// gives "xl/", and a name without a slash gives an empty text.
std::string_view Directory(std::string_view partName) {
    const auto slash = partName.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : partName.substr(0, slash + 1);
}

// The relationships part of a part: "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels".
std::string RelationshipsPartOf(std::string_view partName) {
    // An empty partName stands for the package itself and gives "_rels/.rels".
    const auto directory = Directory(partName);
    return std::string(directory) + "_rels/" + std::string(partName.substr(directory.size())) + ".rels";
}

struct Relationship {
    std::string type;
    std::string target;  // resolved part name
};

// Owns the open archive and reads its parts under the limits. Callers must check OpenError first,
// because the other methods use archive_ without a null test. The bytes and the limits are
// borrowed, so both must outlive the object.
class Package {
public:
    Package(std::span<const std::uint8_t> bytes, const XlsxLimits& limits) : limits_(limits) {
        zip_error_t error;
        zip_error_init(&error);
        // The 0 tells libzip that the bytes are not its own to free; it reads them in place.
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (source) {
            archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
            // A successful open hands the source to the archive; after a failed one it is still
            // ours to free.
            if (!archive_) zip_source_free(source);
        }
        if (!archive_) openError_ = zip_error_strerror(&error);
        zip_error_fini(&error);
    }
    ~Package() {
        if (archive_) zip_discard(archive_);
    }
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    const std::optional<std::string>& OpenError() const { return openError_; }

    bool Has(const std::string& partName) const {
        return zip_name_locate(archive_, partName.c_str(), ZIP_FL_NOCASE) >= 0;
    }

    // The bytes of one part, within the limits.
    Result<std::string> Read(const std::string& partName) {
        const zip_int64_t index = zip_name_locate(archive_, partName.c_str(), ZIP_FL_NOCASE);
        if (index < 0) return Fail("missing part " + partName);
        // The subtraction cannot wrap, because a part is accepted only within this budget and
        // totalRead_ so never passes maxTotalBytes. With the default limits and 20 MiB already
        // read, the next part may hold 12 MiB instead of 16.
        const std::size_t budget = std::min(limits_.maxPartBytes, limits_.maxTotalBytes - totalRead_);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive_, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
            stat.size > budget) {
            return Fail("part " + partName + " is too large (" + std::to_string(stat.size) + " bytes)");
        }
        // The deleter closes the entry on every return below.
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive_, index, 0),
                                                                &zip_fclose);
        if (!file) return Fail("cannot open part " + partName + ": " + zip_strerror(archive_));
        // The declared size may lie; the read itself stops at the budget.
        std::string data;
        char chunk[64 * 1024];
        for (;;) {
            const zip_int64_t n = zip_fread(file.get(), chunk, sizeof chunk);
            if (n < 0) return Fail("cannot read part " + partName + ": " + zip_file_strerror(file.get()));
            if (n == 0) break;
            if (data.size() + static_cast<std::size_t>(n) > budget) {
                return Fail("part " + partName + " is too large");
            }
            data.append(chunk, static_cast<std::size_t>(n));
        }
        totalRead_ += data.size();
        return data;
    }

    // Parses into the caller's document, which must outlive the nodes taken from it. pugixml works
    // on its own copy of the buffer, so data may end with this call.
    Result<pugi::xml_document*> ReadXml(const std::string& partName, pugi::xml_document& document) {
        auto data = Read(partName);
        if (!data) return Fail(data.error());
        // By default pugixml drops text that is only white space. The extra flag keeps it where it
        // is an element's sole child, so a cell text of one space survives.
        const auto parsed = document.load_buffer(data->data(), data->size(),
                                                 pugi::parse_default | pugi::parse_ws_pcdata_single);
        if (!parsed) return Fail("bad XML in " + partName + ": " + parsed.description());
        return &document;
    }

    // The relationships of a part, by id; an absent relationships part is an empty set.
    Result<std::unordered_map<std::string, Relationship>> Relationships(std::string_view partName) {
        std::unordered_map<std::string, Relationship> relationships;
        const auto relsName = RelationshipsPartOf(partName);
        if (!Has(relsName)) return relationships;
        pugi::xml_document document;
        if (auto xml = ReadXml(relsName, document); !xml) return Fail(xml.error());
        const auto root = Child(document, "Relationships");
        const auto base = Directory(partName);
        ForEachChild(root, "Relationship", [&](pugi::xml_node node) {
            // External targets point out of the package and are not parts that could be read.
            if (std::string_view(node.attribute("TargetMode").value()) == "External") return;
            const std::string_view target = node.attribute("Target").value();
            // A leading slash counts from the package root, anything else from the part's own
            // directory: for "xl/workbook.xml", "worksheets/sheet1.xml" becomes
            // "xl/worksheets/sheet1.xml".
            const auto resolved = !target.empty() && target.front() == '/'
                                      ? NormalisePartName(target)
                                      : NormalisePartName(std::string(base) + std::string(target));
            // When an id occurs twice, emplace keeps the first entry.
            relationships.emplace(node.attribute("Id").value(),
                                  Relationship{node.attribute("Type").value(), resolved});
        });
        return relationships;
    }

private:
    const XlsxLimits& limits_;
    zip_t* archive_ = nullptr;
    std::optional<std::string> openError_;
    std::size_t totalRead_ = 0;
};

// The package's own relationships name the workbook, so one stored under an unusual name is found.
// Without such an entry the usual name is tried, and ReadXml reports it if it is missing.
Result<std::string> FindWorkbook(Package& package) {
    auto root = package.Relationships("");
    if (!root) return Fail(root.error());
    for (const auto& [id, relationship] : *root) {
        if (EndsWith(relationship.type, kOfficeDocumentType)) return relationship.target;
    }
    return std::string("xl/workbook.xml");
}

// The relationship id of the first <sheet> of the workbook whose part is a worksheet (a chart
// sheet in front of it is passed over).
std::optional<std::string> FirstWorksheetId(
    pugi::xml_node workbook, const std::unordered_map<std::string, Relationship>& relationships) {
    std::optional<std::string> found;
    ForEachChild(Child(workbook, "sheets"), "sheet", [&](pugi::xml_node sheet) {
        if (found) return;
        for (pugi::xml_attribute attribute = sheet.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            const std::string_view name = attribute.name();
            // The relationship id is the attribute with a namespace prefix, as in r:id, whatever
            // the prefix is called; sheetId and name have none and are skipped.
            if (name.find(':') == std::string_view::npos || LocalName(attribute.name()) != "id") continue;
            const auto it = relationships.find(attribute.value());
            if (it != relationships.end() && EndsWith(it->second.type, kWorksheetType)) {
                found = attribute.value();
            }
            return;
        }
    });
    return found;
}

// The whole text must be one decimal number: "", "-1", "7a" and values too large for size_t fail.
// value may have changed even then ("7a" leaves 7), so use it only after true.
bool ParseIndex(std::string_view text, std::size_t& value) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

class SheetBuilder {
public:
    explicit SheetBuilder(const XlsxLimits& limits) : limits_(limits) {}

    // Limits are checked before each resize. Placing C7 first makes seven rows, six of them empty,
    // and three cells, which adds 3 to cellCount_. A later cell in column 1 of that row adds
    // nothing, and a second value for the same position replaces the first.
    Status Put(std::size_t row, std::size_t column, std::string text) {
        if (row >= limits_.maxRows) return Fail("too many rows (row " + std::to_string(row + 1) + ")");
        if (column >= limits_.maxColumns) {
            return Fail("too many columns (column " + std::to_string(column + 1) + ")");
        }
        if (row >= rows_.size()) rows_.resize(row + 1);
        auto& cells = rows_[row];
        if (column >= cells.size()) {
            const std::size_t added = column + 1 - cells.size();
            if (cellCount_ + added > limits_.maxCells) return Fail("too many cells");
            cellCount_ += added;
            cells.resize(column + 1);
        }
        cells[column] = std::move(text);
        return {};
    }

    // Callable only on an rvalue, because it moves the table out and ends the builder's use.
    XlsxRows Finish() && {
        while (!rows_.empty() && rows_.back().empty()) rows_.pop_back();
        return std::move(rows_);
    }

private:
    const XlsxLimits& limits_;
    XlsxRows rows_;
    std::size_t cellCount_ = 0;
};

Result<XlsxRows> ReadSheet(pugi::xml_node worksheet, const std::vector<std::string>& sharedStrings,
                           const XlsxLimits& limits) {
    SheetBuilder builder(limits);
    std::size_t nextRow = 0;
    // Shared by both callbacks: the first failed Put stays here, and the remaining rows and cells
    // return at once, so no later success overwrites it.
    Status status;
    ForEachChild(Child(worksheet, "sheetData"), "row", [&](pugi::xml_node rowNode) {
        if (!status) return;
        std::size_t row = nextRow;
        std::size_t number = 0;
        // A row numbered 5 gets index 4, and a following row without a number then gets 5. A
        // number that is missing, unreadable or 0 leaves the running position in use.
        if (ParseIndex(rowNode.attribute("r").value(), number) && number >= 1) row = number - 1;
        nextRow = row + 1;
        std::size_t nextColumn = 0;
        ForEachChild(rowNode, "c", [&](pugi::xml_node cell) {
            if (!status) return;
            std::size_t column = nextColumn;
            std::size_t ignoredRow = 0;
            if (const char* reference = cell.attribute("r").value(); *reference) {
                // Only the column is used; the row element decides the row. On failure column
                // keeps the running position, so the result needs no test.
                XlsxReader::ParseCellReference(reference, ignoredRow, column);
            }
            nextColumn = column + 1;

            const std::string_view type = cell.attribute("t").value();
            const auto value = Child(cell, "v");
            std::optional<std::string> text;
            if (type == "inlineStr") {
                if (const auto inlineString = Child(cell, "is")) {
                    text = StringItemText(inlineString);
                } else if (value) {
                    text = DecodeStringEscapes(NodeText(value));
                }
            } else if (value) {
                std::string raw = NodeText(value);
                if (type == "s") {
                    std::size_t index = 0;
                    // An index that is unreadable or out of range gives an empty text instead of a
                    // failure, and that text still takes up its cell.
                    text = ParseIndex(raw, index) && index < sharedStrings.size() ? sharedStrings[index]
                                                                                  : std::string();
                } else if (raw.empty()) {
                    // A formula never computed, as some producers write it: <v/>.
                } else if (type == "b") {
                    text = raw == "1" || raw == "true" ? "TRUE" : "FALSE";
                } else if (type == "str") {
                    text = DecodeStringEscapes(std::move(raw));
                } else {
                    text = std::move(raw);
                }
            }
            // A cell without a value (only formatted, or a formula never computed) is no text.
            if (text) status = builder.Put(row, column, std::move(*text));
        });
    });
    if (!status) return Fail(status.error());
    return std::move(builder).Finish();
}

}  // namespace

// Letters count as digits from 1 to 26: "AB12" gives 1 * 26 + 2 = 28 and row number 12, so column
// 27 and row 11. row and column are written only on success, which ReadSheet relies on for its
// fallback.
bool XlsxReader::ParseCellReference(std::string_view reference, std::size_t& row, std::size_t& column) {
    std::size_t i = 0;
    std::size_t columnNumber = 0;
    // "$" marks absolute references in formulas; harmless here.
    if (i < reference.size() && reference[i] == '$') ++i;
    const std::size_t lettersStart = i;
    // Four letters at most keep the number small; a fifth is left over and makes ParseIndex fail
    // below.
    while (i < reference.size() && i - lettersStart < 4) {
        const char c = reference[i];
        if (c >= 'A' && c <= 'Z') {
            columnNumber = columnNumber * 26 + static_cast<std::size_t>(c - 'A' + 1);
        } else if (c >= 'a' && c <= 'z') {
            columnNumber = columnNumber * 26 + static_cast<std::size_t>(c - 'a' + 1);
        } else {
            break;
        }
        ++i;
    }
    if (i == lettersStart) return false;
    if (i < reference.size() && reference[i] == '$') ++i;
    std::size_t rowNumber = 0;
    if (i == reference.size() || reference.size() - i > 9 || !ParseIndex(reference.substr(i), rowNumber) ||
        rowNumber == 0) {
        return false;
    }
    row = rowNumber - 1;
    column = columnNumber - 1;
    return true;
}

Result<XlsxRows> XlsxReader::ReadFirstSheet(std::span<const std::uint8_t> bytes, const XlsxLimits& limits) {
    if (bytes.empty()) return Fail("empty file");
    Package package(bytes, limits);
    if (package.OpenError()) return Fail("not a zip archive: " + *package.OpenError());

    auto workbookName = FindWorkbook(package);
    if (!workbookName) return Fail(workbookName.error());
    pugi::xml_document workbookDocument;
    if (auto xml = package.ReadXml(*workbookName, workbookDocument); !xml) return Fail(xml.error());
    const auto workbook = Child(workbookDocument, "workbook");
    if (!workbook) return Fail("no workbook element in " + *workbookName);

    auto relationships = package.Relationships(*workbookName);
    if (!relationships) return Fail(relationships.error());
    const auto sheetId = FirstWorksheetId(workbook, *relationships);
    if (!sheetId) return Fail("the workbook has no worksheet");

    // Must be filled before the sheet is read, because its cells hold only indices into this list.
    // It stays empty when the workbook has no such part.
    std::vector<std::string> sharedStrings;
    for (const auto& [id, relationship] : *relationships) {
        if (!EndsWith(relationship.type, kSharedStringsType)) continue;
        pugi::xml_document document;
        if (auto xml = package.ReadXml(relationship.target, document); !xml) return Fail(xml.error());
        bool tooMany = false;
        ForEachChild(Child(document, "sst"), "si", [&](pugi::xml_node item) {
            // The walk cannot be broken off, so tooMany stops the storing and the failure is
            // returned afterwards.
            if (sharedStrings.size() >= limits.maxCells) tooMany = true;
            if (!tooMany) sharedStrings.push_back(StringItemText(item));
        });
        if (tooMany) return Fail("too many shared strings");
        break;
    }

    // at cannot throw here: FirstWorksheetId returns only ids it found in this map.
    const auto& sheetName = relationships->at(*sheetId).target;
    pugi::xml_document sheetDocument;
    if (auto xml = package.ReadXml(sheetName, sheetDocument); !xml) return Fail(xml.error());
    const auto worksheet = Child(sheetDocument, "worksheet");
    if (!worksheet) return Fail("no worksheet element in " + sheetName);
    return ReadSheet(worksheet, sharedStrings, limits);
}

}  // namespace ts
