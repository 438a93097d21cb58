#pragma once
// AssetManifest: what the asset builder made, read from its manifest.tsv (beside the generated
// Resources folder): per resource path the kind, the pixel size (or sample rate and frames) and,
// for images, the 9-slice border that sliced images keep at their size; for sounds, whether the
// clip is a seamless loop.
//
// Lines starting with '#' (the header) are skipped; the others are tab-separated: path, kind ("image" or
// "sound"), file, width (or sample rate), height (or frames), and "left,top,right,bottom" for an image or
// "loop" / "once" for a sound.

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Result.h"

namespace ts {

struct AssetEntry {
    enum class Kind { Image, Sound };
    Kind kind = Kind::Image;
    std::string file;  // relative to the manifest's folder
    int width = 0;     // pixels, or the sample rate
    int height = 0;    // pixels, or frames
    // 9-slice border in pixels (images).
    float left = 0, top = 0, right = 0, bottom = 0;
    bool loop = false;  // sounds
};

class AssetManifest {
public:
    // Reads manifest text; a malformed line is a failure naming its line number.
    static Result<AssetManifest> Parse(std::string_view text);
    // The manifest.tsv beside the first of `resourceFolders` that has one (empty when none).
    static AssetManifest LoadBeside(const std::vector<std::filesystem::path>& resourceFolders);

    const AssetEntry* Find(std::string_view path) const;
    size_t size() const { return entries_.size(); }

private:
    std::unordered_map<std::string, AssetEntry> entries_;
};

}  // namespace ts
