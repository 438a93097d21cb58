#pragma once
// WebRequests: asynchronous HTTP(S) exchanges over libcurl's multi interface.
//
//     WebRequestId id = web.Send(WebRequest::Post(url, json, headers), [](WebResult result) { … });
//     …
//     web.Poll();  // once per frame: calls back every request that finished since the last poll
//
// Threading: the exchanges run on a worker thread of this object (name resolution, connecting,
// TLS and transfers never touch the caller's thread); everything else — Send, Abort, Poll and
// every callback — belongs to the thread that made the object, normally the frame thread. No call
// blocks it. A callback runs only inside Poll, never inside Send, and at most once.
//
// Certificates: the server's chain and host name are always checked, against the system's
// authorities plus the CA bundle of the options or the request (how the local server's own CA
// is trusted). There is no switch to turn the check off.
//
// Lifetime: an aborted request never calls back; destroying the object aborts every request
// (but not from inside one of its own callbacks).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/web/WebRequest.h"

namespace ts {

using WebRequestId = std::uint64_t;  // 0 is never a request
using WebCallback = std::function<void(WebResult)>;

struct WebRequestsOptions {
    // Extra certificate authorities (PEM) trusted by every request.
    std::optional<std::filesystem::path> caBundle;
    std::string userAgent = "tilestack";
};

class WebRequests {
public:
    explicit WebRequests(WebRequestsOptions options = {});
    ~WebRequests();
    WebRequests(const WebRequests&) = delete;
    WebRequests& operator=(const WebRequests&) = delete;

    // Starts an exchange; `onDone` (may be empty) runs in a later Poll with its result.
    WebRequestId Send(WebRequest request, WebCallback onDone);
    // Stops the exchange; its callback will not run. False when it had already been delivered.
    bool Abort(WebRequestId id);
    void AbortAll();
    // Runs the callbacks of the exchanges that finished; never waits for one.
    void Poll();

    // Whether the exchange was sent and neither delivered nor aborted yet.
    bool IsRunning(WebRequestId id) const { return callbacks_.contains(id); }
    size_t RunningCount() const { return callbacks_.size(); }

private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
    std::unordered_map<WebRequestId, WebCallback> callbacks_;
    WebRequestId nextId_ = 1;
};

}  // namespace ts
