/*
 * Decides from the first bytes of a connection whether a PROXY header stands there.
 * ParseProxyHeader picks the version by signature and hands over to ParseV2 or ParseV1, which
 * report how many bytes to skip and the client's address. Nothing is kept between calls, so after
 * NeedMore the caller passes the bytes from the start again, with more added.
 */
#include "server/ProxyHeader.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace ts::server {
namespace {

// The length is given because the literal holds a NUL at index 4, where a plain conversion would
// stop.
constexpr std::string_view kV2Signature("\r\n\r\n\0\r\nQUIT\n", 12);
constexpr std::string_view kV1Signature = "PROXY ";
constexpr std::size_t kV1MaxLine = 107;

// Whether `bytes` and `signature` agree on their common length.
bool StartsLike(std::string_view bytes, std::string_view signature) {
    // A short read still matches: "PRO" agrees with "PROXY ", so the answer is NeedMore and not
    // None.
    const std::size_t n = std::min(bytes.size(), signature.size());
    return bytes.substr(0, n) == signature.substr(0, n);
}

std::string Address(int family, const unsigned char* raw) {
    char text[INET6_ADDRSTRLEN] = {};
    if (!inet_ntop(family, raw, text, sizeof text)) return {};
    return text;
}

ProxyHeader Invalid() {
    return {ProxyHeader::Kind::Invalid, 0, std::nullopt};
}

ProxyHeader ParseV2(std::string_view bytes) {
    if (bytes.size() < 16) return {};
    const auto* raw = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned version = raw[12] >> 4, command = raw[12] & 0x0F;
    const unsigned family = raw[13];
    const std::size_t length = (std::size_t{raw[14]} << 8) | raw[15];
    // The declared length is checked before waiting for the body, so an oversized header is
    // refused from its first 16 bytes.
    if (version != 2 || command > 1 || 16 + length > kMaxProxyHeaderBytes) return Invalid();
    if (bytes.size() < 16 + length) return {};
    ProxyHeader header{ProxyHeader::Kind::Proxy, 16 + length, std::nullopt};
    if (command == 0) return header;  // LOCAL: the balancer's own connection (health checks)
    const unsigned char* address = raw + 16;
    if (family == 0x11) {  // TCP over IPv4: source, destination, ports
        // Two 4-byte addresses and two 2-byte ports; anything beyond these 12 bytes is skipped
        // through `length`.
        if (length < 12) return Invalid();
        header.source = Address(AF_INET, address);
    } else if (family == 0x21) {  // TCP over IPv6
        if (length < 36) return Invalid();
        header.source = Address(AF_INET6, address);
    }
    if (header.source && header.source->empty()) return Invalid();
    return header;
}

ProxyHeader ParseV1(std::string_view bytes) {
    const auto end = bytes.find("\r\n");
    // The limit of 107 includes the line end, so 107 bytes without one can no longer become a
    // valid line.
    if (end == std::string_view::npos) return bytes.size() < kV1MaxLine ? ProxyHeader{} : Invalid();
    if (end + 2 > kV1MaxLine) return Invalid();
    std::string_view line = bytes.substr(kV1Signature.size(), end - kV1Signature.size());
    ProxyHeader header{ProxyHeader::Kind::Proxy, end + 2, std::nullopt};
    if (line == "UNKNOWN" || line.rfind("UNKNOWN ", 0) == 0) return header;
    // "TCP4 SRC DST SPORT DPORT" or "TCP6 ..."
    std::string_view parts[5];
    // Missing fields come out empty and fail the checks below; text left over afterwards is a
    // sixth field.
    for (auto& part : parts) {
        const auto space = line.find(' ');
        part = line.substr(0, space);
        line = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
    }
    if (!line.empty()) return Invalid();
    const int family = parts[0] == "TCP4" ? AF_INET : parts[0] == "TCP6" ? AF_INET6 : 0;
    if (family == 0) return Invalid();
    unsigned char raw[16];
    for (int i : {1, 2}) {
        if (inet_pton(family, std::string(parts[i]).c_str(), raw) != 1) return Invalid();
    }
    for (int i : {3, 4}) {
        unsigned port = 0;
        auto [ptr, ec] = std::from_chars(parts[i].data(), parts[i].data() + parts[i].size(), port);
        // The whole field must be digits: "80x" stops early and is refused.
        if (ec != std::errc() || ptr != parts[i].data() + parts[i].size() || port > 65535) return Invalid();
    }
    // The loop left the destination in `raw`, so the source is converted again.
    inet_pton(family, std::string(parts[1]).c_str(), raw);
    header.source = Address(family, raw);
    return header;
}

}  // namespace

ProxyHeader ParseProxyHeader(std::string_view bytes) {
    if (bytes.empty()) return {};
    if (StartsLike(bytes, kV2Signature)) return bytes.size() < 12 ? ProxyHeader{} : ParseV2(bytes);
    if (StartsLike(bytes, kV1Signature)) return bytes.size() < 6 ? ProxyHeader{} : ParseV1(bytes);
    return {ProxyHeader::Kind::None, 0, std::nullopt};
}

}  // namespace ts::server
