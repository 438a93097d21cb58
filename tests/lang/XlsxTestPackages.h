/*
 * Builds small .xlsx packages in memory, so that a reader test can control the exact XML it feeds
 * in. OneSheetParts lists the parts by name and content, linked by relationships from the package
 * root to the workbook and on to the sheet. ReplacePart and RemovePart alter that list, and Zip,
 * called last, packs it into bytes.
 */
#pragma once
// Hand-made workbook packages for the reader tests: the standard parts with the worksheet,
// workbook and shared-strings XML given by the test.

#include <cstdint>
#include <string>
#include <vector>

#include "core/XlsxWriter.h"

namespace ts::test {

inline const std::string kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline const std::string kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline const std::string kPackageRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";

// The type is appended to kRelNs, so "worksheet" is enough. Arguments are pasted in unescaped: the
// caller must pass text that fits inside an XML attribute.
inline std::string Relationship(const std::string& id, const std::string& type, const std::string& target) {
    return "<Relationship Id=\"" + id + "\" Type=\"" + kRelNs + "/" + type + "\" Target=\"" + target + "\"/>";
}

inline std::string Relationships(const std::string& body) {
    return "<?xml version=\"1.0\"?><Relationships xmlns=\"" + kPackageRelNs + "\">" + body +
           "</Relationships>";
}

inline std::string SheetXml(const std::string& sheetData) {
    return "<?xml version=\"1.0\"?><worksheet xmlns=\"" + kMainNs + "\"><sheetData>" + sheetData +
           "</sheetData></worksheet>";
}

inline std::string SharedXml(const std::string& items) {
    return "<?xml version=\"1.0\"?><sst xmlns=\"" + kMainNs + "\">" + items + "</sst>";
}

// A package with one worksheet ("xl/worksheets/sheet1.xml") and optional shared strings.
inline std::vector<XlsxPart> OneSheetParts(const std::string& sheetXml, const std::string& sharedXml = "") {
    std::vector<XlsxPart> parts;
    parts.emplace_back("_rels/.rels",
                       Relationships(Relationship("rId1", "officeDocument", "xl/workbook.xml")));
    parts.emplace_back("xl/workbook.xml", "<?xml version=\"1.0\"?><workbook xmlns=\"" + kMainNs +
                                              "\" xmlns:r=\"" + kRelNs +
                                              "\"><sheets><sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/>"
                                              "</sheets></workbook>");
    // Ids count only within their own .rels part, so this rId1 does not clash with the one in
    // _rels/.rels. It must match the r:id of the sheet above, and its target is relative to xl/.
    std::string rels = Relationship("rId1", "worksheet", "worksheets/sheet1.xml");
    if (!sharedXml.empty()) rels += Relationship("rId2", "sharedStrings", "sharedStrings.xml");
    parts.emplace_back("xl/_rels/workbook.xml.rels", Relationships(rels));
    parts.emplace_back("xl/worksheets/sheet1.xml", sheetXml);
    if (!sharedXml.empty()) parts.emplace_back("xl/sharedStrings.xml", sharedXml);
    return parts;
}

// When the writer yields no bytes the result is an empty vector, not a test failure here.
inline std::vector<std::uint8_t> Zip(const std::vector<XlsxPart>& parts) {
    auto bytes = XlsxWriter::Zip(parts);
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

// Keeps the part's position when the name exists; otherwise appends a new part.
inline void ReplacePart(std::vector<XlsxPart>& parts, const std::string& name, std::string content) {
    for (auto& part : parts) {
        if (part.first == name) {
            part.second = std::move(content);
            return;
        }
    }
    parts.emplace_back(name, std::move(content));
}

// Relationships that point to the part stay, so the package then refers to a part it lacks. An
// unknown name changes nothing.
inline void RemovePart(std::vector<XlsxPart>& parts, const std::string& name) {
    std::erase_if(parts, [&](const XlsxPart& part) { return part.first == name; });
}

}  // namespace ts::test
