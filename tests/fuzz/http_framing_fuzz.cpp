// Fuzz target: the front end's request framing (server/RequestParser) with small limits. The
// input after byte 0 is fed to the parser in pieces of 1 to 64 bytes (byte 0 picks the size), as
// a slow or tricky client would send it. Whatever arrives, nothing may crash and no limit may be
// passed: the body stays within its limit (announced or chunked), the header within its count,
// the target within its length, and a refused or failed parse never reports a whole request.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "server/RequestParser.h"

namespace {

using namespace ts::server;

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "http_framing_fuzz: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    HttpsServerConfig config;
    config.maxBodyBytes = 256;
    config.maxHeaderBytes = 1024;
    config.maxHeaderCount = 8;
    config.maxTargetBytes = 128;
    RequestParser parser(config);
    const std::size_t piece = 1 + data[0] % 64;
    std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string pending;
    boost::system::error_code ec;
    while (!input.empty() && !parser.is_done() && !ec) {
        pending.append(input.substr(0, piece));
        input.remove_prefix(std::min(piece, input.size()));
        const std::size_t used = parser.put(boost::asio::buffer(pending.data(), pending.size()), ec);
        if (ec == boost::beast::http::error::need_more) ec = {};
        pending.erase(0, used);
    }
    Check(parser.request.body.size() <= config.maxBodyBytes, "body over its limit");
    Check(parser.request.headers.size() <= static_cast<std::size_t>(config.maxHeaderCount),
          "too many fields");
    Check(parser.request.target.size() <= config.maxTargetBytes, "target over its limit");
    if (parser.refusal != 0) Check(static_cast<bool>(ec), "a refusal that did not stop the parse");
    if (parser.is_done()) {
        Check(!ec && parser.refusal == 0, "a whole request despite an error");
        if (parser.content_length())
            Check(parser.request.body.size() == *parser.content_length(), "short body");
        SplitTarget(parser.request);
        Check(parser.request.path.size() <= parser.request.target.size(),
              "decoded path longer than the target");
    }
    return 0;
}
