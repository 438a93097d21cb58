#pragma once
// The PROXY protocol header a load balancer puts before the TLS bytes of a connection to name
// the client: version 2 (binary) and version 1 (one text line).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ts::server {

struct ProxyHeader {
    enum class Kind {
        NeedMore,  // a header may have begun: read more bytes
        None,      // the bytes start with no PROXY header
        Proxy,     // a whole, valid header of `length` bytes
        Invalid,   // a PROXY header that is malformed or too long
    };
    Kind kind = Kind::NeedMore;
    std::size_t length = 0;
    // The client's address; none for a balancer's own connection (LOCAL, UNKNOWN) or a family
    // other than TCP over IPv4 or IPv6.
    std::optional<std::string> source;
};

// The largest header accepted (v2 with its TLVs; v1 lines are at most 107 bytes).
inline constexpr std::size_t kMaxProxyHeaderBytes = 1024;

// Looks at the first bytes of a connection.
ProxyHeader ParseProxyHeader(std::string_view bytes);

}  // namespace ts::server
