#pragma once
// XlsxReader: the rows of a workbook's first worksheet as text, read from the bytes of an .xlsx
// file (an OOXML package: a zip archive of XML parts).
//
// The first worksheet is the first <sheet> of xl/workbook.xml in document order (the tab order
// a user sees), found through the workbook's relationships; part names such as "sheet2.xml" say
// nothing about the order. Cells are placed by their references ("C7" is row 6, column 2,
// counted from 0), so sparse rows and cells read as empty texts in between. A row ends at its
// last cell that holds a value; trailing rows without values are dropped. Cell texts:
//   shared and inline strings  the text, rich-text runs joined, phonetic runs left out
//   numbers, dates, formulas   the stored value text as written ("10051", "0.25")
//   booleans                   "TRUE" / "FALSE"
//
// Outside input: nothing here throws or crashes on a damaged, truncated or hostile file. The
// limits bound the bytes inflated from the archive (against zip bombs) and the size of the
// table built (against a cell placed at row one million); going past one is a failure.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/Result.h"

namespace ts {

using XlsxRows = std::vector<std::vector<std::string>>;

struct XlsxLimits {
    std::size_t maxPartBytes = 16u << 20;   // uncompressed size of one XML part
    std::size_t maxTotalBytes = 32u << 20;  // uncompressed bytes of all parts read
    std::size_t maxRows = 100000;           // rows of the table, gaps included
    std::size_t maxColumns = 16384;         // columns of one row (the format's own maximum)
    std::size_t maxCells = 2000000;         // cells of the table (gaps included) and shared strings
};

class XlsxReader {
public:
    // The rows of the first worksheet, or a failure saying what is wrong with the file.
    static Result<XlsxRows> ReadFirstSheet(std::span<const std::uint8_t> bytes,
                                           const XlsxLimits& limits = {});

    // Row and column (from 0) of a cell reference such as "C7"; false when it is not one.
    static bool ParseCellReference(std::string_view reference, std::size_t& row, std::size_t& column);
};

}  // namespace ts
