// Fuzz target: what the sign-in reads from outside the game — the head of a request that reaches
// the loopback redirect (from the browser or any local process) and the claims of the ID token the
// provider answers. Neither may crash, and a request line that reads must split consistently.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/LoopbackRedirect.h"
#include "net/SocialSignIn.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (ts::Result<ts::RequestLine> line = ts::ReadRequestLine(text)) {
        if (line->path.find('?') != std::string::npos || line->method.find(' ') != std::string::npos)
            std::abort();
    }
    (void)ts::ParseQuery(text);
    if (ts::Result<ts::IdTokenClaims> claims = ts::ReadIdTokenClaims(text, "tilestack")) {
        if (text.find('.') == std::string_view::npos) std::abort();
    }
    return 0;
}
