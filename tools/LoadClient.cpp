#include "tools/LoadClient.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netdb.h>

#include <chrono>

#include "core/JsonHelper.h"
#include "engine/Encoding.h"
#include "net/EncryptionUtils.h"
#include "net/RequestSignature.h"
#include "records/base.h"

namespace ts::tool {
namespace {

constexpr std::string_view kAppVersion = "1.0.0";

bool IsLoopbackAddress(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        return IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr);
    }
    return false;
}

}  // namespace

bool IsLoopbackHost(std::string_view host) {
    if (host.empty() || host.size() > 255) return false;
    const std::string name(host);
    // Every address the name stands for must be a loopback one (a literal stands for itself).
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    bool loopback = true;
    for (const addrinfo* a = found; a; a = a->ai_next) loopback = loopback && IsLoopbackAddress(a->ai_addr);
    ::freeaddrinfo(found);
    return loopback;
}

LoadClient::LoadClient(const LoadEndpoint& endpoint, std::string device)
    : endpoint_(endpoint), device_(std::move(device)) {
    http_ = std::make_unique<httplib::SSLClient>(endpoint.host, endpoint.port);
    http_->set_ca_cert_path(endpoint.caFile.c_str());
    http_->enable_server_certificate_verification(true);
    http_->set_keep_alive(true);
    http_->set_tcp_nodelay(true);
    http_->set_connection_timeout(endpoint.timeoutSeconds, 0);
    http_->set_read_timeout(endpoint.timeoutSeconds, 0);
    http_->set_write_timeout(endpoint.timeoutSeconds, 0);
}

LoadClient::~LoadClient() = default;

std::string LoadClient::Authorization() {
    using namespace std::chrono;
    const std::int64_t now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // Strictly increasing: a request in the millisecond of the previous one takes the next one.
    lastTimestampMs_ = std::max(now, lastTimestampMs_ + 1);
    return RequestSignature::Authorization(token, kAppVersion, lastTimestampMs_, device_, endpoint_.secret);
}

LoadAnswer LoadClient::Post(std::string_view path, std::string_view body) {
    auto send = [&] {
        const httplib::Headers headers = {{"Accept", "application/json"},
                                          {"Language", "en-GB"},
                                          {"Authorization", Authorization()},
                                          {"Imei", device_}};
        return http_->Post(std::string(path), headers, std::string(body), "application/json;charset=utf-8");
    };
    auto result = send();
    if (!result && result.error() == httplib::Error::Write) {
        // The server had closed the idle keep-alive connection and the request could not be
        // written, so it never reached the server: sent once more on a new connection, signed anew.
        result = send();
    }
    LoadAnswer answer;
    if (!result) {
        answer.msg = "transport: " + httplib::to_string(result.error());
        return answer;
    }
    answer.http = result->status;
    auto envelope = JsonHelper::FromJson<BaseBean<std::optional<std::string>>>(result->body);
    if (!envelope) {
        answer.msg = "no envelope";
        return answer;
    }
    answer.code = envelope->success;
    answer.msg = envelope->msg;
    if (envelope->data) {
        auto bytes = Base64Decode(*envelope->data);
        if (!bytes) return answer;
        auto plain = EncryptionUtils::Des3DecodeCBC(endpoint_.crypto, *bytes);
        if (plain) answer.payload = std::move(*plain);
    }
    return answer;
}

LoadAnswer LoadClient::FetchPictureCode() {
    // As the game client does: the Authorization value stands unescaped in the query.
    auto result = http_->Get(std::string("/api/v1/tool/ValidationImg?Authorization=") + Authorization() +
                             "&imei=" + device_);
    LoadAnswer answer;
    if (!result) {
        answer.msg = "transport: " + httplib::to_string(result.error());
        return answer;
    }
    answer.http = result->status;
    // A refusal is a short text; an image is not worth keeping.
    if (answer.http != 200) answer.msg = result->body.substr(0, 120);
    return answer;
}

}  // namespace ts::tool
