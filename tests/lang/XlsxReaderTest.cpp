/*
 * Checks that the first worksheet of an xlsx package comes back as rows of text. Packages come
 * from XlsxWriter, from a stored file of another producer, or from hand-written XML parts that are
 * zipped in memory, which allows layouts the writer does not make. All but the cell reference test
 * go through the Read helpers into ReadFirstSheet. Two parameterised suites hold the bulk of the
 * cases: one compares the cells that are read, the other expects a failure with a certain message,
 * including when input exceeds the limits.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/FileUtils.h"
#include "core/XlsxReader.h"
#include "core/XlsxWriter.h"
#include "tests/lang/BuildDir.h"
#include "tests/lang/XlsxTestPackages.h"

namespace ts {
namespace {

using test::OneSheetParts;
using test::Relationship;
using test::Relationships;
using test::SharedXml;
using test::SheetXml;
using test::Zip;
using ::testing::HasSubstr;

Result<XlsxRows> Read(const std::vector<std::uint8_t>& bytes, const XlsxLimits& limits = {}) {
    return XlsxReader::ReadFirstSheet(bytes, limits);
}

// Lets a test hand over the parts of a package; they are zipped first, so the archive code is
// exercised here as well.
Result<XlsxRows> Read(const std::vector<XlsxPart>& parts, const XlsxLimits& limits = {}) {
    return Read(Zip(parts), limits);
}

// Texts that stress escaping: XML specials, edge spaces, line breaks, control characters,
// a literal that looks like a string escape, CJK, Devanagari and a 4-byte emoji.
const XlsxRows kAwkwardRows = {
    {"title"},
    {"", "en-GB", "zh-CN"},
    {"10051", "${0}", "{0}美元"},
    {"a&b", "<tag attr=\"x\">", " leading and trailing "},
    {"lines", "one\ntwo\r\nthree", "\ttab"},
    {"control", std::string("bell\x07here", 9), "_x0041_ stays literal"},
    {"scripts", "नमस्ते", "🎉 done"},
};

TEST(XlsxReaderTest, WrittenWorkbooksReadBackExactly) {
    // Texts are kept either in a shared table or in the cells themselves, and both forms have to
    // read back alike.
    for (const auto strings : {XlsxStrings::Shared, XlsxStrings::Inline}) {
        auto bytes = XlsxWriter::Write({{"Texts", kAwkwardRows}}, strings);
        ASSERT_TRUE(bytes) << bytes.error();
        auto rows = Read(*bytes);
        ASSERT_TRUE(rows) << rows.error();
        // XML turns "\r\n" into "\n" when it is read; everything else comes back unchanged.
        auto expected = kAwkwardRows;
        // Row 4 is "lines", and its column 1 holds the one text that contains "\r\n".
        expected[4][1] = "one\ntwo\nthree";
        EXPECT_EQ(*rows, expected);
    }
}

TEST(XlsxReaderTest, OnlyTheFirstSheetIsRead) {
    auto bytes = XlsxWriter::Write({{"First", {{"a", "b"}}}, {"Second", {{"c"}, {"d"}}}});
    ASSERT_TRUE(bytes);
    auto rows = Read(*bytes);
    ASSERT_TRUE(rows) << rows.error();
    EXPECT_EQ(*rows, (XlsxRows{{"a", "b"}}));
}

TEST(XlsxReaderTest, SheetOrderOfTheWorkbookWinsOverPartNames) {
    auto parts = OneSheetParts(
        SheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>from sheet1</t></is></c></row>"));
    // The stored order, sheet1 then sheet2, is the reverse of the order of the tabs, so a reader
    // that goes by part names would return the wrong text.
    parts.emplace_back(
        "xl/worksheets/sheet2.xml",
        SheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>from sheet2</t></is></c></row>"));
    // The tab listed first is stored as sheet2.xml; a chart sheet in front of it is passed over.
    test::ReplacePart(parts, "xl/workbook.xml",
                      "<workbook xmlns=\"" + test::kMainNs + "\" xmlns:r=\"" + test::kRelNs +
                          "\"><sheets><sheet name=\"Chart\" sheetId=\"9\" r:id=\"rId9\"/>"
                          "<sheet name=\"Shown first\" sheetId=\"2\" r:id=\"rId2\"/>"
                          "<sheet name=\"Shown second\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    // The tab leads to its part through the relationship id: rId2 names
    // /xl/worksheets/./sheet2.xml. That path is absolute and holds a "." segment, so it has to be
    // normalised to find xl/worksheets/sheet2.xml.
    test::ReplacePart(parts, "xl/_rels/workbook.xml.rels",
                      Relationships(Relationship("rId1", "worksheet", "worksheets/sheet1.xml") +
                                    Relationship("rId2", "worksheet", "/xl/worksheets/./sheet2.xml") +
                                    Relationship("rId9", "chartsheet", "chartsheets/sheet1.xml")));
    auto rows = Read(parts);
    ASSERT_TRUE(rows) << rows.error();
    EXPECT_EQ(*rows, (XlsxRows{{"from sheet2"}}));
}

TEST(XlsxReaderTest, ReadsAWorkbookOfAnotherProducer) {
    // Written by another spreadsheet library: inline strings, a number, a boolean, sparse cells,
    // a formula without a computed value, and a second sheet.
    const auto bytes = FileUtils::GetFileBytes(test::SourceDir() +
                                               "/tests/fuzz/corpus/xlsx_fuzz/two-sheets-other-producer.xlsx");
    // Without this check a missing file would show up below as a confusing read error.
    ASSERT_FALSE(bytes.empty());
    auto rows = Read(bytes);
    ASSERT_TRUE(rows) << rows.error();
    // Rows without cells between filled ones stay as empty rows, so the row positions of the sheet
    // are kept. The spaces around " spaced " are part of the text.
    EXPECT_EQ(*rows, (XlsxRows{{"title"},
                               {"", "en-GB", "zh-CN"},
                               {"10051", "${0}", "{0}美元"},
                               {},
                               {"TRUE", "", "0.25"},
                               {},
                               {"", "", "", "", " spaced "}}));
}

TEST(XlsxReaderTest, WorkbookIsFoundThroughThePackageRelationships) {
    // Another producer's layout: prefixed spreadsheet namespace, workbook in its own folder,
    // targets relative to it.
    std::vector<XlsxPart> parts;
    // The package's root relationships name the workbook, so its usual path xl/workbook.xml must
    // not be assumed.
    parts.emplace_back("_rels/.rels", Relationships(Relationship("R1", "officeDocument", "/book/main.xml")));
    parts.emplace_back("book/main.xml", "<x:workbook xmlns:x=\"" + test::kMainNs + "\" xmlns:rel=\"" +
                                            test::kRelNs +
                                            "\"><x:sheets><x:sheet name=\"S\" sheetId=\"1\" rel:id=\"R7\"/>"
                                            "</x:sheets></x:workbook>");
    // Targets are resolved against the folder of the workbook: "../tables/one.xml" from book/ is
    // tables/one.xml, and "strings.xml" is book/strings.xml.
    parts.emplace_back("book/_rels/main.xml.rels",
                       Relationships(Relationship("R7", "worksheet", "../tables/one.xml") +
                                     Relationship("R8", "sharedStrings", "strings.xml")));
    // The row and the cell carry no reference, so they land at the start of the sheet. The value 0
    // is an index into the shared strings and not the text itself.
    parts.emplace_back("tables/one.xml", "<x:worksheet xmlns:x=\"" + test::kMainNs +
                                             "\"><x:sheetData><x:row><x:c t=\"s\"><x:v>0</x:v></x:c></x:row>"
                                             "</x:sheetData></x:worksheet>");
    parts.emplace_back("book/strings.xml",
                       "<x:sst xmlns:x=\"" + test::kMainNs + "\"><x:si><x:t>shared</x:t></x:si></x:sst>");
    auto rows = Read(parts);
    ASSERT_TRUE(rows) << rows.error();
    EXPECT_EQ(*rows, (XlsxRows{{"shared"}}));
}

// One sheet and the rows it should give. sheetData and shared hold just the inner XML; the test
// wraps them into complete parts.
struct CellCase {
    const char* name;
    std::string sheetData;
    std::string shared;
    XlsxRows expected;
};

// GoogleTest finds this function by the argument's type and uses it to print the parameter, so a
// failure shows the case name and not the raw bytes of the struct.
void PrintTo(const CellCase& c, std::ostream* os) {
    *os << c.name;
}

class XlsxCellTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(XlsxCellTest, ReadsCells) {
    const auto& c = GetParam();
    // An empty shared is passed on as an empty string and is not wrapped, so such a case has no
    // shared string XML.
    auto rows = Read(OneSheetParts(SheetXml(c.sheetData), c.shared.empty() ? "" : SharedXml(c.shared)));
    ASSERT_TRUE(rows) << rows.error();
    EXPECT_EQ(*rows, c.expected);
}

// Positions come from references: a first row with r="2" leaves an empty row above it, and a cell
// without a reference after D1 becomes E1. Values are taken as stored, except that booleans become
// TRUE or FALSE. Escapes are decoded once, so "_x005F_x0041_" gives "_x0041_" and not "A". A bad
// shared string index gives an empty cell, not a failure. The function at the end turns the name
// into the test name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cells, XlsxCellTest,
    ::testing::Values(
        CellCase{"SparseRowsAndCellsArePlacedByReference",
                 "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"C2\" t=\"s\"><v>1</v></c></row>"
                 "<row r=\"5\"><c r=\"B5\" t=\"s\"><v>0</v></c></row>",
                 "<si><t>a</t></si><si><t>c</t></si>",
                 {{}, {"a", "", "c"}, {}, {}, {"", "a"}}},
        CellCase{
            "CellsWithoutReferencesFollowTheLastOne",
            "<row><c><v>1</v></c><c r=\"D1\"><v>4</v></c><c><v>5</v></c></row><row><c><v>6</v></c></row>",
            "",
            {{"1", "", "", "4", "5"}, {"6"}}},
        CellCase{"RichTextRunsJoinAndPhoneticHintsAreLeftOut",
                 "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>",
                 "<si><r><rPr><b/></rPr><t>Bold</t></r><r><t xml:space=\"preserve\"> and plain</t></r></si>"
                 "<si><t>漢字</t><rPh sb=\"0\" eb=\"2\"><t>かんじ</t></rPh><phoneticPr fontId=\"1\"/></si>",
                 {{"Bold and plain", "漢字"}}},
        CellCase{
            "InlineRichText",
            "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><r><t>in</t></r><r><t>line</t></r></is></c></row>",
            "",
            {{"inline"}}},
        CellCase{
            "NumbersBooleansFormulasAndErrorsAsStored",
            "<row r=\"1\"><c r=\"A1\"><v>10051</v></c><c r=\"B1\" t=\"n\"><v>0.25</v></c>"
            "<c r=\"C1\" t=\"b\"><v>1</v></c><c r=\"D1\" t=\"b\"><v>0</v></c>"
            "<c r=\"E1\" t=\"str\"><f>A1&amp;\"x\"</f><v>10051x</v></c><c r=\"F1\" t=\"e\"><v>#N/A</v></c>"
            "<c r=\"G1\" t=\"d\"><v>2024-05-01T00:00:00</v></c></row>",
            "",
            {{"10051", "0.25", "TRUE", "FALSE", "10051x", "#N/A", "2024-05-01T00:00:00"}}},
        CellCase{"CellsWithoutValuesAndTrailingEmptyRowsAreNoText",
                 "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\" s=\"3\"/><c r=\"C1\"><f>A1*2</f></c>"
                 "<c r=\"D1\"><f>A1*3</f><v></v></c></row>"
                 "<row r=\"2\"><c r=\"A2\" s=\"1\"/></row><row r=\"3\"/>",
                 "",
                 {{"1"}}},
        CellCase{"StringEscapesAreDecoded",
                 "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>",
                 "<si><t>a_x000A_b</t></si><si><t>_x005F_x0041_ and _xZZZZ_</t></si>",
                 {{"a\nb", "_x0041_ and _xZZZZ_"}}},
        CellCase{"SharedStringIndexOutOfRangeIsEmpty",
                 "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c><c r=\"B1\" t=\"s\"><v>-1</v></c>"
                 "<c r=\"C1\" t=\"s\"><v>0</v></c></row>",
                 "<si><t>only</t></si>",
                 {{"", "", "only"}}},
        CellCase{"SheetWithoutRows", "", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XlsxReaderTest, CellReferences) {
    struct Case {
        const char* reference;
        bool ok;
        std::size_t row, column;
    };
    // Letters count in base 26 with A as 1, and results start from 0. AA is 1*26+1 = 27, so column
    // 26; XFD is 24*676+6*26+4 = 16384, so column 16383. Dollar signs and lower case are accepted.
    // Row 0, a missing part, trailing characters and numbers that are too large are refused.
    const Case cases[] = {
        {"A1", true, 0, 0},
        {"C7", true, 6, 2},
        {"AA10", true, 9, 26},
        {"$B$2", true, 1, 1},
        {"XFD1048576", true, 1048575, 16383},
        {"b3", true, 2, 1},
        {"", false, 0, 0},
        {"1A", false, 0, 0},
        {"A0", false, 0, 0},
        {"A", false, 0, 0},
        {"ABCDE1", false, 0, 0},
        {"A1x", false, 0, 0},
        {"A99999999999", false, 0, 0},
    };
    for (const auto& c : cases) {
        std::size_t row = 0, column = 0;
        EXPECT_EQ(XlsxReader::ParseCellReference(c.reference, row, column), c.ok) << c.reference;
        // The positions are compared for valid references only; what the function leaves in them
        // after a failure is not fixed here.
        if (c.ok) {
            EXPECT_EQ(std::make_pair(row, column), std::make_pair(c.row, c.column)) << c.reference;
        }
    }
}

// One unreadable input and a part of the message it must give. bytes is a function, so the input
// is built when its test runs and not while the tests are being registered. Most cases keep the
// default limits; a few lower them so that a small input can exceed them.
struct BrokenCase {
    const char* name;
    std::function<std::vector<std::uint8_t>()> bytes;
    const char* message;
    XlsxLimits limits = {};
};

void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class XlsxBrokenTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(XlsxBrokenTest, FailsWithAMessage) {
    const auto& c = GetParam();
    // A broken input has to come back as an error result; an exception or a crash would fail the
    // case as well.
    auto rows = Read(c.bytes(), c.limits);
    ASSERT_FALSE(rows);
    // A substring is enough, so the wording around it may change without touching these cases.
    EXPECT_THAT(rows.error(), HasSubstr(c.message));
}

// An intact package with a single cell. The cases built on it fail because of what they then do to
// the bytes or to the limits.
std::vector<std::uint8_t> Good() {
    return Zip(OneSheetParts(SheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")));
}

// Replaces one part of an otherwise valid package, so an error can be traced to that part. The
// sheet's cell uses shared string 0, which gives the shared strings part a role in the result.
std::vector<std::uint8_t> WithPart(const std::string& name, const std::string& content) {
    auto parts = OneSheetParts(SheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"),
                               SharedXml("<si><t>x</t></si>"));
    test::ReplacePart(parts, name, content);
    return Zip(parts);
}

// Removes one part but leaves the relationships that point to it, so the reader follows a
// reference to something that is not there.
std::vector<std::uint8_t> WithoutPart(const std::string& name) {
    auto parts = OneSheetParts(SheetXml(""));
    test::RemovePart(parts, name);
    return Zip(parts);
}

// A sheet part that inflates to more than the default part limit from a few kilobytes.
std::vector<std::uint8_t> ZipBomb() {
    // 17u << 20 is 17825792, or 17 MiB of spaces. White space between the sheet's elements is
    // valid, so it is the size alone that is refused.
    std::string padding(17u << 20, ' ');
    return Zip(OneSheetParts(SheetXml(padding)));
}

// The cases go from the archive to the package, then the XML, then the limits, and the message
// tells these stages apart. Without the workbook's relationships a sheet id leads nowhere, so that
// case ends with "no worksheet" and not with a missing part.
INSTANTIATE_TEST_SUITE_P(
    Broken, XlsxBrokenTest,
    ::testing::Values(
        BrokenCase{"Empty", [] { return std::vector<std::uint8_t>{}; }, "empty"},
        BrokenCase{"NotAZip", [] { return std::vector<std::uint8_t>(300, 'x'); }, "not a zip"},
        BrokenCase{"TruncatedZip",
                   [] {
                       auto bytes = Good();
                       // The directory of a zip is at its end, so the first half alone does not
                       // open as an archive.
                       bytes.resize(bytes.size() / 2);
                       return bytes;
                   },
                   "not a zip"},
        BrokenCase{"CorruptedEntryData",
                   [] {
                       // The name "_rels/.rels" has 11 bytes, so the data starts at 30+11 = 41
                       // when there is no extra field, and bytes 45 to 59 lie inside it. The
                       // directory at the end is untouched, so the archive still opens and the
                       // error names this entry.
                       auto bytes = Good();
                       // Inside the first entry's compressed data, after its 30-byte header and name.
                       for (std::size_t i = 45; i < 60; ++i) bytes[i] ^= 0x5A;
                       return bytes;
                   },
                   "_rels/.rels"},
        BrokenCase{"MissingWorkbook", [] { return WithoutPart("xl/workbook.xml"); },
                   "missing part xl/workbook.xml"},
        BrokenCase{"MissingSheetPart", [] { return WithoutPart("xl/worksheets/sheet1.xml"); },
                   "missing part xl/worksheets/sheet1.xml"},
        BrokenCase{"MissingWorkbookRelationships", [] { return WithoutPart("xl/_rels/workbook.xml.rels"); },
                   "no worksheet"},
        BrokenCase{"NoSheets",
                   [] {
                       // This XML is well formed and merely lists no sheets, which has to be told
                       // apart from the unreadable workbook in the next case.
                       return WithPart("xl/workbook.xml",
                                       "<workbook xmlns=\"" + test::kMainNs + "\"><sheets/></workbook>");
                   },
                   "no worksheet"},
        BrokenCase{"BadWorkbookXml", [] { return WithPart("xl/workbook.xml", "<workbook><sheets>"); },
                   "bad XML"},
        BrokenCase{
            "BadSheetXml",
            [] { return WithPart("xl/worksheets/sheet1.xml", "<worksheet><sheetData><row></sheetData>"); },
            "bad XML in xl/worksheets/sheet1.xml"},
        BrokenCase{"BadSharedStringsXml",
                   [] { return WithPart("xl/sharedStrings.xml", "<sst><si><t>x</si>"); },
                   "bad XML in xl/sharedStrings.xml"},
        BrokenCase{"NotAWorksheet", [] { return WithPart("xl/worksheets/sheet1.xml", "<chartsheet/>"); },
                   "no worksheet element"},
        BrokenCase{"ZipBomb", ZipBomb, "too large"},
        BrokenCase{"TotalInflatedBytes", Good, "too large",
                   XlsxLimits{.maxPartBytes = 1000, .maxTotalBytes = 500}},
        BrokenCase{"RowFarAway",
                   [] {
                       // Rows are placed by reference, so this one small cell would call for
                       // 1048575 empty rows above it. The limit must stop that before they are
                       // made.
                       return Zip(OneSheetParts(
                           SheetXml("<row r=\"1048576\"><c r=\"A1048576\"><v>1</v></c></row>")));
                   },
                   "too many rows"},
        BrokenCase{
            "ColumnBeyondTheFormat",
            [] { return Zip(OneSheetParts(SheetXml("<row r=\"1\"><c r=\"ZZZZ1\"><v>1</v></c></row>"))); },
            "too many columns"},
        BrokenCase{"CellsAddUp",
                   [] {
                       // XFD is column 16384, so ten rows with one cell each span 163840 cells,
                       // over the limit of 100000. No single row exceeds it: the empty cells in
                       // front must be counted, and added up over the rows.
                       std::string rows;
                       for (int r = 1; r <= 10; ++r) {
                           rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"XFD" + std::to_string(r) +
                                   "\"><v>1</v></c></row>";
                       }
                       return Zip(OneSheetParts(SheetXml(rows)));
                   },
                   "too many cells", XlsxLimits{.maxCells = 100000}},
        BrokenCase{"SharedStringsAddUp",
                   [] {
                       // The sheet has a single cell and stays within maxCells, but the three
                       // empty entries here exceed the limit of 2, so shared strings are bounded
                       // by it too, even when they hold no text.
                       return WithPart("xl/sharedStrings.xml",
                                       SharedXml(std::string(5000, ' ') + "<si/><si/><si/>"));
                   },
                   "too many shared strings", XlsxLimits{.maxCells = 2}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ts
