/*
 * Builds the signed header value of a request and takes one apart again. Building goes from
 * SignedText through Sign to Authorization, which wraps the result in Base64. Verify walks back:
 * it decodes, splits at the signature, reads the pairs, joins them again to prove their form, and
 * signs them to compare. Both directions share DictionaryExtensions::ToASCII and Sign, so a change
 * to either alters what is sent and what is accepted. TimestampSequence keeps the only state, the
 * last millisecond handed out.
 */
#include "net/RequestSignature.h"

#include <openssl/crypto.h>

#include <charconv>
#include <map>

#include "engine/Encoding.h"
#include "net/DictionaryExtensions.h"
#include "net/EncryptionUtils.h"

namespace ts {
namespace {

// Only a to f are raised, enough for the letters of a hex digest.
std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// Splits "a=1&b=2" into pairs (a value may itself hold "="). A repeated key is refused.
Status ReadPairs(std::string_view text, std::map<std::string, std::string>& pairs) {
    // Empty text yields no pairs and succeeds. An empty pair in the middle, as in "a=1&&b=2",
    // fails for want of "=".
    while (!text.empty()) {
        const std::size_t amp = text.find('&');
        const std::string_view pair = text.substr(0, amp);
        const std::size_t eq = pair.find('=');
        if (eq == std::string_view::npos) return Fail("Authorization holds a pair without \"=\"");
        if (!pairs.emplace(std::string(pair.substr(0, eq)), std::string(pair.substr(eq + 1))).second)
            return Fail("Authorization repeats a key");
        // Without the npos case, amp + 1 would wrap to 0 and the last pair would be read again.
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
    }
    return {};
}

}  // namespace

std::string RequestSignature::SignedText(std::string_view token, std::string_view version,
                                         std::int64_t timestampMs) {
    // The map sorts by key, so the joined order is client, device, key, method, timestamp,
    // version, whatever order the entries are written in here.
    const std::map<std::string_view, std::string> pairs = {
        {"key", std::string(token)},
        {"version", std::string(version)},
        {"timestamp", std::to_string(timestampMs)},
        {"client", std::string(kClient)},
        {"method", std::string(kMethod)},
        {"device", std::string(kDevice)},
    };
    return DictionaryExtensions::ToASCII(pairs, "&");
}

std::string RequestSignature::Sign(std::string_view joined, std::string_view secret) {
    std::string text;
    text.reserve(secret.size() * 2 + joined.size() + 2);
    // With the secret "s" and the joined text "a=1" the digest is taken over "s&a=1&s".
    text.append(secret).append("&").append(joined).append("&").append(secret);
    return Upper(EncryptionUtils::StringToMD5Hash(text));
}

std::string RequestSignature::Authorization(std::string_view token, std::string_view version,
                                            std::int64_t timestampMs, std::string_view imei,
                                            std::string_view secret) {
    // The text that is signed is also the text that is sent; Verify signs the received bytes, so
    // the two must not differ.
    const std::string joined = SignedText(token, version, timestampMs);
    std::string plain = joined;
    plain.append("&sign=").append(Sign(joined, secret)).append("&imei=").append(imei).append("&channel=1");
    return Base64Encode(plain);
}

Result<SignedRequest> RequestSignature::Verify(std::string_view headerValue, std::string_view secret) {
    Result<Bytes> decoded = Base64Decode(headerValue);
    if (!decoded) return Fail("Authorization is " + decoded.error());
    const std::string plain = BytesToString(*decoded);

    // The signed part ends where "&sign=" begins; the pairs after it are not signed.
    const std::size_t signAt = plain.rfind("&sign=");
    if (signAt == std::string::npos) return Fail("Authorization carries no signature");
    const std::string_view joined = std::string_view(plain).substr(0, signAt);

    std::map<std::string, std::string> signedPairs;
    std::map<std::string, std::string> trailer;
    if (Status read = ReadPairs(joined, signedPairs); !read) return Fail(read.error());
    if (Status read = ReadPairs(std::string_view(plain).substr(signAt + 1), trailer); !read)
        return Fail(read.error());

    // Only the six known pairs, in the joined order, may be signed.
    for (const auto& [key, value] : signedPairs) {
        if (key != "key" && key != "version" && key != "timestamp" && key != "client" && key != "method" &&
            key != "device")
            return Fail("Authorization signs an unknown pair \"" + key + "\"");
    }
    // The map forgets the order the pairs came in, so joining them again gives the one accepted
    // form. "version=1&client=android" comes back with client first and is refused.
    if (DictionaryExtensions::ToASCII(signedPairs, "&") != joined)
        return Fail("Authorization pairs are not in order");

    const std::string expected = Sign(joined, secret);
    const std::string& given = trailer["sign"];
    // The lengths are compared first because CRYPTO_memcmp reads expected.size() bytes from both
    // sides.
    if (given.size() != expected.size() || CRYPTO_memcmp(given.data(), expected.data(), expected.size()) != 0)
        return Fail("Authorization signature does not match");

    // A pair that was left out, such as the key of a logged-out player, reads as an empty string
    // here.
    SignedRequest request;
    request.key = signedPairs["key"];
    request.version = signedPairs["version"];
    request.client = signedPairs["client"];
    request.device = signedPairs["device"];
    request.method = signedPairs["method"];
    request.imei = trailer["imei"];
    request.channel = trailer["channel"];
    const std::string& stamp = signedPairs["timestamp"];
    // from_chars stops at the first character that is not part of the number, so "12a" is caught
    // by the end check and an overflow by ec.
    const auto [end, ec] = std::from_chars(stamp.data(), stamp.data() + stamp.size(), request.timestamp);
    if (stamp.empty() || ec != std::errc() || end != stamp.data() + stamp.size())
        return Fail("Authorization timestamp is not a number");
    return request;
}

std::int64_t TimestampSequence::Next(std::int64_t nowMs) {
    std::int64_t last = last_.load(std::memory_order_relaxed);
    for (;;) {
        // With 1000 handed out last, a clock at 1000 gives 1001, and one set back to 990 then
        // gives 1002.
        const std::int64_t next = nowMs > last ? nowMs : last + 1;
        // A failed exchange loads the current value into last, so the next round computes from
        // what another thread stored. Relaxed order is enough, since no other data is published
        // through last_.
        if (last_.compare_exchange_weak(last, next, std::memory_order_relaxed)) return next;
    }
}

}  // namespace ts
