/*
 * Drives WebRequests against a real server on the loopback interface and checks how answers,
 * failures, redirects, limits and TLS problems are reported. Callbacks run only inside Poll, so a
 * test has to keep polling: SendAndWait sends one request and PollUntil polls until its callback
 * has stored the result. The peer's request counter shows what reached the server, which a
 * client-side error alone would not prove. A peer is created before the WebRequests object that
 * talks to it, so the client side is torn down first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/web/WebRequests.h"
#include "tests/platform/TempFolder.h"
#include "tests/platform/TestCertificates.h"
#include "tests/platform/TestPeer.h"

namespace ts {
namespace {

using namespace std::chrono_literals;

// Polls like a frame loop (a frame every millisecond) until `done` or the time limit.
template <typename Done>
bool PollUntil(WebRequests& web, Done done, std::chrono::milliseconds limit = 5s) {
    // The steady clock is not moved by changes to the system time.
    auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline, so one that already holds needs no poll, and
    // one met by the last poll still counts.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
        web.Poll();
    }
    return true;
}

WebResult SendAndWait(WebRequests& web, WebRequest request) {
    std::optional<WebResult> result;
    web.Send(std::move(request), [&](WebResult r) { result = std::move(r); });
    // EXPECT because ASSERT cannot be used in a function that returns a value. After a timeout the
    // caller gets a default WebResult, with the failure already recorded.
    EXPECT_TRUE(PollUntil(web, [&] { return result.has_value(); })) << "no answer in time";
    return result.value_or(WebResult{});
}

// One path and the complete result expected for it; `error` is compared in full and is empty for a
// success.
struct StatusCase {
    const char* path;
    WebResultKind kind;
    long code;
    const char* body;
    const char* error;
};

TEST(WebRequests, StatusesOfFourHundredAndAboveAreProtocolErrorsWithTheirBody) {
    test::TestPeer peer;
    WebRequests web;
    // 399 and 400 lie on either side of the border between success and protocol error. A protocol
    // error carries the status line as its text and still delivers the body. /redirect reports the
    // 200 of the page it leads to, not the 302.
    const std::vector<StatusCase> cases = {
        {"/hello", WebResultKind::Success, 200, "hello", ""},
        {"/status/204", WebResultKind::Success, 204, "", ""},
        {"/redirect", WebResultKind::Success, 200, "hello", ""},
        {"/status/399", WebResultKind::Success, 399, "status 399", ""},
        {"/status/400", WebResultKind::ProtocolError, 400, "status 400", "HTTP/1.1 400 Bad Request"},
        {"/status/404", WebResultKind::ProtocolError, 404, "status 404", "HTTP/1.1 404 Not Found"},
        {"/status/500", WebResultKind::ProtocolError, 500, "status 500",
         "HTTP/1.1 500 Internal Server Error"},
    };
    for (const auto& c : cases) {
        WebResult result = SendAndWait(web, WebRequest::Get(peer.Url() + c.path));
        // Compared as text so that a failure prints names; the std::string makes it a comparison
        // of contents and not of pointers.
        EXPECT_EQ(ToString(result.kind), std::string(ToString(c.kind))) << c.path << ": " << result.error;
        EXPECT_EQ(result.responseCode, c.code) << c.path;
        EXPECT_EQ(result.body, c.body) << c.path;
        EXPECT_EQ(result.error, c.error) << c.path;
    }
    WebResult redirected = SendAndWait(web, WebRequest::Get(peer.Url() + "/redirect"));
    EXPECT_EQ(redirected.Header("x-test"), "yes");  // the headers are the final answer's
    // Location was sent with the 302, so finding it here would mean that headers of an earlier
    // answer were mixed in.
    EXPECT_EQ(redirected.Header("Location"), std::nullopt);
}

TEST(WebRequests, PostSendsHeadersAndRawBody) {
    test::TestPeer peer;
    WebRequests web;
    std::string body = "{\"Password\":\"p\"}";
    // Code that treated the body as a C string would stop here, after 16 of the 3017 bytes.
    body.push_back('\0');
    body += std::string(3000, '\xff');  // raw bytes, and large enough that curl would wait for a 100
    WebResult result = SendAndWait(web, WebRequest::Post(peer.Url() + "/echo", body,
                                                         {{"Accept", "application/json"},
                                                          {"Content-type", "application/json;charset=utf-8"},
                                                          {"X-Custom", "a b=c"}}));
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.body, body);
    EXPECT_EQ(result.Header("X-Echo-Method"), "POST");
    // The names are spelt in other cases than the peer sends them, because the lookup must ignore
    // case.
    EXPECT_EQ(result.Header("x-echo-content-type"), "application/json;charset=utf-8");
    EXPECT_EQ(result.Header("X-ECHO-CUSTOM"), "a b=c");
}

TEST(WebRequests, NoAnswerIsAConnectionErrorReportedOnlyByPoll) {
    WebRequests web;
    bool called = false;
    std::optional<WebResult> result;
    // The port was bound and released just before, so the connection is refused at once and no
    // timeout is involved.
    web.Send(WebRequest::Get("http://127.0.0.1:" + std::to_string(test::UnusedLoopbackPort()) + "/"),
             [&](WebResult r) {
                 called = true;
                 result = std::move(r);
             });
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(called);  // finished long ago, but callbacks run in Poll only
    ASSERT_TRUE(PollUntil(web, [&] { return called; }));
    EXPECT_EQ(result->kind, WebResultKind::ConnectionError);
    // Without an HTTP answer there is no status to report, so the code is 0 and the error text has
    // to carry the reason.
    EXPECT_EQ(result->responseCode, 0);
    EXPECT_FALSE(result->error.empty());

    // Addresses of other schemes are never fetched.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "not a url"}) {
        // A refused address is reported through the callback like other failures, so a caller
        // needs no second error path.
        WebResult refused = SendAndWait(web, WebRequest::Get(url));
        EXPECT_EQ(refused.kind, WebResultKind::ConnectionError) << url;
        EXPECT_EQ(refused.body, "") << url;
    }
}

TEST(WebRequests, HeadersThatWouldSplitTheRequestAreRefused) {
    test::TestPeer peer;
    WebRequests web;
    // The first value would go out as two header lines, the second holding X-Injected. The last
    // would become "A:B: x", which a server reads as a header A with the value "B: x".
    const std::vector<std::pair<std::string, std::string>> bad = {{"Language", "en-GB\r\nX-Injected: 1"},
                                                                  {"Language", "en\nGB"},
                                                                  {"Bad Name", "x"},
                                                                  {"", "x"},
                                                                  {"A:B", "x"}};
    for (const auto& header : bad) {
        WebResult result = SendAndWait(web, WebRequest::Post(peer.Url() + "/echo", "{}", {header}));
        EXPECT_EQ(result.kind, WebResultKind::ConnectionError) << header.first;
    }
    // Counted over the whole loop: each request was refused before it reached the peer, not
    // rejected by it.
    EXPECT_EQ(peer.requests(), 0);
}

TEST(WebRequests, TimeoutIsAConnectionError) {
    test::TestPeer peer;
    WebRequests web;
    WebRequest request = WebRequest::Get(peer.Url() + "/slow?ms=5000");
    // Far below the 5000 ms the peer would take, so only the client's own limit can end the
    // request this early.
    request.timeout = 200ms;
    auto started = std::chrono::steady_clock::now();
    WebResult result = SendAndWait(web, request);
    EXPECT_EQ(result.kind, WebResultKind::ConnectionError);
    EXPECT_NE(result.error.find("timed out"), std::string::npos) << result.error;
    // The bound lies between the 200 ms timeout and the 5 s answer, which leaves a slow machine
    // plenty of room without letting a late answer pass.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
}

TEST(WebRequests, OversizedAnswerIsADataProcessingError) {
    test::TestPeer peer;
    WebRequests web;
    WebRequest request = WebRequest::Get(peer.Url() + "/big?bytes=100000");
    // A hundredth of what the peer sends. The error is expected to name this limit.
    request.maxResponseBytes = 1000;
    WebResult result = SendAndWait(web, request);
    // A kind of its own, since the server was reached and did answer; it was the answer that could
    // not be accepted.
    EXPECT_EQ(result.kind, WebResultKind::DataProcessingError);
    EXPECT_NE(result.error.find("1000"), std::string::npos) << result.error;
}

TEST(WebRequests, AbortedRequestsNeverCallBack) {
    test::TestPeer peer;
    // Declared outside the block because the callbacks refer to it and it is read after the
    // WebRequests object is gone.
    int callbacks = 0;
    {
        WebRequests web;
        // Aborted before it left, and aborted while the peer works on it.
        WebRequestId early =
            web.Send(WebRequest::Get(peer.Url() + "/hello"), [&](WebResult) { ++callbacks; });
        EXPECT_TRUE(web.Abort(early));
        WebRequestId late =
            web.Send(WebRequest::Get(peer.Url() + "/slow?ms=200"), [&](WebResult) { ++callbacks; });
        // Waits until the peer has counted a request, so that the abort comes while the answer is
        // still being held back.
        ASSERT_TRUE(PollUntil(web, [&] { return peer.requests() >= 1 && web.IsRunning(late); }));
        EXPECT_TRUE(web.Abort(late));
        // The first abort forgot the request, so a second one finds nothing to abort and says so.
        EXPECT_FALSE(web.Abort(late));
        EXPECT_FALSE(web.IsRunning(late));

        // A request that runs on meanwhile still answers, and proves the poll went on long enough.
        WebResult after = SendAndWait(web, WebRequest::Get(peer.Url() + "/slow?ms=400"));
        EXPECT_TRUE(after.ok()) << after.error;
        // The aborted requests must have left the count too, not just the one that finished.
        EXPECT_EQ(web.RunningCount(), 0u);

        // Destroying the owner aborts what still runs.
        web.Send(WebRequest::Get(peer.Url() + "/slow?ms=100"), [&](WebResult) { ++callbacks; });
    }
    // Twice the 100 ms after which the last request would have been answered, so a callback that
    // survived the destructor would have had time to run.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(callbacks, 0);
}

TEST(WebRequests, ConcurrentRequestsEachCallBackOnce) {
    test::TestPeer peer;
    WebRequests web;
    // One counter per request: a single total of 8 would hide one callback that ran twice and
    // another that never ran.
    std::vector<int> calls(8, 0);
    for (size_t i = 0; i < calls.size(); ++i) {
        // `i` is captured by value because the callbacks run after the loop has moved on.
        web.Send(WebRequest::Get(peer.Url() + "/hello"), [&calls, i](WebResult r) {
            EXPECT_TRUE(r.ok()) << r.error;
            ++calls[i];
        });
    }
    // The comparison below relies on a request leaving the count no later than the poll that runs
    // its callback.
    ASSERT_TRUE(PollUntil(web, [&] { return web.RunningCount() == 0; }));
    EXPECT_EQ(calls, std::vector<int>(8, 1));
}

// The peer's certificate names "localhost" only and is signed by a CA made for the suite.
class WebRequestsTls : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so all its tests share one set of
    // certificates. The files must exist before a fixture object is built, because peer_ loads
    // them in its constructor.
    static void SetUpTestSuite() {
        folder_ = new test::TempFolder();
        certificates_ = test::TestCertificates::Create(folder_->path(), "DNS:localhost");
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }

    static inline test::TempFolder* folder_ = nullptr;
    static inline test::TestCertificates certificates_;
    // Built anew for each test, so requests() starts at zero every time.
    test::TestPeer peer_{certificates_.certFile, certificates_.keyFile};
};

TEST_F(WebRequestsTls, TrustedThroughTheCaBundle) {
    // Here the bundle applies to the whole object; further down a second object has none and the
    // request brings its own. Either must be enough.
    WebRequests web({.caBundle = certificates_.caFile});
    WebResult result = SendAndWait(web, WebRequest::Get(peer_.Url("localhost") + "/hello"));
    EXPECT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.body, "hello");

    WebRequests perRequest;
    WebRequest request = WebRequest::Get(peer_.Url("localhost") + "/hello");
    request.caBundle = certificates_.caFile;
    EXPECT_TRUE(SendAndWait(perRequest, request).ok());
}

TEST_F(WebRequestsTls, UntrustedCertificateFailsBeforeAnythingIsSent) {
    // No bundle is given, so the default trust applies, and that does not know a CA made moments
    // ago.
    WebRequests web;
    WebResult result =
        SendAndWait(web, WebRequest::Post(peer_.Url("localhost") + "/echo", "{\"Token\":\"t\"}"));
    EXPECT_EQ(result.kind, WebResultKind::ConnectionError);
    EXPECT_NE(result.error.find("certificate"), std::string::npos) << result.error;
    // The handshake failed first, so the body with the token was never sent as a request.
    EXPECT_EQ(peer_.requests(), 0);
}

TEST_F(WebRequestsTls, WrongHostNameFailsEvenWithATrustedCa) {
    WebRequests web({.caBundle = certificates_.caFile});
    // Same peer and same trusted CA as in the passing test; only the host in the address differs,
    // so the name check alone must reject it.
    WebResult result = SendAndWait(web, WebRequest::Get(peer_.Url("127.0.0.1") + "/hello"));
    EXPECT_EQ(result.kind, WebResultKind::ConnectionError);
    EXPECT_NE(result.error.find("127.0.0.1"), std::string::npos) << result.error;
    EXPECT_EQ(peer_.requests(), 0);
}

// An exchange that only TLS protects never goes out in clear text: neither to a plain address
// nor after a redirect that leaves https://.
TEST_F(WebRequestsTls, HttpsOnlyRefusesPlainAddressesAndRedirectsToThem) {
    test::TestPeer plain;
    WebRequests web({.caBundle = certificates_.caFile});
    auto httpsOnly = [](std::string url) {
        WebRequest request = WebRequest::Post(std::move(url), "{\"Password\":\"p\"}");
        request.httpsOnly = true;
        return request;
    };

    // Refused because of its scheme, before any connection is needed.
    WebResult direct = SendAndWait(web, httpsOnly(plain.Url() + "/echo"));
    EXPECT_EQ(direct.kind, WebResultKind::ConnectionError);
    EXPECT_NE(direct.error.find("http://"), std::string::npos) << direct.error;

    // The target goes into the query unescaped, which works because it contains no &, + or %.
    WebRequest redirected = httpsOnly(peer_.Url("localhost") + "/redirect-to?url=" + plain.Url() + "/hello");
    // The peer offers /redirect-to for GET only, so the POST made by the helper is turned into one
    // without a body.
    redirected.method = "GET";
    redirected.body.clear();
    WebResult away = SendAndWait(web, redirected);
    // Not a connection error: the first answer did arrive over https, and it is the redirect in it
    // that is refused.
    EXPECT_EQ(away.kind, WebResultKind::ProtocolError);
    EXPECT_NE(away.error.find("not https://"), std::string::npos) << away.error;
    // Covers both attempts, the direct one and the one by way of the redirect.
    EXPECT_EQ(plain.requests(), 0);

    // Without the flag the same redirect is followed, and a redirect within https:// always is.
    redirected.httpsOnly = false;
    EXPECT_TRUE(SendAndWait(web, redirected).ok());
    // The counter moves from 0 to 1, which shows that it would have caught a request slipping
    // through above.
    EXPECT_EQ(plain.requests(), 1);
    WebRequest within = WebRequest::Get(peer_.Url("localhost") + "/redirect");
    within.httpsOnly = true;
    EXPECT_EQ(SendAndWait(web, within).body, "hello");
}

TEST_F(WebRequestsTls, RedirectsBeyondTheLimitAreProtocolErrors) {
    WebRequests web({.caBundle = certificates_.caFile});
    WebRequest request = WebRequest::Get(peer_.Url("localhost") + "/redirect");
    // Zero allows no redirect at all, so the 302 itself becomes the result.
    request.maxRedirects = 0;
    WebResult refused = SendAndWait(web, request);
    EXPECT_EQ(refused.kind, WebResultKind::ProtocolError);
    EXPECT_EQ(refused.responseCode, 302);
    EXPECT_NE(refused.error.find("redirect"), std::string::npos) << refused.error;
    EXPECT_EQ(peer_.requests(), 1);  // /hello was never asked for

    // A chain longer than the limit stops at it.
    const std::string hop = peer_.Url("localhost") + "/redirect-to?url=";
    // Two redirects in a row, /redirect-to to /redirect and from there to /hello. With a limit of
    // 1 the first is followed and the second is refused.
    request = WebRequest::Get(hop + peer_.Url("localhost") + "/redirect");
    request.maxRedirects = 1;
    EXPECT_EQ(SendAndWait(web, request).kind, WebResultKind::ProtocolError);
}

}  // namespace
}  // namespace ts
