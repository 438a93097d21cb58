/*
 * Loads a whole file into memory, turning each failure into a log line and an empty vector.
 */
#include "core/FileUtils.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/Log.h"

namespace ts::FileUtils {

std::vector<std::uint8_t> GetFileBytes(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        Log::Error("cannot read " + path.string() + ": " + error.message());
        return {};
    }
    // Checked before the buffer is allocated, so the limit also bounds memory; a file of exactly
    // maxBytes passes.
    if (size > maxBytes) {
        Log::Error("cannot read " + path.string() + ": " + std::to_string(size) + " bytes is too large");
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A file that shrank since it was measured makes the read fall short, and no partial bytes are
    // returned.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        Log::Error("cannot read " + path.string() + ": " + std::strerror(errno));
        return {};
    }
    return bytes;
}

}  // namespace ts::FileUtils
