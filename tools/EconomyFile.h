#pragma once
// The server's economy as tilestack-tool reads it: the built-in one, with a server settings file
// laid over it when one is named.

#include <string>

#include "engine/Result.h"
#include "server/Economy.h"

namespace ts::tool {

Result<server::Economy> ReadEconomy(const std::string& path);

}  // namespace ts::tool
