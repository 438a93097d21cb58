#pragma once
// Reading a layout file (the JSON of `GameLevelDataBean`) for the commands that take --layout.

#include <string>

#include "engine/Result.h"
#include "levels/Layout.h"

namespace ts::tool {

// The layout in a JSON text; member names are matched without regard to letter case.
Result<levels::Layout> ParseLayout(const std::string& text);

// The layout in a file of at most 64 MB; the error names the file.
Result<levels::Layout> ReadLayoutFile(const std::string& path);

}  // namespace ts::tool
