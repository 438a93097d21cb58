#include "ui/UiSprites.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/render/TextureCache.h"

namespace ts {
namespace {

// path -> border, from the first manifest found next to a resource folder.
const std::map<std::string, SpriteBorder, std::less<>>& Borders() {
    static const auto borders = [] {
        std::map<std::string, SpriteBorder, std::less<>> out;
        for (const auto& folder : TextureCache::Shared().folders()) {
            std::ifstream in(folder.parent_path() / "manifest.tsv");
            if (!in) continue;
            std::string line;
            while (std::getline(in, line)) {
                std::istringstream row(line);
                std::string path, kind, file, w, h, border;
                if (!std::getline(row, path, '\t') || !std::getline(row, kind, '\t') || kind != "image")
                    continue;
                std::getline(row, file, '\t');
                std::getline(row, w, '\t');
                std::getline(row, h, '\t');
                std::getline(row, border, '\t');
                SpriteBorder b;  // written left,top,right,bottom
                if (std::sscanf(border.c_str(), "%f,%f,%f,%f", &b.left, &b.top, &b.right, &b.bottom) == 4)
                    out.emplace(path, b);
            }
            break;
        }
        return out;
    }();
    return borders;
}

}  // namespace

SpriteBorder UiSprites::BorderOf(std::string_view resourcePath) {
    const auto& borders = Borders();
    auto it = borders.find(resourcePath);
    return it == borders.end() ? SpriteBorder{} : it->second;
}

SpritePtr UiSprites::Load(std::string_view resourcePath) {
    return TextureCache::Shared().LoadSprite(resourcePath, BorderOf(resourcePath));
}

}  // namespace ts
