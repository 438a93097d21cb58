#pragma once
// Coin addresses: the deposit address of a user on a chain, derived from the server's coin key,
// and the checks a payout address must pass.
//
// A deposit key is HMAC-SHA-256(coin key, "tilestack-deposit:CHAIN:USER:INDEX"), the first INDEX
// from 0 that is a valid secp256k1 secret key and (BTC) gives a 34-character address. Whoever
// holds the coin key can therefore make every deposit key again and spend what arrived; the
// server itself never keeps a deposit key, and the coin key is never logged or stored in the
// database. The addresses are the chains' own forms:
//  - TRX: Base58Check of 0x41 and the last 20 bytes of Keccak-256 of the uncompressed public key
//    (without its 0x04 prefix), a "T..." address of 34 characters;
//  - ETH: "0x" and the same 20 bytes in hex, letters capitalised by EIP-55;
//  - BTC: pay-to-public-key-hash, Base58Check of 0x00 and RIPEMD-160 of SHA-256 of the compressed
//    public key, a "1..." address.
// secp256k1 comes from libsecp256k1; SHA-256, RIPEMD-160 and Keccak-256 (which the system's
// OpenSSL lacks) from Crypto++.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"

namespace ts::server {

using SecretKey = std::array<std::uint8_t, 32>;

std::string Base58CheckEncode(std::span<const std::uint8_t> payload);
// The payload of a Base58Check text, or nullopt when it is not one (bad digit, bad checksum).
std::optional<std::vector<std::uint8_t>> Base58CheckDecode(std::string_view text);
// "0x" and the 20 bytes in hex, EIP-55 checksummed.
std::string Eip55Address(std::span<const std::uint8_t, 20> bytes);

// The address of a secret key on a chain ("TRX", "ETH", "BTC").
Result<std::string> AddressOfKey(std::string_view chain, const SecretKey& key);

struct DepositKey {
    SecretKey key;
    int index = 0;  // the derivation index that gave a usable key
    std::string address;
};
// The deposit key and address of `userId` on `chain` under `coinKey` (32 bytes or more).
Result<DepositKey> DeriveDepositKey(std::string_view coinKey, std::int64_t userId, std::string_view chain);

// Whether coins may be sent to `address` on `chain`: the client's form check (core/AppUtil),
// and for TRX and BTC a valid Base58Check of the chain's version byte and length, for ETH a valid
// EIP-55 checksum when the address mixes upper and lower case.
bool IsPayableAddress(std::string_view chain, std::string_view address);

}  // namespace ts::server
