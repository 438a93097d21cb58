#pragma once
// TextureBytes: a downloaded image as it came from the server (PNG, JPEG, ...), for the
// renderer to decode into a texture. The transport never decodes images itself.

#include <cstdint>
#include <string>
#include <vector>

namespace ts {

struct TextureBytes {
    std::string url;
    std::string contentType;  // the answer's Content-Type, "" when it named none
    std::vector<std::uint8_t> bytes;
};

}  // namespace ts
