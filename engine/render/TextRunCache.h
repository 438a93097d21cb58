#pragma once
// TextRunCache: rasterised text runs, shared by every label that shows the same run.
//
// A run is drawn once per (face, pixel size, text) as a white, straight-alpha texture; labels tint
// it with their colour when drawing, so a colour change or tween never rasterises again. Entries
// are held weakly: a run lives while a label holds it, and a label holds the runs of its current
// layout, so unchanged labels never rasterise. UI thread only.

#include <string>
#include <unordered_map>

#include "engine/render/Fonts.h"
#include "engine/render/Texture.h"

namespace ts {

class TextRunCache {
public:
    static TextRunCache& Shared();

    // The run's texture, or null for an empty run or a face that cannot be opened.
    TexturePtr Get(FontLibrary& fonts, Script face, int pixelSize, const std::string& text);

    // Runs rasterised since start-up (for tests and benchmarks).
    size_t rasterised() const { return rasterised_; }

private:
    std::unordered_map<std::string, std::weak_ptr<const Texture>> runs_;
    size_t rasterised_ = 0;
    size_t insertsSincePrune_ = 0;
};

}  // namespace ts
