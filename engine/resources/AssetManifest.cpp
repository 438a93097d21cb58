/*
 * Reads a tab-separated manifest into a map from resource path to entry, then answers lookups from
 * it. LoadBeside finds a candidate file and gives its whole text to Parse, which stops at the
 * first malformed line and returns no partial manifest; LoadBeside then logs the error and tries
 * the next folder.
 */
#include "engine/resources/AssetManifest.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace fs = std::filesystem;

namespace ts {
namespace {

// Keeps empty parts, so n separators give n + 1 parts and columns stay in place: "a,,b" yields
// "a", "" and "b". The parts are views into `line` and must not outlive its text.
std::vector<std::string_view> Split(std::string_view line, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t end = line.find(separator, start);
        parts.push_back(
            line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

template <typename T>
bool ParseNumber(std::string_view text, T& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Requires the whole field to be consumed: "12px" stops at 'p' and is rejected, as is an empty
    // field.
    return ec == std::errc{} && ptr == text.data() + text.size();
}

}  // namespace

Result<AssetManifest> AssetManifest::Parse(std::string_view text) {
    AssetManifest manifest;
    int lineNumber = 0;
    for (std::string_view line : Split(text, '\n')) {
        ++lineNumber;
        // Files are read in binary mode, so a Windows line ending leaves its '\r' here, where it
        // would spoil the last field.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;  // blank, or the header
        auto bad = [&](std::string_view why) {
            return Fail("manifest.tsv:" + std::to_string(lineNumber) + ": " + std::string(why));
        };
        const auto fields = Split(line, '\t');
        if (fields.size() != 6) return bad("expected 6 tab-separated fields");
        AssetEntry entry;
        if (fields[1] == "image")
            entry.kind = AssetEntry::Kind::Image;
        else if (fields[1] == "sound")
            entry.kind = AssetEntry::Kind::Sound;
        else
            return bad("unknown kind \"" + std::string(fields[1]) + "\"");
        entry.file = fields[2];
        if (!ParseNumber(fields[3], entry.width) || !ParseNumber(fields[4], entry.height))
            return bad("bad size");
        if (entry.kind == AssetEntry::Kind::Image) {
            const auto border = Split(fields[5], ',');
            int values[4];
            if (border.size() != 4) return bad("expected a border left,top,right,bottom");
            // from_chars accepts a minus sign, hence the separate check. "4,6,8,10" becomes left
            // 4, top 6, right 8, bottom 10.
            for (int i = 0; i < 4; ++i)
                if (!ParseNumber(border[i], values[i]) || values[i] < 0) return bad("bad border");
            entry.left = static_cast<float>(values[0]);
            entry.top = static_cast<float>(values[1]);
            entry.right = static_cast<float>(values[2]);
            entry.bottom = static_cast<float>(values[3]);
        } else if (fields[5] == "loop" || fields[5] == "once") {
            entry.loop = fields[5] == "loop";
        } else {
            return bad("expected loop or once");
        }
        // A path listed twice keeps its last entry.
        manifest.entries_[std::string(fields[0])] = std::move(entry);
    }
    return manifest;
}

AssetManifest AssetManifest::LoadBeside(const std::vector<fs::path>& resourceFolders) {
    std::error_code ec;
    for (const fs::path& folder : resourceFolders) {
        // For a folder "data/Resources" this is "data/manifest.tsv".
        const fs::path file = folder.parent_path() / "manifest.tsv";
        // With the error code overload, a missing or unreadable path counts as no file instead of
        // throwing.
        if (!fs::is_regular_file(file, ec)) continue;
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        auto parsed = Parse(text.str());
        if (parsed) return std::move(*parsed);
        Log::Error(file.filename().string() + ": " + parsed.error());
    }
    return {};
}

// Returns null for an unknown path; otherwise the pointer refers into the map, so it is valid only
// while the manifest keeps that entry.
const AssetEntry* AssetManifest::Find(std::string_view path) const {
    auto it = entries_.find(std::string(path));
    return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace ts
