#include "server/IdentityProvider.h"

#include <openssl/sha.h>

#include <array>
#include <charconv>

#include "core/JsonWriter.h"
#include "engine/Log.h"
#include "server/Credentials.h"
#include "server/Html.h"
#include "server/RequestParser.h"

namespace ts::server {
namespace {

// The form in Authorize posts back under this prefix, while Discovery builds its URLs from the
// issuer, so both must lead to the same paths for a client to complete the flow.
constexpr std::string_view kPrefix = "/idp/";
// Codes and ID tokens are signed with the same key, and this "typ" keeps them apart: an ID token,
// whose type is "JWT", is refused where a code is expected.
constexpr std::string_view kCodeType = "authorization-code";
// In bytes; it bounds redirect_uri, state, nonce and scope.
constexpr std::size_t kMaxField = 512;

// Platform names are matched exactly, so rows need lower case. A row with a new platform is enough
// to have it served, since StandInPlatform reads this table too. Keep the array size equal to the
// number of rows: a larger size would add blank accounts.
constexpr std::array<StandInAccount, 6> kAccounts{{
    {"google", "g-1001", "Alex Green", "alex.green@example.com"},
    {"google", "g-1002", "Sam Rivers", "sam.rivers@example.com"},
    {"google", "g-1003", "Kim Park", "kim.park@example.com"},
    {"facebook", "fb-2001", "Jordan Lee", "jordan.lee@example.com"},
    {"facebook", "fb-2002", "Robin Stone", "robin.stone@example.com"},
    {"facebook", "fb-2003", "Casey Moore", "casey.moore@example.com"},
}};

// Both parts must match, so "fb-2001" is not found under "google". The pointer refers to the
// static table and stays valid for the whole run.
const StandInAccount* FindAccount(std::string_view platform, std::string_view subject) {
    for (const auto& account : kAccounts)
        if (account.platform == platform && account.subject == subject) return &account;
    return nullptr;
}

bool StandInPlatform(std::string_view platform) {
    for (const auto& account : kAccounts)
        if (account.platform == platform) return true;
    return false;
}

// For a platform without a special spelling the result views the argument itself, so it must not
// outlive it.
std::string_view DisplayName(std::string_view platform) {
    return platform == "google" ? "Google" : platform == "facebook" ? "Facebook" : platform;
}

// Folds ASCII capitals and returns an empty string as the refusal: "Google" gives "google", while
// "goo/gle" or a name of 33 characters gives "". Refusing "/" keeps the platform a single segment
// of the issuer.
std::string LowerPlatform(std::string_view platform) {
    std::string out;
    for (const char c : platform) {
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (!((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') || lower == '-')) return {};
        out.push_back(lower);
    }
    return out.size() <= 32 ? out : std::string();
}

// Percent-encodes each byte outside the unreserved set, so "a b&c" becomes "a%20b%26c" and cannot
// add a parameter or break a header line.
std::string UrlEscape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Where char is signed, a byte such as 0xC3 would be negative and index before the start
        // of kHex.
        const auto u = static_cast<unsigned char>(c);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 15]);
        }
    }
    return out;
}

bool Unreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// A loopback redirect of a native app: http://127.0.0.1:PORT[/path] or http://[::1]:PORT[/path],
// the path of unreserved characters, "/" and "%" escapes only (no query, no fragment).
bool LoopbackRedirect(std::string_view uri) {
    if (uri.size() > kMaxField) return false;
    std::string_view rest;
    // The offsets 17 and 13 are the lengths of the two prefixes, colon included, so `rest` starts
    // at the port and a URI without one is refused.
    if (uri.starts_with("http://127.0.0.1:"))
        rest = uri.substr(17);
    else if (uri.starts_with("http://[::1]:"))
        rest = uri.substr(13);
    else
        return false;
    // Without a slash `find` gives npos, and the port is then all of `rest`.
    const auto slash = rest.find('/');
    const std::string_view port = rest.substr(0, slash);
    int number = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
    // from_chars stops at the first non-digit, so the comparison with `end` refuses "80@host". An
    // empty port already fails through `ec`, which has to be tested before front() is called. The
    // last test refuses forms such as "080".
    if (ec != std::errc() || end != port.data() + port.size() || number < 1 || number > 65535 ||
        port.front() == '0')
        return false;
    if (slash == std::string_view::npos) return true;
    // Refusing "?" here is what lets Authorize append its own query, and refusing control
    // characters keeps the Location header on one line.
    for (const char c : rest.substr(slash))
        if (!Unreserved(c) && c != '/' && c != '%') return false;
    return true;
}

// A PKCE value: 43 to 128 unreserved characters.
bool PkceText(std::string_view text) {
    if (text.size() < 43 || text.size() > 128) return false;
    for (const char c : text)
        if (!Unreserved(c)) return false;
    return true;
}

// Empty text passes, and so do bytes from 0x80 up, which UTF-8 needs. Without the cast those bytes
// could be negative and count as control characters.
bool Printable(std::string_view text) {
    if (text.size() > kMaxField) return false;
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

// The 32 digest bytes encode to 43 characters without padding, the length Authorize demands of a
// challenge.
std::string S256(std::string_view verifier) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest.data());
    return Base64UrlEncode({reinterpret_cast<const char*>(digest.data()), digest.size()});
}

// A missing field and an empty one look the same to the callers.
std::string Field(const std::map<std::string, std::string>& fields, const char* name) {
    auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

// Token answers pass through here, hence no-store. Each header line in `headers` carries its own
// line ending.
HttpAnswer Json(int status, std::string body) {
    HttpAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    answer.headers = "Cache-Control: no-store\r\n";
    return answer;
}

// An OAuth error answer of the token endpoint.
HttpAnswer OAuthError(std::string_view error, std::string_view description) {
    JsonWriter writer;
    writer.StartObject();
    writer.Key("error");
    writer.String(error);
    writer.Key("error_description");
    writer.String(description);
    writer.EndObject();
    return Json(400, writer.Text());
}

// Only the title is escaped here; `body` goes in as markup, so callers escape what they put into
// it. The inline style needs the 'unsafe-inline' exception, and frame-ancestors keeps other sites
// from framing the account buttons.
HttpAnswer Page(int status, std::string_view title, const std::string& body) {
    HttpAnswer answer;
    answer.status = status;
    answer.contentType = "text/html;charset=utf-8";
    answer.headers =
        "Cache-Control: no-store\r\n"
        "Content-Security-Policy: default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'\r\n"
        "Referrer-Policy: no-referrer\r\n";
    answer.body =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>" +
        EscapeHtml(title) +
        "</title><style>"
        "body{font-family:sans-serif;background:#f2f4f7;margin:0;color:#1d2433}"
        "main{max-width:26rem;margin:3rem auto;background:#fff;border-radius:12px;padding:1.5rem 2rem;"
        "box-shadow:0 2px 12px rgba(0,0,0,.12)}"
        "h1{font-size:1.4rem}p{color:#4a5468}"
        "button{display:block;width:100%;margin:.5rem 0;padding:.8rem;font-size:1rem;text-align:left;"
        "border:1px solid #c9cfda;border-radius:8px;background:#fff;cursor:pointer}"
        "button:hover{background:#eef3ff}button small{color:#6a7385}"
        "button.cancel{text-align:center;color:#a33}"
        "</style></head><body><main>" +
        body + "</main></body></html>\n";
    return answer;
}

// The location is written into the header unchanged, so it must already be free of line breaks.
// Authorize ensures this with LoopbackRedirect and UrlEscape.
HttpAnswer Redirect(const std::string& location) {
    HttpAnswer answer;
    answer.status = 302;
    answer.contentType = "text/plain;charset=utf-8";
    answer.headers = "Location: " + location + "\r\nCache-Control: no-store\r\n";
    answer.body = "Redirecting to " + location + "\n";
    return answer;
}

}  // namespace

std::span<const StandInAccount> StandInAccounts() {
    return kAccounts;
}

// The constructor is private, so make_unique cannot be used. Having no key at all is not an error:
// Serves() is then false and VerifySubject refuses every token.
Result<std::unique_ptr<IdentityProvider>> IdentityProvider::Create(IdentityProviderSettings settings) {
    std::unique_ptr<IdentityProvider> provider(new IdentityProvider(std::move(settings)));
    auto& s = provider->settings_;
    if (s.clientId.empty() || s.clientId.size() > 128)
        return Fail("identity provider: a client id is required");
    if (!s.signingKeyPem.empty()) {
        auto key = EcKey::FromPem(s.signingKeyPem);
        if (!key) return Fail("identity provider key: " + key.error());
        if (!key->HasPrivate()) return Fail("identity provider key: a private key is required to sign");
        provider->signing_ = *key;
        provider->verifying_ = *key;
    }
    // This runs after the signing key was set for both roles and replaces only the verifying one.
    // When both PEMs are given, tokens issued here pass VerifySubject only if the two keys belong
    // together.
    if (!s.verifyKeyPem.empty()) {
        auto key = EcKey::FromPem(s.verifyKeyPem);
        if (!key) return Fail("identity provider public key: " + key.error());
        provider->verifying_ = std::move(*key);
    }
    return provider;
}

// The platform is checked through the issuer: a token issued for "google" names an issuer ending
// in "/google" and fails when "facebook" is asked for. The caller still has to compare the
// returned subject with the user id it was given.
Result<std::string> IdentityProvider::VerifySubject(std::string_view platform, std::string_view idToken,
                                                    std::string_view issuerBase, std::int64_t nowMs) const {
    if (!verifying_) return Fail("no identity provider key configured");
    const std::string key = LowerPlatform(platform);
    if (key.empty()) return Fail("unknown platform");
    IdTokenCheck check;
    check.issuer = std::string(issuerBase) + "/" + key;
    check.audience = settings_.clientId;
    // JWT times are whole seconds; the division drops the rest, so 1700000000999 becomes
    // 1700000000.
    check.nowSeconds = nowMs / 1000;
    check.leewaySeconds = settings_.leewaySeconds;
    auto claims = VerifyIdToken(*verifying_, idToken, check);
    if (!claims) return Fail(claims.error());
    return std::move(claims->subject);
}

// The table lookup only supplies the name and email claims; a subject it does not hold gets a
// token without them.
Result<std::string> IdentityProvider::IssueIdToken(std::string_view platform, std::string_view subject,
                                                   std::string_view issuerBase, std::int64_t nowMs,
                                                   std::string_view nonce) const {
    if (!signing_) return Fail("no identity provider key to sign with");
    const std::string key = LowerPlatform(platform);
    if (key.empty()) return Fail("unknown platform");
    const StandInAccount* account = FindAccount(key, subject);
    const std::int64_t now = nowMs / 1000;
    JsonWriter claims;
    claims.StartObject();
    claims.Key("iss");
    claims.String(std::string(issuerBase) + "/" + key);
    claims.Key("sub");
    claims.String(subject);
    claims.Key("aud");
    claims.String(settings_.clientId);
    claims.Key("iat");
    claims.Int(now);
    claims.Key("auth_time");
    claims.Int(now);
    claims.Key("exp");
    // With the default of 600 seconds, a token made at 1700000000 expires at 1700000600.
    claims.Int(now + settings_.tokenSeconds);
    // Token passes an empty nonce when the authorization request had none, and the claim is then
    // left out.
    if (!nonce.empty()) {
        claims.Key("nonce");
        claims.String(nonce);
    }
    if (account) {
        claims.Key("name");
        claims.String(account->name);
        claims.Key("email");
        claims.String(account->email);
    }
    claims.EndObject();
    return SignJwt(*signing_, claims.Text());
}

// nullopt means the request is not for this provider, which includes a known path with the wrong
// method, such as GET on "token". For "/idp/google/token" the platform is "google" and the action
// "token"; only the first slash splits, so the action ".well-known/openid-configuration" stays
// whole.
std::optional<HttpAnswer> IdentityProvider::Handle(const HttpRequest& request, std::string_view issuerBase,
                                                   std::int64_t nowMs, const SpendCode& spend) const {
    if (!Serves() || !request.path.starts_with(kPrefix)) return std::nullopt;
    const std::string_view rest = std::string_view(request.path).substr(kPrefix.size());
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string platform(rest.substr(0, slash));
    if (!StandInPlatform(platform)) return std::nullopt;
    const std::string_view action = rest.substr(slash + 1);
    const std::string issuer = std::string(issuerBase) + "/" + platform;
    const bool get = request.method == "GET";
    if (get && action == ".well-known/openid-configuration") return Discovery(issuer);
    if (get && action == "jwks") return Keys();
    if (action == "authorize") return Authorize(request, platform, nowMs);
    if (!get && action == "token") return Token(request, platform, issuer, nowMs, spend);
    return std::nullopt;
}

// These lists promise what Authorize and Token enforce, such as "code", "S256" and the "openid"
// scope, so change them together.
HttpAnswer IdentityProvider::Discovery(const std::string& issuer) const {
    JsonWriter writer;
    writer.StartObject();
    writer.Key("issuer");
    writer.String(issuer);
    writer.Key("authorization_endpoint");
    writer.String(issuer + "/authorize");
    writer.Key("token_endpoint");
    writer.String(issuer + "/token");
    writer.Key("jwks_uri");
    writer.String(issuer + "/jwks");
    auto list = [&](const char* name, std::initializer_list<std::string_view> values) {
        writer.Key(name);
        writer.StartArray();
        for (auto value : values) writer.String(value);
        writer.EndArray();
    };
    list("response_types_supported", {"code"});
    list("grant_types_supported", {"authorization_code"});
    list("subject_types_supported", {"public"});
    list("id_token_signing_alg_values_supported", {"ES256"});
    list("scopes_supported", {"openid", "profile", "email"});
    list("token_endpoint_auth_methods_supported", {"none"});
    list("code_challenge_methods_supported", {"S256"});
    list("claims_supported", {"iss", "sub", "aud", "exp", "iat", "auth_time", "nonce", "name", "email"});
    writer.EndObject();
    return Json(200, writer.Text());
}

// `signing_` is dereferenced without a test; Handle gets here only when Serves() has found it set.
// The same holds for Authorize and Token.
HttpAnswer IdentityProvider::Keys() const {
    return Json(200, "{\"keys\":[" + signing_->Jwk() + "]}");
}

// Serves both steps: GET shows the account page, POST takes the choice. The POST repeats all the
// checks, because its fields come back from the browser and may differ from those the page was
// built with.
HttpAnswer IdentityProvider::Authorize(const HttpRequest& request, const std::string& platform,
                                       std::int64_t nowMs) const {
    const bool post = request.method == "POST";
    const auto fields = post ? ParseForm(request.body) : request.query;
    const std::string clientId = Field(fields, "client_id");
    const std::string redirectUri = Field(fields, "redirect_uri");
    const std::string state = Field(fields, "state");
    const std::string title = "Sign in with " + std::string(DisplayName(platform));
    // Without a known client and a loopback redirect there is nobody safe to send the answer to.
    if (clientId != settings_.clientId)
        return Page(400, title, "<h1>Sign-in failed</h1><p>This application is not known here.</p>");
    if (!LoopbackRedirect(redirectUri)) {
        return Page(400, title,
                    "<h1>Sign-in failed</h1><p>The application must wait for the answer on a loopback "
                    "address (http://127.0.0.1:PORT/ or http://[::1]:PORT/).</p>");
    }
    // The state is returned even with an error, so the application can match the answer to its
    // request. A redirect path "/cb" with state "a b" ends as "/cb?code=...&state=a%20b".
    auto back = [&](const std::string& query) {
        return Redirect(redirectUri + "?" + query + (state.empty() ? "" : "&state=" + UrlEscape(state)));
    };
    auto refuse = [&](std::string_view error, std::string_view description) {
        return back("error=" + std::string(error) + "&error_description=" + UrlEscape(description));
    };
    const std::string challenge = Field(fields, "code_challenge");
    const std::string nonce = Field(fields, "nonce");
    if (Field(fields, "response_type") != "code")
        return refuse("unsupported_response_type", "response_type must be code");
    // PkceText allows up to 128 characters, as a verifier may have, but an S256 challenge is 32
    // bytes in Base64url: 40 characters for the first 30 bytes and 3 for the last two, 43 in all.
    if (Field(fields, "code_challenge_method") != "S256" || !PkceText(challenge) || challenge.size() != 43)
        return refuse("invalid_request", "PKCE with code_challenge_method S256 is required");
    const std::string scope = Field(fields, "scope");
    // The added spaces make this a whole-word search: "email openid" matches, "openidx" does not.
    if ((" " + scope + " ").find(" openid ") == std::string::npos)
        return refuse("invalid_scope", "the scope must include openid");
    // The refusals above may already return an unchecked state; UrlEscape keeps its control bytes
    // out of the header.
    if (!Printable(state) || !Printable(nonce) || !Printable(scope))
        return refuse("invalid_request", "state, nonce or scope malformed");

    if (!post) {
        std::string body = "<h1>" + EscapeHtml(title) +
                           "</h1><p>Local stand-in sign-in of the Tilestack server. Choose the account to "
                           "continue to Tilestack with.</p><form method=\"post\" action=\"" +
                           std::string(kPrefix) + platform + "/authorize\">";
        // Carries each parameter the checks above read, plus state and nonce, through the page;
        // one left out would be empty in the POST. The values come from the request, so they are
        // escaped.
        for (const char* name : {"response_type", "client_id", "redirect_uri", "scope", "state", "nonce",
                                 "code_challenge", "code_challenge_method"}) {
            body += "<input type=\"hidden\" name=\"" + std::string(name) + "\" value=\"" +
                    EscapeHtml(Field(fields, name)) + "\">";
        }
        for (const auto& account : kAccounts) {
            if (account.platform != platform) continue;
            body += "<button type=\"submit\" name=\"account\" value=\"" + EscapeHtml(account.subject) +
                    "\"><b>" + EscapeHtml(account.name) + "</b><br><small>" + EscapeHtml(account.email) +
                    "</small></button>";
        }
        body += "<button type=\"submit\" name=\"cancel\" value=\"1\" class=\"cancel\">Cancel</button></form>";
        return Page(200, title, body);
    }
    // A browser sends only the button that was pressed; if both fields arrive, cancelling wins.
    if (fields.contains("cancel")) return refuse("access_denied", "the user cancelled the sign-in");
    const StandInAccount* account = FindAccount(platform, Field(fields, "account"));
    if (!account) return refuse("access_denied", "no such account");
    // Token compares plat, cid, ruri and cc with the redeeming request and copies sub and nonce
    // into the ID token. The payload is signed but not encrypted, so nothing secret belongs in it.
    JsonWriter code;
    code.StartObject();
    code.Key("plat");
    code.String(platform);
    code.Key("sub");
    code.String(account->subject);
    code.Key("cid");
    code.String(clientId);
    code.Key("ruri");
    code.String(redirectUri);
    code.Key("cc");
    code.String(challenge);
    code.Key("nonce");
    code.String(nonce);
    code.Key("exp");
    // Milliseconds, unlike the "exp" of an ID token, because Token compares it with nowMs
    // directly. The cast comes first so that the product is computed in 64 bits.
    code.Int(nowMs + static_cast<std::int64_t>(settings_.codeSeconds) * 1000);
    code.Key("jti");
    // Tells apart codes whose other fields are all equal, as with two made in the same
    // millisecond; otherwise both would carry the same payload.
    code.String(NewToken().substr(0, 32));
    code.EndObject();
    auto signedCode = SignJwt(*signing_, code.Text(), kCodeType);
    if (!signedCode) {
        Log::Error("identity provider: " + signedCode.error());
        return refuse("server_error", "the code could not be made");
    }
    // The code needs no escaping: a JWT consists of Base64url characters and dots.
    return back("code=" + *signedCode);
}

// The code is spent only after all other checks on it have passed, so a request with a wrong
// verifier or redirect_uri does not use it up.
HttpAnswer IdentityProvider::Token(const HttpRequest& request, const std::string& platform,
                                   const std::string& issuer, std::int64_t nowMs,
                                   const SpendCode& spend) const {
    const auto fields = ParseForm(request.body);
    if (Field(fields, "grant_type") != "authorization_code")
        return OAuthError("unsupported_grant_type", "grant_type must be authorization_code");
    if (Field(fields, "client_id") != settings_.clientId)
        return OAuthError("invalid_client", "unknown client");
    const std::string code = Field(fields, "code");
    const std::string verifier = Field(fields, "code_verifier");
    if (code.empty()) return OAuthError("invalid_request", "code is required");
    if (!PkceText(verifier))
        return OAuthError("invalid_request", "code_verifier is required (43 to 128 characters)");
    // Checked with the signing key, not `verifying_`: codes are made by this provider even when ID
    // tokens are verified with another one's key.
    auto payload = VerifiedJwtPayload(*signing_, code, kCodeType);
    if (!payload) return OAuthError("invalid_grant", "the code is not genuine");
    // A claim that is missing or not a string reads as empty.
    auto text = [&](const char* name) {
        const JsonValue* value = payload->Find(name);
        return value && value->IsString() ? value->AsString() : std::string();
    };
    const JsonValue* expires = payload->Find("exp");
    // Stays 0 when "exp" is missing or not a number, and the code then counts as expired.
    std::int64_t expiresMs = 0;
    if (expires && expires->IsNumber()) {
        const std::string& number = expires->NumberText();
        std::from_chars(number.data(), number.data() + number.size(), expiresMs);
    }
    if (expiresMs < nowMs) return OAuthError("invalid_grant", "the code has expired");
    if (text("plat") != platform || text("cid") != settings_.clientId)
        return OAuthError("invalid_grant", "the code was issued to another client");
    // An exact text comparison, so "/cb" and "/cb/" differ. Leaving the field out fails too, since
    // Authorize never signs an empty redirect URI.
    if (text("ruri") != Field(fields, "redirect_uri"))
        return OAuthError("invalid_grant", "redirect_uri differs from the authorization request's");
    // Ties the code to the application that began the sign-in: the challenge was visible in the
    // browser, but the verifier is first sent here.
    if (S256(verifier) != text("cc")) return OAuthError("invalid_grant", "code_verifier does not match");
    // The callback gets a hash rather than the code, with the type in front to separate it from
    // hashes of other things. The mark is needed only until expiresMs, since the expiry check
    // refuses the code after that. An error means the store gave no answer, false that the code
    // was already spent.
    auto fresh = spend(HashSecret(std::string(kCodeType) + " " + code), expiresMs);
    if (!fresh) {
        Log::Error("identity provider: " + fresh.error());
        return Json(503, R"({"error":"temporarily_unavailable","error_description":"try again"})");
    }
    if (!*fresh) return OAuthError("invalid_grant", "the code was used before");
    // Cuts "/" and the platform off the issuer, 7 characters for "google", because IssueIdToken
    // appends them again.
    auto idToken = IssueIdToken(platform, text("sub"), issuer.substr(0, issuer.size() - platform.size() - 1),
                                nowMs, text("nonce"));
    if (!idToken) {
        Log::Error("identity provider: " + idToken.error());
        return Json(503, R"({"error":"temporarily_unavailable","error_description":"try again"})");
    }
    JsonWriter writer;
    writer.StartObject();
    writer.Key("access_token");
    // Clients expect this field in a token answer; the value is not kept, and no endpoint of this
    // class reads it.
    writer.String(NewToken());
    writer.Key("token_type");
    writer.String("Bearer");
    writer.Key("expires_in");
    writer.Int(settings_.tokenSeconds);
    writer.Key("scope");
    writer.String("openid profile email");
    writer.Key("id_token");
    writer.String(*idToken);
    writer.EndObject();
    return Json(200, writer.Text());
}

}  // namespace ts::server
