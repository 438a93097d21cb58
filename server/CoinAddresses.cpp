/*
 * Turns secp256k1 secret keys into chain address texts, derives such keys from one master key, and
 * judges payout addresses. Derivation flows from DeriveDepositKey through AddressOfKey to the
 * public key, its hashes and one of the two text encoders. The payout check runs the other way: it
 * decodes the text and looks at its version byte, or spells the address again and compares. A bad
 * key, chain or text comes back as a failed Result, nullopt or false.
 */
#include "server/CoinAddresses.h"

#include <crypto++/hmac.h>
#include <crypto++/keccak.h>
#include <crypto++/ripemd.h>
#include <crypto++/sha.h>
#include <secp256k1.h>

#include <algorithm>
#include <cctype>

#include "core/AppUtil.h"

namespace ts::server {
namespace {

constexpr std::string_view kBase58 = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
constexpr std::uint8_t kTronVersion = 0x41;
constexpr std::uint8_t kBitcoinP2pkh = 0x00;
constexpr std::uint8_t kBitcoinP2sh = 0x05;

template <typename Hash>
std::vector<std::uint8_t> Digest(std::span<const std::uint8_t> data) {
    Hash hash;
    std::vector<std::uint8_t> out(Hash::DIGESTSIZE);
    hash.CalculateDigest(out.data(), data.data(), data.size());
    return out;
}

std::vector<std::uint8_t> DoubleSha256(std::span<const std::uint8_t> data) {
    const auto once = Digest<CryptoPP::SHA256>(data);
    return Digest<CryptoPP::SHA256>(once);
}

// The process's one secp256k1 context: made once, then only read, which the library allows from
// many threads at once.
const secp256k1_context* Context() {
    // Initialising a local static is thread-safe, so racing first calls still make one context; it
    // is never destroyed and stays usable until the process ends.
    static secp256k1_context* const context = [] {
        secp256k1_context* made = secp256k1_context_create(SECP256K1_CONTEXT_NONE);
        return made;
    }();
    return context;
}

// Fails when the key is zero or not below the curve's order. Compressed is a parity prefix and X,
// 33 bytes; uncompressed is a prefix, X and Y, 65 bytes.
Result<std::vector<std::uint8_t>> PublicKey(const SecretKey& key, bool compressed) {
    secp256k1_pubkey pub;
    if (!secp256k1_ec_pubkey_create(Context(), &pub, key.data())) return Fail("not a secp256k1 secret key");
    std::vector<std::uint8_t> out(compressed ? 33 : 65);
    std::size_t size = out.size();
    secp256k1_ec_pubkey_serialize(Context(), out.data(), &size, &pub,
                                  compressed ? SECP256K1_EC_COMPRESSED : SECP256K1_EC_UNCOMPRESSED);
    out.resize(size);
    return out;
}

// The 20 bytes TRX and ETH addresses share: the end of Keccak-256 of the public key's X and Y.
Result<std::array<std::uint8_t, 20>> KeccakAccount(const SecretKey& key) {
    auto pub = PublicKey(key, false);
    if (!pub) return Fail(pub.error());
    // Dropping the first byte leaves the 64 bytes of X and Y; hashing the prefix too would give
    // another address.
    const auto hash = Digest<CryptoPP::Keccak_256>(std::span(*pub).subspan(1));
    std::array<std::uint8_t, 20> account{};
    std::copy(hash.end() - 20, hash.end(), account.begin());
    return account;
}

bool IsHex(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

std::string Base58CheckEncode(std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> bytes(payload.begin(), payload.end());
    const auto check = DoubleSha256(payload);
    bytes.insert(bytes.end(), check.begin(), check.begin() + 4);
    // Repeated division of the big-endian number by 58.
    std::string digits;
    std::vector<std::uint8_t> number(bytes);
    std::size_t start = 0;
    while (start < number.size() && number[start] == 0) ++start;
    // Leading zero bytes add nothing to the number's value, so they are counted here and written
    // back as one '1' each; otherwise decoding would lose them.
    const std::size_t zeros = start;
    while (start < number.size()) {
        int remainder = 0;
        // One pass divides the number by 58 in place and yields the lowest digit left. Bytes 1, 0
        // (256) leave quotient 4 and remainder 24, 'R'; the next pass leaves 0 and remainder 4,
        // '5', so the text is "5R".
        for (std::size_t i = start; i < number.size(); ++i) {
            const int value = remainder * 256 + number[i];
            number[i] = static_cast<std::uint8_t>(value / 58);
            remainder = value % 58;
        }
        digits.push_back(kBase58[static_cast<std::size_t>(remainder)]);
        while (start < number.size() && number[start] == 0) ++start;
    }
    digits.append(zeros, '1');
    std::reverse(digits.begin(), digits.end());
    return digits;
}

std::optional<std::vector<std::uint8_t>> Base58CheckDecode(std::string_view text) {
    if (text.empty() || text.size() > 128) return std::nullopt;
    std::vector<std::uint8_t> number;  // big-endian
    std::size_t zeros = 0;
    while (zeros < text.size() && text[zeros] == '1') ++zeros;
    for (const char c : text) {
        const auto digit = kBase58.find(c);
        if (digit == std::string_view::npos) return std::nullopt;
        int carry = static_cast<int>(digit);
        // Multiplies the number by 58 and adds the digit, lowest byte first. For "5R" the 4
        // becomes 4 * 58 + 24 = 256: the byte turns 0 and the carry 1 goes in front.
        for (auto it = number.rbegin(); it != number.rend(); ++it) {
            const int value = *it * 58 + carry;
            *it = static_cast<std::uint8_t>(value & 0xff);
            carry = value >> 8;
        }
        while (carry > 0) {
            number.insert(number.begin(), static_cast<std::uint8_t>(carry & 0xff));
            carry >>= 8;
        }
    }
    // Leading '1's are digit 0 and never grow the number, so their zero bytes are put back here.
    std::vector<std::uint8_t> bytes(zeros, 0);
    bytes.insert(bytes.end(), number.begin(), number.end());
    if (bytes.size() < 5) return std::nullopt;
    const std::span<const std::uint8_t> payload(bytes.data(), bytes.size() - 4);
    const auto check = DoubleSha256(payload);
    if (!std::equal(check.begin(), check.begin() + 4, bytes.end() - 4)) return std::nullopt;
    return std::vector<std::uint8_t>(payload.begin(), payload.end());
}

std::string Eip55Address(std::span<const std::uint8_t, 20> bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string lower;
    for (const std::uint8_t b : bytes) {
        lower.push_back(kHex[b >> 4]);
        lower.push_back(kHex[b & 15]);
    }
    // The hash is taken over the lower-case hex text without "0x", not over the 20 raw bytes.
    const auto hash = Digest<CryptoPP::Keccak_256>(
        std::span(reinterpret_cast<const std::uint8_t*>(lower.data()), lower.size()));
    std::string out = "0x";
    for (std::size_t i = 0; i < lower.size(); ++i) {
        // Character i goes with hex digit i of the hash: i = 5 reads the low half of hash[2]. A
        // value of 8 or more makes a letter upper case; digits stay the same.
        const int nibble = (i % 2 == 0) ? hash[i / 2] >> 4 : hash[i / 2] & 15;
        out.push_back(nibble >= 8 ? static_cast<char>(std::toupper(static_cast<unsigned char>(lower[i])))
                                  : lower[i]);
    }
    return out;
}

Result<std::string> AddressOfKey(std::string_view chain, const SecretKey& key) {
    if (chain == "TRX" || chain == "ETH") {
        auto account = KeccakAccount(key);
        if (!account) return Fail(account.error());
        if (chain == "ETH") return Eip55Address(*account);
        std::vector<std::uint8_t> payload{kTronVersion};
        payload.insert(payload.end(), account->begin(), account->end());
        return Base58CheckEncode(payload);
    }
    if (chain == "BTC") {
        auto pub = PublicKey(key, true);
        if (!pub) return Fail(pub.error());
        const auto hash = Digest<CryptoPP::RIPEMD160>(Digest<CryptoPP::SHA256>(*pub));
        std::vector<std::uint8_t> payload{kBitcoinP2pkh};
        payload.insert(payload.end(), hash.begin(), hash.end());
        return Base58CheckEncode(payload);
    }
    return Fail("no address form for chain " + std::string(chain));
}

Result<DepositKey> DeriveDepositKey(std::string_view coinKey, std::int64_t userId, std::string_view chain) {
    if (coinKey.size() < 32) return Fail("the coin key has fewer than 32 bytes");
    // A candidate fails about once in 2^128 (not a key) or once in twenty (a short BTC address).
    for (int index = 0; index < 1000; ++index) {
        // The same coin key and label give the same key each time, so changing this text would
        // move every user to new deposit addresses.
        const std::string label = "tilestack-deposit:" + std::string(chain) + ":" + std::to_string(userId) +
                                  ":" + std::to_string(index);
        CryptoPP::HMAC<CryptoPP::SHA256> mac(reinterpret_cast<const CryptoPP::byte*>(coinKey.data()),
                                             coinKey.size());
        DepositKey out;
        mac.CalculateDigest(out.key.data(), reinterpret_cast<const CryptoPP::byte*>(label.data()),
                            label.size());
        if (!secp256k1_ec_seckey_verify(Context(), out.key.data())) continue;
        auto address = AddressOfKey(chain, out.key);
        // The key has passed the test above, so this is an unknown chain, which no later index
        // would cure.
        if (!address) return Fail(address.error());
        if (chain != "ETH" && address->size() != 34) continue;
        out.index = index;
        out.address = std::move(*address);
        return out;
    }
    return Fail("no deposit key found for chain " + std::string(chain));
}

bool IsPayableAddress(std::string_view chain, std::string_view address) {
    if (!AppUtil::IsTrueWalletAddress(chain, address)) return false;
    std::string upper(chain);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    if (upper == "ETH") {
        const std::string_view hex = address.substr(2);
        if (!IsHex(hex)) return false;
        const bool anyLower =
            std::any_of(hex.begin(), hex.end(), [](char c) { return c >= 'a' && c <= 'f'; });
        const bool anyUpper =
            std::any_of(hex.begin(), hex.end(), [](char c) { return c >= 'A' && c <= 'F'; });
        if (!anyLower || !anyUpper) return true;  // all one case: no checksum to test
        std::array<std::uint8_t, 20> bytes{};
        for (std::size_t i = 0; i < 20; ++i) {
            // IsHex has passed, so stoi sees only hex digits; "fF" gives 255.
            bytes[i] = static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i * 2, 2)), nullptr, 16));
        }
        // The rebuilt text starts with a lower-case "0x" and has to match in full, letter case
        // included.
        return Eip55Address(bytes) == address;
    }
    // TRX's form check reads only the first 34 characters; a payout needs exactly the address.
    if (address.size() != 34) return false;
    const auto payload = Base58CheckDecode(address);
    if (!payload || payload->size() != 21) return false;
    if (upper == "TRX") return (*payload)[0] == kTronVersion;
    // Any chain other than ETH and TRX that passed the form check is held to Bitcoin's two version
    // bytes.
    return (*payload)[0] == kBitcoinP2pkh || (*payload)[0] == kBitcoinP2sh;
}

}  // namespace ts::server
