#pragma once
// The team reward area's page the server serves itself (internal to the server).

#include <optional>
#include <string_view>

#include "server/Economy.h"
#include "server/HttpsServer.h"

namespace ts::server {

// The team rules page (a whole HTML document with the economy's rates, in Chinese when the query
// asks for "lang=zh..."), or none when `path` is not the economy's rules address.
std::optional<HttpAnswer> TeamRulesAnswer(const Economy& economy, std::string_view path,
                                          std::string_view query);

}  // namespace ts::server
