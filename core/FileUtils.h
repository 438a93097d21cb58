#pragma once
// FileUtils: whole-file reads for assets shipped with the app.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace ts::FileUtils {

// The bytes of the file at `path` (for instance the streaming asset "LanguagePack.xlsx"). A
// missing or unreadable file, or one larger than `maxBytes`, is logged and gives no bytes.
std::vector<std::uint8_t> GetFileBytes(const std::filesystem::path& path,
                                       std::uintmax_t maxBytes = std::uintmax_t{64} << 20);

}  // namespace ts::FileUtils
