#pragma once
// LoopbackRedirect: the one-time listener a native app's sign-in redirects to. The identity
// provider's page, in the system browser, sends the browser to
// http://127.0.0.1:<port><path>?code=…&state=…; this object receives that one request, answers a
// small page telling the player to go back to the game, and hands over the query.
//
// Bounds: it listens on 127.0.0.1 only, on a port the system picks; it holds a few connections
// at once, each with a small header limit and a short deadline; the whole wait ends at its
// deadline. Requests for other paths (a browser's icon) are answered 404 and the wait goes on.
//
// Threading: the wait runs on a thread of this object; `onDone` runs on that thread, exactly
// once, unless the object is stopped or destroyed first, which joins the thread and never calls
// back.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Result.h"

namespace ts {

using QueryParameters = std::vector<std::pair<std::string, std::string>>;

// The value of the first parameter of that name, or "".
std::string QueryValue(const QueryParameters& query, std::string_view name);
// Splits "a=1&b=%20x" into its decoded pairs ("+" is a blank); fails on a broken %-escape.
Result<QueryParameters> ParseQuery(std::string_view query);

// The request line of a request head ("GET /callback?code=… HTTP/1.1\r\n…"): its method, its
// path and its decoded query; fails when the line is not "METHOD TARGET VERSION" or the query is
// broken.
struct RequestLine {
    std::string method;
    std::string path;
    QueryParameters query;
};
Result<RequestLine> ReadRequestLine(std::string_view head);

struct RedirectResult {
    enum class Kind { Received, TimedOut, Failed };
    Kind kind = Kind::Failed;
    std::string error;      // why it failed ("" otherwise)
    QueryParameters query;  // the redirect's parameters when received
};

struct LoopbackRedirectOptions {
    std::string path = "/callback";  // the redirect's path
    std::chrono::milliseconds timeout = std::chrono::minutes(5);
    std::chrono::milliseconds connectionTimeout = std::chrono::seconds(10);
    size_t maxRequestBytes = 8 * 1024;  // request line and headers
    // The state the redirect must carry for the page to say the sign-in went through; any other
    // redirect is still handed over (the caller decides), with a page saying it did not.
    std::string expectedState;
};

class LoopbackRedirect {
public:
    using Done = std::function<void(RedirectResult)>;

    // Binds 127.0.0.1 on a free port and starts waiting.
    static Result<std::unique_ptr<LoopbackRedirect>> Start(LoopbackRedirectOptions options, Done onDone);
    ~LoopbackRedirect();
    LoopbackRedirect(const LoopbackRedirect&) = delete;
    LoopbackRedirect& operator=(const LoopbackRedirect&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port><path>", the redirect_uri to send to the provider.
    std::string RedirectUri() const;
    // Ends the wait without calling back; joins the thread. Safe to call twice.
    void Stop();

private:
    LoopbackRedirect(LoopbackRedirectOptions options, Done onDone, int listenFd, int port, int wakeRead,
                     int wakeWrite);
    void Run();

    LoopbackRedirectOptions options_;
    Done onDone_;
    int listenFd_;
    int port_;
    int wakeRead_;
    int wakeWrite_;
    std::thread thread_;
};

}  // namespace ts
