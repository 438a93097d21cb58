/*
 * Reads an economy settings file, up to 16 MB, and hands its text to server::LoadEconomy. With no
 * path, no file is opened and LoadEconomy gets empty text.
 */
#include "tools/EconomyFile.h"

#include <fstream>

namespace ts::tool {

namespace {

constexpr std::streamsize kMaxEconomyBytes = 16 << 20;

}  // namespace

Result<server::Economy> ReadEconomy(const std::string& path) {
    std::string text;
    if (!path.empty()) {
        std::ifstream file(path, std::ios::binary);
        if (!file) return Fail("cannot read '" + path + "'");
        char chunk[1 << 16];
        // The last, partly filled chunk makes read() fail, so gcount() decides whether bytes
        // remain to append.
        while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
            text.append(chunk, size_t(file.gcount()));
            if (std::streamsize(text.size()) > kMaxEconomyBytes)
                return Fail("'" + path + "' is larger than 16 MB");
        }
    }
    return server::LoadEconomy(text, path.empty() ? "settings" : path);
}

}  // namespace ts::tool
