#pragma once
// A web request and its result, as WebRequests (engine/web/WebRequests.h) sends and reports them.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ts {

using WebHeaders = std::vector<std::pair<std::string, std::string>>;

struct WebRequest {
    std::string method = "GET";  // "GET", "POST", or any other method name
    std::string url;             // http or https only (https only with `httpsOnly`)
    WebHeaders headers;          // sent in this order
    std::string body;            // sent as is (raw bytes) when not empty or when the method is POST
    // The whole exchange, connection included; zero waits as long as data keeps arriving.
    std::chrono::milliseconds timeout{0};
    std::chrono::milliseconds connectTimeout{std::chrono::seconds(15)};
    // A larger answer fails with a data processing error instead of filling memory.
    size_t maxResponseBytes = size_t{64} << 20;
    // Refuses a plain http:// address, for the request and for every redirect it would follow,
    // before anything is sent: for exchanges that only TLS protects.
    bool httpsOnly = false;
    // Redirects followed before the answer counts; one more fails as a protocol error. With 0 no
    // redirect is followed and a redirect answer (3xx with a Location) is a protocol error.
    int maxRedirects = 5;
    // Trust these authorities in addition to the system's, for this request only.
    std::optional<std::filesystem::path> caBundle;

    static WebRequest Get(std::string url);
    static WebRequest Post(std::string url, std::string body, WebHeaders headers = {});
};

// How an exchange ended, in the common engine's terms.
enum class WebResultKind {
    Success,              // an answer with a status below 400
    ConnectionError,      // no answer: name resolution, refused or broken connection, certificate
                          // rejected, timeout, bad address
    ProtocolError,        // an answer with a status of 400 or above (body kept), or a broken
                          // HTTP exchange: too many redirects, a redirect the request does not
                          // follow or that leaves https://
    DataProcessingError,  // the answer arrived but could not be taken in (too large, bad encoding)
};

struct WebResult {
    WebResultKind kind = WebResultKind::ConnectionError;
    long responseCode = 0;  // the HTTP status, 0 when no answer came
    std::string error;      // "" on success; else the platform's text ("HTTP/1.1 404 Not Found", …)
    WebHeaders headers;     // of the final answer, in the order received
    std::string body;       // the answer's bytes, decoded from any content encoding

    bool ok() const { return kind == WebResultKind::Success; }
    // The first header of that name (names compare without regard to case).
    std::optional<std::string_view> Header(std::string_view name) const;
};

const char* ToString(WebResultKind kind);

}  // namespace ts
