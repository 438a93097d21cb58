/*
 * Carries the game's requests to its server: signs and posts JSON, sorts the answers into
 * delivered text, failures and expired logins, and loads images. Instance() creates the component
 * in the active scene when none is live, and Awake prepares the web requests and the cipher that
 * the other methods rely on. Send hands an exchange over, Update polls for answers, and Finish
 * opens the envelope, decrypts its data and calls the deliver callback. Stopping a request or
 * destroying the component aborts exchanges without calling back.
 */
#include "net/HttpRestful.h"

#include <cctype>
#include <exception>
#include <optional>
#include <utility>

#include "core/DateTimeUtils.h"
#include "core/LangConst.h"
#include "core/UserUtils.h"
#include "core/Utils.h"
#include "engine/Encoding.h"
#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "net/ApiCalls.h"
#include "net/EncryptionUtils.h"
#include "net/LogMask.h"
#include "net/RequestSignature.h"
#include "records/base.h"

namespace ts {
namespace {

// A Ref, not a pointer: once the component is destroyed it reads as null, and the next Instance()
// call makes a new one.
Ref<HttpRestful> g_instance;

// Errors of the answer path go to the log only where the debug log is on, like every other
// line of the transport.
void LogError(std::string_view line) {
    Log::DebugError(line);
}

bool IsHttpsUrl(std::string_view url) {
    constexpr std::string_view kScheme = "https://";
    if (url.size() < kScheme.size()) return false;
    for (size_t i = 0; i < kScheme.size(); ++i)
        if (char(std::tolower(static_cast<unsigned char>(url[i]))) != kScheme[i]) return false;
    return true;
}

// The endpoint path of a request: the URL without the server's base URL (or, for a URL on
// another server, without its origin). A query stays part of it.
std::string EndpointPath(std::string_view url) {
    const std::string base = Api::GetLocalhost();
    if (!base.empty() && url.starts_with(base)) return std::string(url.substr(base.size()));
    const std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return std::string(url);
    // Starting 3 past the scheme skips "://", whose own slashes would otherwise match. A URL with
    // a host but no path gives an empty text.
    const std::size_t path = url.find('/', scheme + 3);
    return path == std::string_view::npos ? std::string() : std::string(url.substr(path));
}

}  // namespace

HttpRestful* HttpRestful::Current() {
    HttpRestful* live = g_instance.Get();
    // An object already being destroyed counts as gone although the Ref may still reach it, so no
    // new request starts on a component about to abort everything.
    return live && !live->gameObject()->isDestroying() ? live : nullptr;
}

HttpRestful& HttpRestful::Instance() {
    if (HttpRestful* live = Current()) return *live;
    // Set before the component exists, so that a cipher failure logged by Awake already follows
    // it. The debug log needs both debug mode and the build setting.
    Log::SetDebugEnabled(Utils::IsDebugMode() && Utils::BuildSettings().DebugLog());
    Engine* engine = Engine::Current();
    TS_ASSERT(engine != nullptr, "HttpRestful needs a running engine");
    Scene* scene = engine->activeScene();
    if (!scene) scene = &engine->CreateScene("Scene");
    HttpRestful* created = scene->CreateGameObject("HttpRestful")->AddComponent<HttpRestful>();
    g_instance = created;
    return *created;
}

Status HttpRestful::CheckSettings(const Settings& settings) {
    for (const char* key : {"server.release_url", "server.debug_url"}) {
        const std::optional<std::string> url = settings.Text(key);
        // An absent or empty address passes; only one that is filled in has to be https.
        if (url && !url->empty() && !IsHttpsUrl(*url))
            return Fail(std::string(key) + " must be an https:// address, not \"" + *url +
                        "\": the game talks to its server over HTTPS only");
    }
    const std::optional<std::string> desKey = settings.Text("signing.des_key");
    if (desKey && *desKey != settings.SigningSecret())
        return Fail(
            "signing.des_key differs from signing.secret: the payload key is the signing secret, "
            "so leave signing.des_key out");
    return {};
}

std::string HttpRestful::UnreadableAnswerText() {
    return LangConst::GetValue("19680");
}

void HttpRestful::Awake() {
    const Settings& settings = Utils::BuildSettings();
    web_ = std::make_unique<WebRequests>(WebRequestsOptions{.caBundle = settings.CaBundle()});
    // A bad key or IV does not stop the component. The failure stays in crypto_, and Finish then
    // answers UnreadableAnswerText for successful envelopes with data, while those without data
    // still succeed.
    crypto_ = CryptoSettings::Create(settings.DesKey(), settings.SigningIv());
    if (!crypto_) LogError("The payload cipher is not set up: " + crypto_.error());
}

void HttpRestful::Update() {
    web_->Poll();
    // The answers arrive on the web worker; keep frames coming (and so this poll) until they do.
    if (web_->RunningCount() > 0) engine().RequestFrame();
}

void HttpRestful::OnDestroy() {
    // Exchanges in flight die with their scene: aborted, never called back.
    web_->AbortAll();
    // Instance() may have made a successor while this object was being destroyed; resetting
    // without the test would lose it.
    if (g_instance.Get() == this) g_instance.Reset();
}

std::string HttpRestful::Authorization(const std::optional<std::string>& token) {
    // Two requests of one frame must not carry the same value: the server takes each once.
    static TimestampSequence timestamps;
    try {
        // An explicit token wins even when empty; only an absent one falls back to the stored
        // login.
        const std::string key = token ? *token : UserUtils::GetToken();
        return RequestSignature::Authorization(key, UserUtils::GetAppVersionName(),
                                               timestamps.Next(DateTimeUtils::GetTimeNow13()),
                                               UserUtils::GetIMEI(), Utils::BuildSettings().SigningSecret());
    } catch (const std::exception& error) {
        LogError(std::string("Building the Authorization value failed: ") + error.what());
        // The request still goes out, with an empty Authorization value.
        return "";
    }
}

// The number logged as `success` is the response code when the exchange failed, and the envelope's
// own code otherwise.
void HttpRestful::LogResultText(std::string_view url, std::string_view resultText, std::int64_t success) {
    if (!Log::DebugEnabled()) return;
    Log::Debug("收到回应 " + std::to_string(success) + " -> 来自：" + MaskSecrets(url) + "\n" +
               MaskSecrets(resultText));
}

void HttpRestful::LoginExpired(const std::string& msg) {
    // A registered handler replaces the default entirely: the stored login is cleared here only
    // when there is none, so a handler must do that itself if it wants it.
    if (const auto* handler = engine().services().Find<LoginExpiredHandler>(); handler && handler->handle) {
        handler->handle(msg);
        return;
    }
    Log::Debug("The login is no longer valid: " + msg);
    UserUtils::ClearLoginInfo(false);
}

PostHandle HttpRestful::Send(std::string url, std::string data, std::optional<std::string> token,
                             Deliver deliver) {
    if (Log::DebugEnabled())
        Log::Debug("Post请求 -> url: " + MaskSecrets(url) + "  params: " + MaskSecrets(data));
    WebHeaders headers = {
        {"Accept", "application/json"},
        {"Content-type", "application/json;charset=utf-8"},
        {"Language", UserUtils::GetLanguageSetting()},
        {"Authorization", Authorization(token)},
        {"Imei", UserUtils::GetIMEI()},
    };
    WebRequest request = WebRequest::Post(url, std::move(data), std::move(headers));
    // The body and its signature are protected by TLS alone; a redirect would resend neither
    // safely (curl turns a redirected POST into a GET), and the API never needs one.
    request.httpsOnly = true;
    request.maxRedirects = 0;
    const WebRequestId id =
        web_->Send(std::move(request), [this, url, deliver = std::move(deliver)](WebResult result) mutable {
            Finish(url, deliver, std::move(result));
        });
    return PostHandle{this, id};
}

void HttpRestful::Finish(const std::string& url, const Deliver& deliver, WebResult result) {
    if (!result.ok()) {
        LogResultText(url, result.body, result.responseCode);
        // The body goes to the log only; the caller gets the transport's error text.
        if (deliver) deliver(false, result.error, nullptr);
        return;
    }

    Result<BaseBean<std::optional<std::string>>> read =
        JsonHelper::FromJson<BaseBean<std::optional<std::string>>>(result.body);
    if (!read) {
        LogError("The answer is no envelope: " + read.error());
        if (deliver) deliver(false, read.error(), nullptr);
        return;
    }
    BaseBean<std::optional<std::string>>& envelope = *read;

    if (envelope.IsSuccess()) {
        // Without a callback, a successful answer is neither decrypted nor logged.
        if (!deliver) return;
        // Success without data is no error: deliver gets a null pointer. An empty text in data
        // ends differently, as unreadable, since cipher text is at least one block.
        if (!envelope.data) {
            LogResultText(url, result.body, envelope.success);
            deliver(true, std::move(envelope.msg), nullptr);
            return;
        }
        Result<Bytes> cipher = Base64Decode(*envelope.data);
        if (!cipher) {
            LogError("The answer's data is not Base64: " + cipher.error());
            deliver(false, UnreadableAnswerText(), nullptr);
            return;
        }
        if (!crypto_) {
            LogError("The payload cipher is not set up: " + crypto_.error());
            deliver(false, UnreadableAnswerText(), nullptr);
            return;
        }
        Result<std::string> plain = EncryptionUtils::Des3DecodeCBC(*crypto_, *cipher);
        if (!plain) {
            LogError("The answer's data cannot be decrypted: " + plain.error());
            deliver(false, UnreadableAnswerText(), nullptr);
            return;
        }
        LogResultText(url, *plain, envelope.success);
        // The pointer is to a local, so deliver must read or copy the text before it returns.
        deliver(true, std::move(envelope.msg), &*plain);
        return;
    }

    LogResultText(url, result.body, envelope.success);
    // Tested before the login error, so an answer matching both is reported to the caller and
    // leaves the login alone. The verdict also depends on the endpoint.
    if (envelope.GameLevelError(EndpointPath(url))) {
        if (deliver) deliver(false, envelope.GetGameLevelErrorText(), nullptr);
    } else if (envelope.LoginError()) {
        // deliver is not called on this branch; the expired login is dealt with centrally instead.
        LoginExpired(envelope.msg);
    } else if (deliver) {
        deliver(false, std::move(envelope.msg), nullptr);
    }
}

void HttpRestful::StopPost(const PostHandle& handle) {
    // The id belongs to the web_ that issued it, so a handle of another instance, or an empty one
    // with request 0, is ignored.
    if (handle.host.Get() == this && handle.request != 0) web_->Abort(handle.request);
}

PostHandle HttpRestful::GetTexture(std::string url, TextureCallback actionResult) {
    Log::Debug("加载图片 -> url: " + MaskSecrets(url));
    WebRequest request = WebRequest::Get(url);
    request.httpsOnly = true;
    request.maxRedirects = 5;  // an image host may answer through a redirect or two
    const WebRequestId id =
        web_->Send(std::move(request), [url, callback = std::move(actionResult)](WebResult result) {
            const std::string status = std::to_string(result.responseCode);
            if (!result.ok()) {
                Log::Debug("加载图片失败 " + status + " -> 来自：" + MaskSecrets(url));
                if (callback) callback(false, std::nullopt);
                return;
            }
            Log::Debug("加载图片成功 " + status + " -> 来自：" + MaskSecrets(url));
            if (!callback) return;
            TextureBytes texture;
            texture.url = url;
            // A missing header leaves the content type empty and the load still succeeds.
            texture.contentType = std::string(result.Header("Content-Type").value_or(""));
            texture.bytes.assign(result.body.begin(), result.body.end());
            callback(true, std::move(texture));
        });
    return PostHandle{this, id};
}

}  // namespace ts
