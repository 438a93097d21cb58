#pragma once
// LoadClient: one virtual player's connection to the game server for `tilestack-tool load`. It
// signs and encrypts as the game client does (net/RequestSignature, net/EncryptionUtils), keeps
// one keep-alive HTTPS connection checked against the given CA, and gives every request a fresh,
// strictly increasing timestamp, so no two requests of a player carry the same Authorization
// value.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/CryptoSettings.h"

namespace httplib {
class SSLClient;
}

namespace ts::tool {

struct LoadEndpoint {
    std::string host;  // a loopback name or address
    int port = 443;
    std::string caFile;
    std::string secret;  // DES_KEY, the signing secret
    CryptoSettings crypto;
    int timeoutSeconds = 10;  // connect and read limit of every request
};

struct LoadAnswer {
    int http = 0;     // HTTP status; 0 when the exchange failed (no connection, time-out, TLS)
    int code = 0;     // the envelope's "success"; 0 when the body was no envelope
    std::string msg;  // the envelope's "msg", or the transport's error
    std::optional<std::string> payload;  // the decrypted "data"
};

class LoadClient {
public:
    LoadClient(const LoadEndpoint& endpoint, std::string device);
    ~LoadClient();
    LoadClient(const LoadClient&) = delete;
    LoadClient& operator=(const LoadClient&) = delete;

    std::string token;

    // A signed POST of a JSON body.
    LoadAnswer Post(std::string_view path, std::string_view body);
    // The device's picture code image (a signed GET): HTTP status 200 when it was handed out; else
    // the status (0 when the exchange failed) and, in msg, the server's text or the transport's
    // error.
    LoadAnswer FetchPictureCode();

private:
    std::string Authorization();

    const LoadEndpoint& endpoint_;
    std::string device_;
    std::int64_t lastTimestampMs_ = 0;
    std::unique_ptr<httplib::SSLClient> http_;
};

// Whether `host` names this machine only: localhost, 127.0.0.0/8 or ::1.
bool IsLoopbackHost(std::string_view host);

}  // namespace ts::tool
