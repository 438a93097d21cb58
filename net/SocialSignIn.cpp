/*
 * Signs a player in through a chain of asynchronous steps, one sign-in at a time. SignIn asks for
 * the discovery document, OnDiscovery starts the loopback listener and opens the browser,
 * OnRedirect trades the returned code for tokens, and OnToken checks the claims. A step either
 * starts the next one or calls Finish, which clears the state through Abandon and then reports to
 * the caller. The steps are tied together by attempt_: each callback carries the number it was
 * started with and is dropped once that number is out of date. Web answers are polled for in
 * Update, and the redirect is posted from the listener's thread to the main thread.
 */
#include "net/SocialSignIn.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>

#include "core/JsonReader.h"
#include "core/JsonValue.h"
#include "core/Utils.h"
#include "engine/Encoding.h"
#include "engine/Log.h"
#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "net/URLEncoder.h"

namespace ts {
namespace {

// The limit in bytes for the discovery answer and for the token answer.
constexpr size_t kMaxProviderAnswer = 256 * 1024;
// Counted on the incoming bytes before Printable drops some, so the shown text can be shorter.
constexpr size_t kMaxShownError = 200;

std::string Lower(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return out;
}

bool IsHttps(std::string_view url) {
    return Lower(url.substr(0, 8)) == "https://" && url.size() > 8;
}

std::string Base64Url(std::span<const std::uint8_t> bytes) {
    // Standard Base64 pads to a multiple of four: 32 bytes give 44 characters, the last one "=",
    // and 43 remain once it is cut.
    std::string text = Base64Encode(bytes);
    while (!text.empty() && text.back() == '=') text.pop_back();
    for (char& c : text) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    return text;
}

// Turns the text back into standard Base64 for Base64Decode. Characters that belong only to the
// standard alphabet, and padding, are refused, so the two alphabets cannot be mixed. "YQ" is
// padded to "YQ==" and decodes to "a".
Result<std::string> Base64UrlDecode(std::string_view text) {
    std::string standard(text);
    for (char& c : standard) {
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '/';
        else if (c == '+' || c == '/' || c == '=')
            return Fail("not base64url");
    }
    while (standard.size() % 4 != 0) standard += '=';
    Result<Bytes> bytes = Base64Decode(standard);
    if (!bytes) return Fail(bytes.error());
    return std::string(bytes->begin(), bytes->end());
}

// An outside text fit for a message: printable ASCII only, bounded.
std::string Printable(std::string_view text) {
    // Control characters, line breaks among them, are dropped so that an outside text cannot break
    // up a log line. The bytes of a non-ASCII character fail the test whether char is signed or
    // not.
    std::string out;
    for (char c : text.substr(0, kMaxShownError))
        if (c >= 0x20 && c < 0x7F) out += c;
    return out;
}

// A missing member and one of another type both read as "", so callers need only one test for "not
// given". The value must already be known to be an object.
std::string StringMember(const JsonValue& object, std::string_view key) {
    const JsonValue* value = object.Find(key);
    return value && value->IsString() ? value->AsString() : "";
}

// Form-encoded fields. In an address a blank is written "%20", which every reader of a query
// takes; "+" is only sure to read as a blank in a form body.
enum class Blank { Plus, Percent };
// The fields are views, so the strings behind them must live until the call returns; the result
// owns its text.
std::string FormBody(std::initializer_list<std::pair<std::string_view, std::string_view>> fields,
                     Blank blank = Blank::Plus) {
    std::string body;
    for (const auto& [key, value] : fields) {
        if (!body.empty()) body += '&';
        body += URLEncoder::Encode(key) + "=" + URLEncoder::Encode(value);
    }
    if (blank == Blank::Percent) {
        std::string out;
        // This runs after encoding and relies on URLEncoder leaving "+" for blanks only; a literal
        // plus must already be escaped by then.
        for (char c : body) out += c == '+' ? std::string("%20") : std::string(1, c);
        return out;
    }
    return body;
}

// The provider's error answer ({"error": …, "error_description": …}) or the transport's text.
std::string ProviderError(const WebResult& result, std::string_view what) {
    // The provider's description is preferred, then its error code. The transport's text is used
    // when the body is not a JSON object or names neither.
    if (Result<JsonValue> json = ParseJson(result.body); json && json->IsObject()) {
        const std::string description = Printable(StringMember(*json, "error_description"));
        const std::string code = Printable(StringMember(*json, "error"));
        if (!description.empty() || !code.empty())
            return std::string(what) + ": " + (description.empty() ? code : description);
    }
    return std::string(what) + ": " + Printable(result.error);
}

}  // namespace

Result<SignInProvider> SignInProvider::FromSettings(const Settings& settings, std::string_view platform) {
    const std::string name = Lower(platform);
    // The name becomes part of the settings keys below, so an unknown one is turned away first.
    if (name != "google" && name != "facebook")
        return Fail("no sign-in is known for \"" + Printable(platform) + "\"");
    SignInProvider provider;
    provider.platform = name;
    const std::string base = settings.ServerBaseUrl();
    // With neither an issuer setting nor a server address the issuer stays empty, and the https
    // check below turns that into an error.
    provider.issuer =
        settings.Text("signin." + name + "_issuer").value_or(base.empty() ? "" : base + "/idp/" + name);
    while (!provider.issuer.empty() && provider.issuer.back() == '/') provider.issuer.pop_back();
    if (!IsHttps(provider.issuer))
        return Fail("signin." + name + "_issuer must be an https:// address, not \"" + provider.issuer +
                    "\"");
    const std::string clientId = name == "google" ? settings.GoogleClientId() : settings.FacebookAppId();
    provider.clientId = clientId.empty() ? "tilestack-desktop" : clientId;
    provider.caBundle = settings.CaBundle();
    return provider;
}

// The count is of random bytes, not of characters: 16 bytes make a text of 22.
std::string RandomUrlToken(size_t bytes) {
    std::vector<std::uint8_t> buffer(bytes);
    TS_ASSERT(RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) == 1, "the random generator failed");
    return Base64Url(buffer);
}

// PKCE accepts no verifier under 43 characters, which is just what 32 bytes give; a smaller count
// would be refused by the provider.
std::string MakeCodeVerifier() {
    return RandomUrlToken(32);
}

// The hash covers the verifier's characters as they are sent, not the random bytes behind them,
// because the provider hashes the text it receives.
std::string CodeChallengeS256(std::string_view verifier) {
    std::array<std::uint8_t, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest.data());
    return Base64Url(digest);
}

// Takes the token apart without checking its signature, and only reports the claims; OnToken
// decides whether they fit this sign-in.
Result<IdTokenClaims> ReadIdTokenClaims(std::string_view token, std::string_view clientId) {
    // Exactly two dots are required. In "h.p.s" they sit at 1 and 3, so the payload is the one
    // character from position 2. Without a first dot, second is npos too and the token is refused.
    const size_t first = token.find('.');
    const size_t second = first == std::string_view::npos ? first : token.find('.', first + 1);
    if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos)
        return Fail("the ID token is not a signed token");
    Result<std::string> payload = Base64UrlDecode(token.substr(first + 1, second - first - 1));
    if (!payload) return Fail("the ID token's claims are not base64url");
    Result<JsonValue> json = ParseJson(*payload);
    if (!json || !json->IsObject()) return Fail("the ID token's claims are not a JSON object");
    IdTokenClaims claims;
    claims.issuer = StringMember(*json, "iss");
    claims.subject = StringMember(*json, "sub");
    claims.nonce = StringMember(*json, "nonce");
    // The audience may be one string or a list of them; in a list one match is enough, and items
    // that are not strings are passed over.
    if (const JsonValue* aud = json->Find("aud")) {
        if (aud->IsString()) claims.audienceHas = aud->AsString() == clientId;
        if (aud->IsArray())
            for (const JsonValue& item : aud->AsArray())
                if (item.IsString() && item.AsString() == clientId) claims.audienceHas = true;
    }
    return claims;
}

// Created on first use, so a component that has not signed anyone in has nothing to poll in
// Update.
WebRequests& SocialSignIn::Web() {
    if (!web_) web_ = std::make_unique<WebRequests>();
    return *web_;
}

void SocialSignIn::SignIn(std::string_view platform, SignInCallback onResult) {
    Result<SignInProvider> provider = SignInProvider::FromSettings(Utils::BuildSettings(), platform);
    if (!provider) {
        // Even a request that cannot start replaces the running sign-in, whose callback therefore
        // runs before the new one hears of its failure.
        Cancel();
        if (onResult)
            onResult(SignInResult{SignInOutcome::Failed, provider.error(), Lower(platform), {}, {}, {}});
        return;
    }
    SignIn(std::move(*provider), std::move(onResult));
}

void SocialSignIn::SignIn(SignInProvider provider, SignInCallback onResult) {
    // This must come before provider_ and onResult_ are replaced: ending the old sign-in reports
    // to the old callback under the old platform's name.
    Cancel();
    provider_ = std::move(provider);
    onResult_ = std::move(onResult);
    running_ = true;
    // The callbacks capture this number by value. Abandon raises attempt_ as well, so an answer to
    // an ended sign-in no longer matches.
    const uint64_t attempt = ++attempt_;
    WebRequest request = WebRequest::Get(provider_.issuer + "/.well-known/openid-configuration");
    request.httpsOnly = true;
    // No redirect is followed, so the answer comes from the issuer's own address.
    request.maxRedirects = 0;
    request.timeout = requestTimeout;
    request.maxResponseBytes = kMaxProviderAnswer;
    request.caBundle = provider_.caBundle;
    request.headers.emplace_back("Accept", "application/json");
    request_ = Web().Send(std::move(request),
                          [this, attempt](WebResult result) { OnDiscovery(attempt, std::move(result)); });
}

void SocialSignIn::OnDiscovery(uint64_t attempt, WebResult result) {
    if (attempt != attempt_) return;
    // The request is over; clearing its id keeps Abandon from aborting it.
    request_ = 0;
    if (!result.ok())
        return Finish(SignInOutcome::Failed, ProviderError(result, "The sign-in service cannot be reached"));
    Result<JsonValue> json = ParseJson(result.body);
    if (!json || !json->IsObject())
        return Finish(SignInOutcome::Failed, "The sign-in service answered in a form the game cannot read");
    const std::string authorization = StringMember(*json, "authorization_endpoint");
    tokenEndpoint_ = StringMember(*json, "token_endpoint");
    // The document must speak for the issuer that was asked, or its addresses are not used.
    if (StringMember(*json, "issuer") != provider_.issuer)
        return Finish(SignInOutcome::Failed,
                      "The sign-in service names another issuer than " + provider_.issuer);
    // These addresses come from the document, not from the settings, so they need the https check
    // of their own.
    if (!IsHttps(authorization) || !IsHttps(tokenEndpoint_))
        return Finish(SignInOutcome::Failed, "The sign-in service's addresses are not https:// addresses");

    // All three are new for each attempt and must exist before the listener starts, since it is
    // given state_. The verifier stays here until OnRedirect sends it; the browser sees only its
    // challenge.
    verifier_ = MakeCodeVerifier();
    state_ = RandomUrlToken(16);
    nonce_ = RandomUrlToken(16);
    // Fetched here so that the listener's thread uses only this pointer and passes the Ref along.
    // The Ref is resolved on the main thread, where it gives null if the component is gone.
    Engine* engine = &this->engine();
    Ref<SocialSignIn> self(this);
    Result<std::unique_ptr<LoopbackRedirect>> redirect = LoopbackRedirect::Start(
        LoopbackRedirectOptions{.timeout = browserTimeout, .expectedState = state_},
        [engine, self, attempt](RedirectResult redirected) {
            // On the listener's thread: the rest of the sign-in runs on the main thread.
            engine->PostToMainThread([self, attempt, redirected = std::move(redirected)]() mutable {
                if (SocialSignIn* live = self.Get()) live->OnRedirect(attempt, std::move(redirected));
            });
        });
    if (!redirect)
        return Finish(SignInOutcome::Failed, "The game cannot wait for the sign-in: " + redirect.error());
    redirect_ = std::move(*redirect);
    // Kept apart from redirect_, which OnRedirect drops before the token request; OAuth requires
    // that request to repeat the same redirect address.
    redirectUri_ = redirect_->RedirectUri();

    // An endpoint that already has a query is extended with "&". The temporary strings given to
    // FormBody live until this statement ends, long enough for the views it takes.
    const std::string url = authorization + (authorization.find('?') == std::string::npos ? "?" : "&") +
                            FormBody({{"response_type", "code"},
                                      {"client_id", provider_.clientId},
                                      {"redirect_uri", redirect_->RedirectUri()},
                                      {"scope", "openid profile email"},
                                      {"state", state_},
                                      {"nonce", nonce_},
                                      {"code_challenge", CodeChallengeS256(verifier_)},
                                      {"code_challenge_method", "S256"}},
                                     Blank::Percent);
    if (Status opened = Platform::Current().Browser().OpenUrl(url); !opened)
        return Finish(SignInOutcome::Failed, "The browser cannot be opened: " + opened.error());
    Log::Info("Sign-in: waiting for the browser on port " + std::to_string(redirect_->port()));
}

void SocialSignIn::OnRedirect(uint64_t attempt, RedirectResult result) {
    // An answer is taken only while the listener exists. The reset below makes a second redirect
    // of the same attempt fall out here.
    if (attempt != attempt_ || !redirect_) return;
    redirect_.reset();
    if (result.kind == RedirectResult::Kind::TimedOut)
        return Finish(SignInOutcome::Cancelled, "the sign-in timed out");
    if (result.kind == RedirectResult::Kind::Failed)
        return Finish(SignInOutcome::Failed, "The sign-in stopped: " + result.error);
    // The state is checked before anything else in the query is believed, including an "error"
    // parameter.
    if (QueryValue(result.query, "state") != state_)
        return Finish(SignInOutcome::Failed, "The sign-in answer does not belong to this sign-in");
    if (const std::string error = QueryValue(result.query, "error"); !error.empty()) {
        if (error == "access_denied")
            return Finish(SignInOutcome::Cancelled, "the player declined the sign-in");
        const std::string description = Printable(QueryValue(result.query, "error_description"));
        return Finish(SignInOutcome::Failed,
                      "The sign-in was refused: " + (description.empty() ? Printable(error) : description));
    }
    const std::string code = QueryValue(result.query, "code");
    if (code.empty()) return Finish(SignInOutcome::Failed, "The sign-in answer carries no code");

    // The verifier shows that the code is redeemed by whoever started this sign-in: the provider
    // hashes it and compares the result with the challenge from the browser step.
    WebRequest request = WebRequest::Post(
        tokenEndpoint_,
        FormBody({{"grant_type", "authorization_code"},
                  {"code", code},
                  {"redirect_uri", redirectUri_},
                  {"client_id", provider_.clientId},
                  {"code_verifier", verifier_}}),
        {{"Content-Type", "application/x-www-form-urlencoded"}, {"Accept", "application/json"}});
    request.httpsOnly = true;
    request.maxRedirects = 0;
    request.timeout = requestTimeout;
    request.maxResponseBytes = kMaxProviderAnswer;
    request.caBundle = provider_.caBundle;
    request_ = Web().Send(std::move(request),
                          [this, attempt](WebResult answer) { OnToken(attempt, std::move(answer)); });
}

void SocialSignIn::OnToken(uint64_t attempt, WebResult result) {
    if (attempt != attempt_) return;
    request_ = 0;
    if (!result.ok())
        return Finish(SignInOutcome::Failed, ProviderError(result, "The sign-in could not be completed"));
    Result<JsonValue> json = ParseJson(result.body);
    if (!json || !json->IsObject())
        return Finish(SignInOutcome::Failed, "The sign-in service answered in a form the game cannot read");
    std::string idToken = StringMember(*json, "id_token");
    std::string accessToken = StringMember(*json, "access_token");
    // Only the ID token is required; an absent access token is passed on as an empty string.
    if (idToken.empty()) return Finish(SignInOutcome::Failed, "The sign-in service gave no ID token");
    Result<IdTokenClaims> claims = ReadIdTokenClaims(idToken, provider_.clientId);
    if (!claims)
        return Finish(SignInOutcome::Failed,
                      "The sign-in service's ID token cannot be read: " + claims.error());
    // The issuer must be the configured one and the audience must name this client. An empty
    // subject is refused because it becomes the result's userId.
    if (claims->issuer != provider_.issuer || !claims->audienceHas || claims->subject.empty() ||
        (!claims->nonce.empty() && claims->nonce != nonce_))
        return Finish(SignInOutcome::Failed, "The sign-in service's ID token is not meant for this game");
    Finish(SignInOutcome::Success, "", std::move(idToken), std::move(accessToken), claims->subject);
}

// The single way a running sign-in ends with a report. State is cleared before the callback runs,
// so the callback may start a new sign-in without having it wiped afterwards.
void SocialSignIn::Finish(SignInOutcome outcome, std::string error, std::string idToken,
                          std::string accessToken, std::string userId) {
    SignInCallback callback = std::move(onResult_);
    // A moved-from std::function may still hold something, so it is emptied explicitly.
    onResult_ = nullptr;
    running_ = false;
    // A copy, since a callback that starts another sign-in replaces provider_.
    const std::string platform = provider_.platform;
    Abandon();
    if (outcome == SignInOutcome::Failed) Log::Warning("Sign-in with " + platform + " failed: " + error);
    if (outcome == SignInOutcome::Cancelled) Log::Info("Sign-in with " + platform + " cancelled: " + error);
    if (callback)
        callback(SignInResult{outcome, std::move(error), platform, std::move(idToken), std::move(accessToken),
                              std::move(userId)});
}

void SocialSignIn::Abandon() {
    // Makes callbacks already on their way stale. The first sign-in runs as 1 and leaves 2 behind,
    // the next runs as 3, so a late answer carrying 1 matches neither.
    ++attempt_;
    if (request_ != 0 && web_) web_->Abort(request_);
    request_ = 0;
    redirect_.reset();
    redirectUri_.clear();
    verifier_.clear();
    state_.clear();
    nonce_.clear();
}

void SocialSignIn::Cancel() {
    // Finish clears running_, so a second Cancel does nothing and the callback is not called
    // twice.
    if (IsRunning()) Finish(SignInOutcome::Cancelled, "the sign-in was cancelled");
}

void SocialSignIn::Update() {
    if (!web_) return;
    web_->Poll();
    // Poll is called only from here, so a running request needs another frame to be noticed. The
    // count is taken after Poll and so includes a request that a callback has just started. While
    // only the browser is awaited, no frames are asked for.
    if (web_->RunningCount() > 0) engine().RequestFrame();
}

void SocialSignIn::OnDisable() {
    // Dropping the callback first is what makes the end silent. web_ is kept for a sign-in after
    // the component is enabled again.
    onResult_ = nullptr;
    running_ = false;
    Abandon();
}

void SocialSignIn::OnDestroy() {
    onResult_ = nullptr;
    running_ = false;
    Abandon();
    // Released last, because Abandon needs it to abort a running request.
    web_.reset();
}

}  // namespace ts
