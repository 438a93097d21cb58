// Fuzz target: the workbook reader and the localisation table built from what it reads.

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/LangConst.h"
#include "core/XlsxReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto rows = ts::XlsxReader::ReadFirstSheet(std::span<const std::uint8_t>(data, size));
    if (rows) {
        ts::LangConst::Reset();
        ts::LangConst::SetDataRow(*rows);
        for (const auto& code : ts::LangConst::langKeys()) {
            ts::LangConst::ChangeLanguage(code);
            (void)ts::LangConst::GetValue("10051");
        }
        ts::LangConst::Reset();
    }
    return 0;
}
