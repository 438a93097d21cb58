/*
 * Checks ES256-signed JSON Web Tokens against one P-256 key, and signs them when the private half
 * is present. A PEM text becomes an EcKey holding the OpenSSL key, its Base64url coordinates and a
 * key id derived from them; signing puts that id in the header, and verification compares it. A
 * token goes through size, shape and header checks, then the signature check, and its payload is
 * parsed after that. The identity token check builds on this and tests issuer, audience and times
 * before it hands out claims. Failures travel as Result errors with a short text.
 */
#include "server/IdTokens.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>

#include <array>
#include <charconv>

#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "engine/Encoding.h"

namespace ts::server {
namespace {

// Bounds both the token as received and the decoded JSON of each part.
constexpr std::size_t kMaxTokenBytes = 8 * 1024;
// The width of a P-256 coordinate and also of r and s, so a raw signature is 2 * 32 = 64 bytes.
constexpr std::size_t kCoordinateBytes = 32;

// Carries the OpenSSL free function in the type, so the unique_ptr aliases need no deleter
// argument where they are built.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using Bignum = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;
using Signature = std::unique_ptr<ECDSA_SIG, Deleter<ECDSA_SIG, ECDSA_SIG_free>>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX, EVP_MD_CTX_free>>;

const unsigned char* Bytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// Gives one public coordinate as Base64url of exactly 32 bytes. Leading zeros are kept by the
// padding, so the text is always 43 characters; a shortened one would change the key id computed
// from it.
Result<std::string> Coordinate(EVP_PKEY* key, const char* name) {
    // Must start as null: OpenSSL then allocates the number, and the caller owns it.
    BIGNUM* raw = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &raw) != 1) return Fail("key without a public point");
    Bignum value(raw);
    std::string out(kCoordinateBytes, '\0');
    if (BN_bn2binpad(value.get(), reinterpret_cast<unsigned char*>(out.data()), kCoordinateBytes) < 0)
        return Fail("key coordinate too large");
    return Base64UrlEncode(out);
}

// Returns the 32 raw digest bytes, not hex text.
std::string Sha256(std::string_view text) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(Bytes(text), text.size(), digest.data());
    return {reinterpret_cast<const char*>(digest.data()), digest.size()};
}

// The JSON object in a token part, or a failure.
Result<JsonValue> Part(std::string_view encoded) {
    auto decoded = Base64UrlDecode(encoded);
    if (!decoded) return Fail("identity token malformed");
    JsonParseOptions options;
    options.maxBytes = kMaxTokenBytes;
    options.maxDepth = 4;
    auto json = ParseJson(*decoded, options);
    if (!json || !json->IsObject()) return Fail("identity token malformed");
    return std::move(*json);
}

// A member that is absent and one of another type both read as "", so callers treat the empty
// string as missing.
std::string StringMember(const JsonValue& object, std::string_view name) {
    const JsonValue* value = object.Find(name);
    return value && value->IsString() ? value->AsString() : std::string();
}

// A whole-number member ("exp", "iat"): absent is nullopt, anything but an integer a failure.
Result<std::optional<std::int64_t>> TimeMember(const JsonValue& object, std::string_view name) {
    const JsonValue* value = object.Find(name);
    if (!value) return std::optional<std::int64_t>{};
    if (!value->IsNumber()) return Fail("identity token malformed");
    const std::string& text = value->NumberText();
    std::int64_t number = 0;
    // from_chars stops at the first character that is no digit, so the end check refuses
    // "1700000000.5" and "1e9"; a value beyond 64 bits is reported in ec.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc() || end != text.data() + text.size()) return Fail("identity token malformed");
    return std::optional<std::int64_t>{number};
}

}  // namespace

// Base64 with '-' and '_' for '+' and '/', and without the '=' padding, as JWT parts require.
std::string Base64UrlEncode(std::string_view bytes) {
    std::string text = Base64Encode(bytes);
    while (!text.empty() && text.back() == '=') text.pop_back();
    for (char& c : text) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    return text;
}

Result<std::string> Base64UrlDecode(std::string_view text) {
    // Four characters carry three bytes, so two or three may be left over at the end, but a single
    // one holds 6 bits, less than a byte.
    if (text.size() % 4 == 1) return Fail("not Base64url");
    std::string standard;
    standard.reserve(text.size() + 3);
    // Accepts the URL alphabet alone: '+', '/' and '=' are refused, so padded or standard Base64
    // fails here. The padding is then restored for the standard decoder: 6 characters get two '='.
    for (const char c : text) {
        if (c == '-')
            standard.push_back('+');
        else if (c == '_')
            standard.push_back('/');
        else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            standard.push_back(c);
        else
            return Fail("not Base64url");
    }
    while (standard.size() % 4 != 0) standard.push_back('=');
    auto bytes = Base64Decode(standard);
    if (!bytes) return Fail("not Base64url");
    return BytesToString(*bytes);
}

// Accepts a private or a public key in PEM form; the label decides which reader runs, and whether
// Sign will work later.
Result<EcKey> EcKey::FromPem(std::string_view pem) {
    EcKey key;
    const bool isPrivate = pem.find("PRIVATE KEY-----") != std::string_view::npos;
    // The BIO reads the caller's bytes in place, so pem must stay alive until parsing is done.
    Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) return Fail("out of memory");
    EVP_PKEY* raw = isPrivate ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                              : PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr);
    if (!raw) return Fail("not a PEM key");
    // Ownership passes to the key before the checks below, so an early return frees it; raw
    // remains usable meanwhile.
    key.key_.reset(raw, EVP_PKEY_free);
    std::array<char, 64> group{};
    std::size_t groupLength = 0;
    // OpenSSL reports the curve P-256 under the name prime256v1. Other curves are refused because
    // the coordinate width and ES256 are fixed throughout.
    if (EVP_PKEY_get_base_id(raw) != EVP_PKEY_EC ||
        EVP_PKEY_get_utf8_string_param(raw, OSSL_PKEY_PARAM_GROUP_NAME, group.data(), group.size(),
                                       &groupLength) != 1 ||
        std::string_view(group.data(), groupLength) != "prime256v1") {
        return Fail(
            "not a P-256 key (make one with: openssl genpkey -algorithm EC -pkeyopt "
            "ec_paramgen_curve:P-256)");
    }
    key.hasPrivate_ = isPrivate;
    auto x = Coordinate(raw, OSSL_PKEY_PARAM_EC_PUB_X);
    auto y = Coordinate(raw, OSSL_PKEY_PARAM_EC_PUB_Y);
    if (!x || !y) return Fail(!x ? x.error() : y.error());
    key.x_ = std::move(*x);
    key.y_ = std::move(*y);
    // The JWK thumbprint: a SHA-256 over the required members in alphabetical order without
    // spaces. Only public values go in, so the private PEM and its public PEM give the same id.
    // Any change to this text, even a space, changes the ids of all keys.
    key.keyId_ = Base64UrlEncode(
        Sha256(R"({"crv":"P-256","kty":"EC","x":")" + key.x_ + R"(","y":")" + key.y_ + "\"}"));
    return key;
}

// Writes the new key to PEM and reads it back through FromPem, so the coordinates, key id and
// private flag are set in one place.
Result<EcKey> EcKey::Generate() {
    EVP_PKEY* raw = EVP_EC_gen("P-256");
    if (!raw) return Fail("cannot make a key");
    std::shared_ptr<EVP_PKEY> owner(raw, EVP_PKEY_free);
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), raw, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return Fail("cannot write a key");
    char* data = nullptr;
    // data points into the BIO's own buffer, so the BIO must outlive the FromPem call.
    const long size = BIO_get_mem_data(bio.get(), &data);
    return FromPem(std::string_view(data, static_cast<std::size_t>(size)));
}

// Returns an empty string on failure, as there is no Result to carry an error.
std::string EcKey::PublicPem() const {
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), key_.get()) != 1) return {};
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return {data, static_cast<std::size_t>(size)};
}

// Writes the public members alone, so the private value does not appear even when this key holds
// one.
std::string EcKey::Jwk() const {
    JsonWriter writer;
    writer.StartObject();
    writer.Key("kty");
    writer.String("EC");
    writer.Key("crv");
    writer.String("P-256");
    writer.Key("x");
    writer.String(x_);
    writer.Key("y");
    writer.String(y_);
    writer.Key("use");
    writer.String("sig");
    writer.Key("alg");
    writer.String("ES256");
    writer.Key("kid");
    writer.String(keyId_);
    writer.EndObject();
    return writer.Text();
}

// Signs with ECDSA over SHA-256 and returns r and s as 64 raw bytes, the form JWT uses, where
// OpenSSL produces a DER structure.
Result<std::string> EcKey::Sign(std::string_view data) const {
    if (!hasPrivate_) return Fail("no private key to sign with");
    DigestContext context(EVP_MD_CTX_new());
    std::size_t length = 0;
    // The call with a null output only asks for the largest possible DER size; the second call
    // below sets length to the size really written, which may be smaller.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key_.get()) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &length, Bytes(data), data.size()) != 1) {
        return Fail("cannot sign");
    }
    std::string der(length, '\0');
    auto* out = reinterpret_cast<unsigned char*>(der.data());
    if (EVP_DigestSign(context.get(), out, &length, Bytes(data), data.size()) != 1)
        return Fail("cannot sign");
    // d2i moves the pointer it is given past the parsed bytes, hence a separate one.
    const unsigned char* read = out;
    Signature signature(d2i_ECDSA_SIG(nullptr, &read, static_cast<long>(length)));
    if (!signature) return Fail("cannot sign");
    std::string raw(2 * kCoordinateBytes, '\0');
    auto* rawBytes = reinterpret_cast<unsigned char*>(raw.data());
    // Pads each number on the left to 32 bytes. DER drops leading zeros, so an r of 31 bytes would
    // otherwise shift s out of its half.
    if (BN_bn2binpad(ECDSA_SIG_get0_r(signature.get()), rawBytes, kCoordinateBytes) < 0 ||
        BN_bn2binpad(ECDSA_SIG_get0_s(signature.get()), rawBytes + kCoordinateBytes, kCoordinateBytes) < 0) {
        return Fail("cannot sign");
    }
    return raw;
}

// The reverse of Sign: splits the 64 bytes into r and s and rebuilds the DER that OpenSSL
// verifies. Any other length is false at once, which also keeps the two reads in bounds.
bool EcKey::Verify(std::string_view data, std::string_view signature) const {
    if (signature.size() != 2 * kCoordinateBytes) return false;
    Signature parsed(ECDSA_SIG_new());
    BIGNUM* r = BN_bin2bn(Bytes(signature), kCoordinateBytes, nullptr);
    BIGNUM* s = BN_bin2bn(Bytes(signature) + kCoordinateBytes, kCoordinateBytes, nullptr);
    // A successful set0 hands r and s to the signature object. On failure they are still owned
    // here and are freed by hand; BN_free accepts null.
    if (!parsed || !r || !s || ECDSA_SIG_set0(parsed.get(), r, s) != 1) {
        BN_free(r);
        BN_free(s);
        return false;
    }
    // Null makes i2d allocate the buffer, which must be released with OPENSSL_free.
    unsigned char* der = nullptr;
    const int derLength = i2d_ECDSA_SIG(parsed.get(), &der);
    if (derLength <= 0) return false;
    std::unique_ptr<unsigned char, void (*)(unsigned char*)> derOwner(
        der, [](unsigned char* p) { OPENSSL_free(p); });
    DigestContext context(EVP_MD_CTX_new());
    // Compared with 1 because OpenSSL may report errors as negative values, which would count as
    // true.
    return context && EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key_.get()) == 1 &&
           EVP_DigestVerify(context.get(), der, static_cast<std::size_t>(derLength), Bytes(data),
                            data.size()) == 1;
}

// The payload is encoded as given, without being parsed, so the caller must pass valid JSON.
Result<std::string> SignJwt(const EcKey& key, std::string_view payloadJson, std::string_view typ) {
    JsonWriter header;
    header.StartObject();
    header.Key("alg");
    header.String("ES256");
    header.Key("typ");
    header.String(typ);
    header.Key("kid");
    header.String(key.KeyId());
    header.EndObject();
    // The signature covers this encoded text, not the JSON, so the same string must go into the
    // token unchanged.
    const std::string signingInput = Base64UrlEncode(header.Text()) + "." + Base64UrlEncode(payloadJson);
    auto signature = key.Sign(signingInput);
    if (!signature) return Fail(signature.error());
    return signingInput + "." + Base64UrlEncode(*signature);
}

Result<JsonValue> VerifiedJwtPayload(const EcKey& key, std::string_view token, std::string_view typ) {
    if (token.size() > kMaxTokenBytes) return Fail("identity token too long");
    // Exactly two dots are required. In "a.b.c" they are at 1 and 3, and the search from 2 finds
    // 3, the last one; "a.b" has first equal to last, and "a.b.c.d" finds 3 where the last is 5.
    const auto first = token.find('.');
    const auto last = token.rfind('.');
    if (first == std::string_view::npos || first == last || token.find('.', first + 1) != last)
        return Fail("identity token malformed");
    auto header = Part(token.substr(0, first));
    if (!header) return Fail(header.error());
    // The algorithm is fixed here rather than taken from the token, so "none" or "HS256" is
    // refused before any signature work.
    if (StringMember(*header, "alg") != "ES256") return Fail("identity token algorithm not accepted");
    // "crit" lists extensions a receiver must understand; none are supported, so its mere presence
    // refuses the token.
    if (header->Find("crit")) return Fail("identity token names extensions this server does not know");
    // An empty typ argument skips this test.
    if (!typ.empty() && StringMember(*header, "typ") != typ) return Fail("identity token of another kind");
    // A token without a key id passes on to the signature check, which decides.
    if (const std::string kid = StringMember(*header, "kid"); !kid.empty() && kid != key.KeyId())
        return Fail("identity token signed by an unknown key");
    auto signature = Base64UrlDecode(token.substr(last + 1));
    // Verified over the received characters up to the last dot; encoding the parsed header again
    // could give different bytes.
    if (!signature || !key.Verify(token.substr(0, last), *signature))
        return Fail("identity token signature not genuine");
    // For "aa.bbb.cc" the dots are at 2 and 6, which gives 3 characters from position 3.
    return Part(token.substr(first + 1, last - first - 1));
}

// Accepts a token when signature, issuer, audience, times and subject all hold. The nonce is
// returned but not compared, so that is left to the caller.
Result<IdTokenClaims> VerifyIdToken(const EcKey& key, std::string_view token, const IdTokenCheck& check) {
    auto payload = VerifiedJwtPayload(key, token);
    if (!payload) return Fail(payload.error());
    if (StringMember(*payload, "iss") != check.issuer) return Fail("identity token of another issuer");
    // "aud" may be one string or an array; when absent or of another type, forUs stays false.
    const JsonValue* audience = payload->Find("aud");
    bool forUs = false;
    if (audience && audience->IsString()) forUs = audience->AsString() == check.audience;
    if (audience && audience->IsArray()) {
        for (const JsonValue& entry : audience->AsArray())
            forUs = forUs || (entry.IsString() && entry.AsString() == check.audience);
        // A token for several parties names the one it was handed to.
        if (const std::string party = StringMember(*payload, "azp");
            !party.empty() && party != check.audience)
            forUs = false;
    }
    if (!forUs) return Fail("identity token for another audience");
    auto expires = TimeMember(*payload, "exp");
    auto issued = TimeMember(*payload, "iat");
    auto notBefore = TimeMember(*payload, "nbf");
    // A failed Result here means a time of the wrong form; an absent one is a successful nullopt,
    // and only "exp" is mandatory.
    if (!expires || !issued || !notBefore) return Fail("identity token malformed");
    if (!*expires) return Fail("identity token without an expiry");
    // The leeway allows for clocks that differ: with an expiry of 1000 and a leeway of 60, the
    // token passes at 1060 and fails at 1061.
    if (**expires + check.leewaySeconds < check.nowSeconds) return Fail("identity token expired");
    // The same leeway in the other direction: an "iat" or "nbf" of 1000 with 60 is accepted from
    // 940 on.
    if ((*issued && **issued - check.leewaySeconds > check.nowSeconds) ||
        (*notBefore && **notBefore - check.leewaySeconds > check.nowSeconds)) {
        return Fail("identity token not valid yet");
    }
    IdTokenClaims claims;
    claims.subject = StringMember(*payload, "sub");
    if (claims.subject.empty() || claims.subject.size() > 255)
        return Fail("identity token without a subject");
    // These three are optional and come back empty when the token lacks them.
    claims.name = StringMember(*payload, "name");
    claims.email = StringMember(*payload, "email");
    claims.nonce = StringMember(*payload, "nonce");
    claims.expires = **expires;
    return claims;
}

}  // namespace ts::server
