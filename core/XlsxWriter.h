#pragma once
// XlsxWriter: a minimal, valid .xlsx workbook from rows of texts, as spreadsheet programs write
// it ([Content_Types].xml, package and workbook relationships, workbook, styles, one worksheet
// part per sheet, shared strings). Every non-empty cell is a text cell; empty texts are left
// out, so rows and cells are sparse as in any spreadsheet. The archive is byte-for-byte
// reproducible: entries keep their order and carry a fixed time stamp.
//
// Zip() is the packaging step alone, for building packages part by part.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/XlsxReader.h"
#include "engine/Result.h"

namespace ts {

struct XlsxSheet {
    std::string name;  // tab name: 1 to 31 characters, none of  [ ] : * ? / '\'
    XlsxRows rows;
};

enum class XlsxStrings { Shared, Inline };

using XlsxPart = std::pair<std::string, std::string>;  // part name, content

class XlsxWriter {
public:
    static Result<std::vector<std::uint8_t>> Write(const std::vector<XlsxSheet>& sheets,
                                                   XlsxStrings strings = XlsxStrings::Shared);

    // The parts of the workbook that Write() packages, in package order.
    static Result<std::vector<XlsxPart>> Parts(const std::vector<XlsxSheet>& sheets, XlsxStrings strings);

    // A deflated zip archive of the given entries, in the given order.
    static Result<std::vector<std::uint8_t>> Zip(const std::vector<XlsxPart>& entries);

    // Column letters of a column counted from 0: 0 -> "A", 27 -> "AB".
    static std::string ColumnName(std::size_t column);
};

}  // namespace ts
