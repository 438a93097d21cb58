/*
 * Runs HTTP exchanges on a background thread with libcurl's multi interface and reports their
 * results on the owner's thread. Send stores the callback and queues a Transfer; the worker's loop
 * starts it, lets curl drive it, and Finish puts a WebResult on the finished queue. Results wait
 * there until the owner calls Poll, which runs the callbacks. The callback map decides what is
 * still wanted: Abort removes an entry at once, and a result without an entry is dropped. Send,
 * Abort and Poll use that map without a lock, so they belong on one thread.
 */
#include "engine/web/WebRequests.h"

#include <curl/curl.h>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace ts {
namespace {

// Folds ASCII letters by hand, so the locale plays no part: "Content-Type" equals "content-type",
// while other bytes must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The result is a view into the caller's text and must not outlive it. Line ends are removed at
// the back, which leaves a bare status or header line.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

// A header that would end its line early could smuggle further headers into the request.
bool IsHeaderName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        auto byte = static_cast<unsigned char>(c);
        // Refuses controls and space (up to 0x20), DEL and non-ASCII bytes (from 0x7F), and the
        // colon that would end the name: "X-Id" passes, "X Id" does not.
        if (byte <= 0x20 || byte >= 0x7F || c == ':') return false;
    }
    return true;
}

// An empty value passes, and Start writes it in a special form. NUL is refused because the line
// goes to curl as a C string and would be cut there.
bool IsHeaderValue(std::string_view value) {
    for (char c : value) {
        if (c == '\r' || c == '\n' || c == '\0') return false;
    }
    return true;
}

bool IsHttpsUrl(std::string_view url) {
    constexpr std::string_view kScheme = "https://";
    return url.size() >= kScheme.size() && EqualsIgnoringCase(url.substr(0, kScheme.size()), kScheme);
}

void InitCurlOnce() {
    // Several workers may be created in one process; the flag lets the global set-up run once,
    // before the first handle is made.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One exchange on the worker thread: the easy handle and everything it points into.
struct Transfer {
    WebRequestId id = 0;
    WebRequest request;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    WebResult result;
    std::string statusLine;
    // Lets Finish tell an oversized answer from other write errors.
    bool tooLarge = false;
    // Holds curl's message, or the text of a refusal made in Start. When it is empty, Finish uses
    // curl's general text for the code.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        // The easy handle refers to the header list, so it goes first. It must already be detached
        // from the multi handle.
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    size_t bytes = size * count;
    // An answer of exactly the limit is accepted. With a limit of 10 and 8 bytes held, 3 more
    // would make 11, so the piece is refused and not stored.
    if (transfer.result.body.size() + bytes > transfer.request.maxResponseBytes) {
        transfer.tooLarge = true;
        return 0;  // makes curl stop with CURLE_WRITE_ERROR
    }
    transfer.result.body.append(data, bytes);
    return bytes;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    size_t bytes = size * count;
    std::string_view line = Trim(std::string_view(data, bytes));
    if (line.starts_with("HTTP/")) {
        // A new answer starts (after a redirect or an interim 100): only the last one counts.
        transfer.statusLine = std::string(line);
        transfer.result.headers.clear();
    } else if (auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
        transfer.result.headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                                             std::string(Trim(line.substr(colon + 1))));
    }
    return bytes;
}

}  // namespace

WebRequest WebRequest::Get(std::string url) {
    WebRequest request;
    request.url = std::move(url);
    return request;
}

WebRequest WebRequest::Post(std::string url, std::string body, WebHeaders headers) {
    WebRequest request;
    request.method = "POST";
    request.url = std::move(url);
    request.body = std::move(body);
    request.headers = std::move(headers);
    return request;
}

// The view points into this result's headers and is valid while they are unchanged. For a repeated
// header such as Set-Cookie, read the headers list to see the others.
std::optional<std::string_view> WebResult::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (EqualsIgnoringCase(key, name)) return value;
    }
    return std::nullopt;
}

const char* ToString(WebResultKind kind) {
    switch (kind) {
        case WebResultKind::Success:
            return "Success";
        case WebResultKind::ConnectionError:
            return "ConnectionError";
        case WebResultKind::ProtocolError:
            return "ProtocolError";
        case WebResultKind::DataProcessingError:
            return "DataProcessingError";
    }
    return "";
}

// The worker thread and the queues it shares with the owner's thread. The owner only pushes
// requests and abort notices and takes finished results; curl is touched by the worker alone
// (curl_multi_wakeup is the one call made for it from outside).
struct WebRequests::Worker {
    WebRequestsOptions options;
    CURLM* multi = nullptr;
    std::thread thread;

    std::mutex mutex;  // guards the four members below
    std::vector<std::unique_ptr<Transfer>> toStart;
    std::vector<WebRequestId> toAbort;
    std::vector<std::pair<WebRequestId, WebResult>> finished;
    bool stopping = false;

    // Worker thread only.
    std::unordered_map<WebRequestId, std::unique_ptr<Transfer>> running;

    explicit Worker(WebRequestsOptions opts) : options(std::move(opts)) {
        InitCurlOnce();
        multi = curl_multi_init();
        // The thread starts last, when the multi handle and the members declared after the thread,
        // the mutex and queues among them, are ready for Run.
        thread = std::thread([this] { Run(); });
    }

    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        // After the join nothing else uses curl here. The handles must then leave the multi handle
        // before their transfers free them, and the multi handle goes last.
        thread.join();
        for (auto& [id, transfer] : running) curl_multi_remove_handle(multi, transfer->easy);
        running.clear();
        curl_multi_cleanup(multi);
    }

    void Wake() { curl_multi_wakeup(multi); }

    void Run() {
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> starts;
            std::vector<WebRequestId> aborts;
            {
                std::lock_guard lock(mutex);
                // Stopping wins over queued work: requests still in toStart are not begun.
                if (stopping) return;
                starts.swap(toStart);
                aborts.swap(toAbort);
            }
            // Starts come before aborts, so a request sent and aborted within one pass is already
            // in the running map when its abort is handled.
            for (auto& transfer : starts) Start(std::move(transfer));
            for (WebRequestId id : aborts) {
                auto it = running.find(id);
                // The transfer may have finished or been refused by Start; Poll then drops its
                // result, because Abort removed the callback.
                if (it == running.end()) continue;
                curl_multi_remove_handle(multi, it->second->easy);
                running.erase(it);
            }
            int stillRunning = 0;
            curl_multi_perform(multi, &stillRunning);
            CollectFinished();
            // Sleeps until there is network activity, a wake-up or one second has passed. A
            // wake-up sent before this call makes it return at once, so work queued during the
            // pass above does not wait.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }

    // Sets up one exchange and hands it to curl. Each early return goes through Finish first, so
    // the owner still gets a result; the Transfer is then freed as the function ends.
    void Start(std::unique_ptr<Transfer> transfer) {
        Transfer& t = *transfer;
        for (const auto& [name, value] : t.request.headers) {
            if (!IsHeaderName(name) || !IsHeaderValue(value)) {
                std::snprintf(t.errorBuffer, sizeof t.errorBuffer, "refused a malformed request header");
                Finish(t, CURLE_BAD_FUNCTION_ARGUMENT);
                return;
            }
        }
        if (t.request.httpsOnly && !IsHttpsUrl(t.request.url)) {
            std::snprintf(t.errorBuffer, sizeof t.errorBuffer,
                          "refused a plain http:// address: this exchange goes over https:// only");
            Finish(t, CURLE_UNSUPPORTED_PROTOCOL);
            return;
        }
        t.easy = curl_easy_init();
        if (!t.easy) {
            Finish(t, CURLE_OUT_OF_MEMORY);
            return;
        }
        const WebRequest& request = t.request;
        CURL* easy = t.easy;
        // Curl keeps the pointers to the transfer, its error buffer and the request body without
        // copying what they point to, so the Transfer must stay at one address until its handle is
        // detached.
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        const char* protocols = request.httpsOnly ? "https" : "http,https";
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols);
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.maxRedirects > 0 ? 1L : 0L);
        // Negative counts become 0, because curl reads -1 as no limit.
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(std::max(request.maxRedirects, 0)));
        // Keeps curl from using signals for timeouts, which would not suit a program with several
        // threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, options.userAgent.c_str());
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");

        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        // The value 2 demands that the certificate names the host; VERIFYPEER checks its chain of
        // authorities.
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        // The bundle adds to the system's authorities, which curl keeps reading from its CA path.
        const auto& bundle = request.caBundle ? request.caBundle : options.caBundle;
        // A bundle in the request replaces the one in the options; they are not combined.
        if (bundle) curl_easy_setopt(easy, CURLOPT_CAINFO, bundle->c_str());

        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
        // With no overall limit, a connection that goes silent for a minute is given up.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // Fewer than 1 byte per second for 60 seconds counts as silence. The limit also holds when
        // a total timeout is set.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, 60L);

        if (request.method == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else if (request.method == "POST") {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
        } else {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
        if (request.method == "POST" || !request.body.empty()) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            // The explicit size lets a body contain NUL bytes, and an empty POST is sent with
            // length 0.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        }
        for (const auto& [name, value] : request.headers) {
            // Curl takes "Name:" as an order to leave the header out, so an empty value is written
            // "Name;", which sends the header without a value.
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            t.headerList = curl_slist_append(t.headerList, line.c_str());
        }
        // curl would otherwise hold back larger bodies for a "100 Continue" the server may never send.
        t.headerList = curl_slist_append(t.headerList, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headerList);

        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);

        if (CURLMcode added = curl_multi_add_handle(multi, easy); added != CURLM_OK) {
            Finish(t, CURLE_FAILED_INIT);
            return;
        }
        WebRequestId id = t.id;
        // Only the owning pointer moves; the Transfer stays where it is, so the pointers given to
        // curl remain good.
        running.emplace(id, std::move(transfer));
    }

    void CollectFinished() {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            // The code is copied first because the message does not survive
            // curl_multi_remove_handle.
            CURLcode code = message->data.result;
            curl_multi_remove_handle(multi, message->easy_handle);
            Finish(*transfer, code);
            // Finish has moved the result out but left the id, which is still needed here.
            running.erase(transfer->id);
        }
    }

    // Turns the ended transfer into its result and hands it to the owner.
    void Finish(Transfer& t, CURLcode code) {
        WebResult& result = t.result;
        if (t.easy) curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &result.responseCode);
        const std::string status =
            t.statusLine.empty() ? "HTTP " + std::to_string(result.responseCode) : t.statusLine;
        if (code == CURLE_OK) {
            // With maxRedirects 0, a 302 with a Location is a protocol error, while a 304 without
            // one counts as success.
            if (result.responseCode >= 400) {
                result.kind = WebResultKind::ProtocolError;
                result.error = status;
            } else if (t.request.maxRedirects <= 0 && result.responseCode >= 300 &&
                       result.Header("Location")) {
                result.kind = WebResultKind::ProtocolError;
                result.error =
                    "the answer is a redirect (" + status + "), which this exchange does not follow";
            } else {
                result.kind = WebResultKind::Success;
            }
        } else {
            if (t.tooLarge) {
                result.kind = WebResultKind::DataProcessingError;
                result.error =
                    "the answer is larger than " + std::to_string(t.request.maxResponseBytes) + " bytes";
            } else {
                // The first address was checked above, so a refused scheme came with a redirect.
                const bool leftHttps = code == CURLE_UNSUPPORTED_PROTOCOL && t.easy && t.request.httpsOnly;
                // With maxRedirects 5, a sixth redirect is a protocol error. Timeouts, rejected
                // certificates and Start's own refusals fall through to ConnectionError.
                result.kind = code == CURLE_BAD_CONTENT_ENCODING ? WebResultKind::DataProcessingError
                              : code == CURLE_TOO_MANY_REDIRECTS || leftHttps
                                  ? WebResultKind::ProtocolError
                                  : WebResultKind::ConnectionError;
                if (leftHttps)
                    result.error = "refused a redirect to an address that is not https:// (" + status + ")";
                else
                    result.error = t.errorBuffer[0] ? std::string(t.errorBuffer) : curl_easy_strerror(code);
            }
            // A failed exchange has no answer to show, even if one began to arrive.
            if (result.kind == WebResultKind::ConnectionError) result.responseCode = 0;
        }
        // The lock covers just the hand-over, so building the result does not hold up the owner's
        // thread.
        std::lock_guard lock(mutex);
        finished.emplace_back(t.id, std::move(result));
    }
};

WebRequests::WebRequests(WebRequestsOptions options)
    : worker_(std::make_unique<Worker>(std::move(options))) {}

WebRequests::~WebRequests() {
    // Dropping the callbacks first means that no request reports back during or after destruction;
    // the worker is then stopped and joined.
    callbacks_.clear();
    worker_.reset();
}

WebRequestId WebRequests::Send(WebRequest request, WebCallback onDone) {
    WebRequestId id = nextId_++;
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->request = std::move(request);
    // The callback stays on the owner's side and is not shared with the worker; the id links the
    // two.
    callbacks_.emplace(id, std::move(onDone));
    {
        std::lock_guard lock(worker_->mutex);
        worker_->toStart.push_back(std::move(transfer));
    }
    worker_->Wake();
    return id;
}

bool WebRequests::Abort(WebRequestId id) {
    // False means the id is unknown, already delivered or already aborted. True promises that the
    // callback will not run, even if the result is already waiting in the finished queue.
    if (callbacks_.erase(id) == 0) return false;
    {
        std::lock_guard lock(worker_->mutex);
        worker_->toAbort.push_back(id);
    }
    worker_->Wake();
    return true;
}

void WebRequests::AbortAll() {
    // Abort erases from callbacks_, so the ids are copied before the loop instead of walking the
    // map while it changes.
    std::vector<WebRequestId> ids;
    ids.reserve(callbacks_.size());
    for (const auto& [id, callback] : callbacks_) ids.push_back(id);
    for (WebRequestId id : ids) Abort(id);
}

void WebRequests::Poll() {
    std::vector<std::pair<WebRequestId, WebResult>> finished;
    {
        std::lock_guard lock(worker_->mutex);
        if (worker_->finished.empty()) return;
        // Taking the whole queue lets the callbacks run with the mutex free. Send and Abort lock
        // it themselves, so calling them from a callback would otherwise deadlock.
        finished.swap(worker_->finished);
    }
    for (auto& [id, result] : finished) {
        // A request aborted after it finished, or by an earlier callback of this poll, is dropped.
        auto it = callbacks_.find(id);
        if (it == callbacks_.end()) continue;
        // The callback is moved out and its entry erased before the call, so it may send or abort
        // requests and change the map. Aborting its own id from inside returns false.
        WebCallback callback = std::move(it->second);
        callbacks_.erase(it);
        if (callback) callback(std::move(result));
    }
}

}  // namespace ts
