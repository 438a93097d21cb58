#pragma once
// HttpRestful: the one transport to the game server.
//
// Every POST is sent with the headers "Accept", "Content-type", "Language", "Authorization" and
// "Imei" (in that order), the `Authorization` value signed anew for each request. The answer is
// read as the envelope BaseBean, the encrypted "data" of a successful answer is decrypted and
// read into the caller's payload type, and the caller hears the outcome exactly once:
//
//   transport failure (no answer, status >= 400)    (false, the platform's error text, T{})
//   unreadable envelope (empty, null, not JSON)      (false, the JSON reader's message, T{})
//   200 with data                                    (true, msg, the payload)
//   200 without data                                 (true, msg, T{})
//   200 with data that does not decode or read as T  (false, the workbook's "unreadable answer", T{})
//   101 / 102 from the start-game endpoint           (false, "credit is low" / "this level is pass", T{})
//   4002 (login no longer valid)                     no callback: the login-expired handler runs
//   any other code                                   (false, msg, T{})
//
// Plain HTTP is refused: every POST and image GET goes to an https:// address only, a POST
// follows no redirect (the API never answers with one) and an image follows at most five, none
// of them away from https://. CheckSettings refuses a plain server address at start-up.
//
// Lifetime: the component lives on a host object "HttpRestful" of the active scene, made by
// Instance() on first use. Its web requests are polled in its Update and die with it: when the
// scene goes, every exchange in flight is aborted and never calls back. A stopped exchange
// never calls back either. Callbacks run on the main thread, in a later frame than the call.
//
// Logging (debug builds only): the request, every answer and every image load, with the values
// of password, token and credential members masked.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/JsonHelper.h"
#include "engine/Log.h"
#include "engine/Result.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/web/WebRequests.h"
#include "net/CryptoSettings.h"
#include "net/TextureBytes.h"

namespace ts {

class HttpRestful;

// What happens on a 4002 answer, with the server's message: the engine's LoginExpiredHandler
// service. Without one the transport logs, clears the stored login and reloads the main scene
// (UserUtils::ClearLoginInfo(false)); the app installs its one-button dialog, which does the same
// when dismissed.
struct LoginExpiredHandler {
    std::function<void(const std::string& msg)> handle;
};

// A running exchange (POST or image GET). Copyable; stopping it after it ended, or after its
// host went, does nothing.
struct PostHandle {
    Ref<HttpRestful> host;
    WebRequestId request = 0;
    uint64_t ownerWork = 0;  // the key of the request among its owner's work (see ApiCalls.h), or 0

    explicit operator bool() const { return request != 0; }
    bool operator==(const PostHandle& other) const { return host == other.host && request == other.request; }
};

// The caller's callback of a POST: (isOk, msg, result).
template <typename T>
using PostCallback = std::function<void(bool isOk, std::string msg, T result)>;
// The callback of an image GET: (isOk, the image's bytes or none).
using TextureCallback = std::function<void(bool isOk, std::optional<TextureBytes> texture)>;

class HttpRestful final : public Component {
public:
    // The live instance; made (with its host object in the active scene) when there is none.
    // Making one also switches the debug log on in debug builds and off otherwise.
    static HttpRestful& Instance();
    // The live instance, or null; never makes one.
    static HttpRestful* Current();

    // POSTs `data` (JSON text) to the full `url`, signed with `token`, or with the stored login
    // token when none is given. An empty callback sends the request and ignores its answer.
    template <typename T>
    PostHandle Post(std::string url, std::string data, std::optional<std::string> token,
                    PostCallback<T> actionResult);
    // Stops the exchange; its callback is never invoked.
    void StopPost(const PostHandle& handle);
    // GETs an image.
    PostHandle GetTexture(std::string url, TextureCallback actionResult);

    // The signed `Authorization` header value for a token (none: the stored login token), the
    // app version, the device identifier and the current time; "" if it cannot be built.
    static std::string Authorization(const std::optional<std::string>& token);
    // Writes "收到回应 <code> -> 来自：<url>\n<text>" with secrets masked.
    static void LogResultText(std::string_view url, std::string_view resultText, std::int64_t success);

    // What the client needs of its settings before any exchange: https:// server addresses, and
    // no payload key apart from the signing secret (they are one value; a second one could only
    // disagree with the server). The error says which setting to change.
    static Status CheckSettings(const Settings& settings);
    // The text a caller shows for an answer that arrived but cannot be read (its data does not
    // decode, decrypt or read as the payload): the workbook's, in the player's language.
    static std::string UnreadableAnswerText();

    size_t RunningCount() const { return web_ ? web_->RunningCount() : 0; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // How the caller's side takes the outcome: `payloadJson` is the decrypted payload of a
    // successful answer with data, null otherwise.
    using Deliver = std::function<void(bool isOk, std::string msg, const std::string* payloadJson)>;

    PostHandle Send(std::string url, std::string data, std::optional<std::string> token, Deliver deliver);
    void Finish(const std::string& url, const Deliver& deliver, WebResult result);
    void LoginExpired(const std::string& msg);

    std::unique_ptr<WebRequests> web_;
    Result<CryptoSettings> crypto_ = Fail("not set up");
};

template <typename T>
PostHandle HttpRestful::Post(std::string url, std::string data, std::optional<std::string> token,
                             PostCallback<T> actionResult) {
    Deliver deliver;
    if (actionResult) {
        deliver = [callback = std::move(actionResult)](bool isOk, std::string msg,
                                                       const std::string* payload) {
            if (!isOk || !payload) {
                callback(isOk, std::move(msg), T{});
                return;
            }
            Result<T> result = JsonHelper::FromJson<T>(*payload);
            if (!result) {
                Log::DebugError("Reading the answer's payload failed: " + result.error());
                callback(false, UnreadableAnswerText(), T{});
                return;
            }
            callback(true, std::move(msg), std::move(*result));
        };
    }
    return Send(std::move(url), std::move(data), std::move(token), std::move(deliver));
}

}  // namespace ts
