// Coin addresses: known answers of the three address forms, the deposit derivation from a fixed
// coin key, and the payout check against addresses the form check lets through.

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "core/AppUtil.h"
#include "server/CoinAddresses.h"

namespace ts::server {
namespace {

SecretKey KeyOf(std::uint8_t last) {
    SecretKey key{};
    key[31] = last;
    return key;
}

// The secret key 1 (the curve's generator as public key) has well-known addresses.
TEST(CoinAddresses, KnownAnswersOfTheSecretKeyOne) {
    EXPECT_EQ(*AddressOfKey("ETH", KeyOf(1)), "0x7E5F4552091A69125d5DfCb7b8C2659029395Bdf");
    EXPECT_EQ(*AddressOfKey("BTC", KeyOf(1)), "1BgGZ9tcN4rm9KBzDn7KprQz87SZ26SAMH");
    const std::string trx = *AddressOfKey("TRX", KeyOf(1));
    EXPECT_EQ(trx, "TMVQGm1qAQYVdetCeGRRkTWYYrLXuHK2HC");
    // TRX carries the same 20 bytes as ETH behind its version byte 0x41.
    const auto payload = Base58CheckDecode(trx);
    ASSERT_TRUE(payload);
    ASSERT_EQ(payload->size(), 21u);
    EXPECT_EQ((*payload)[0], 0x41);
    EXPECT_EQ((*payload)[1], 0x7e);
    EXPECT_EQ((*payload)[20], 0xdf);
    SecretKey zero{};
    EXPECT_FALSE(AddressOfKey("ETH", zero).ok()) << "0 is no secret key";
    EXPECT_FALSE(AddressOfKey("SOL", KeyOf(1)).ok());
}

// The checksummed forms of the EIP-55 examples.
TEST(CoinAddresses, Eip55Checksums) {
    for (const char* expected :
         {"0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed", "0xfB6916095ca1df60bB79Ce92cE3Ea74c37c5d359",
          "0xdbF03B407c01E7cD3CBea99509d93f8DDDC8C6FB", "0xD1220A0cf47c7B9Be7A2E6BA89F429762e7b9aDb"}) {
        std::array<std::uint8_t, 20> bytes{};
        const std::string hex = std::string(expected).substr(2);
        for (std::size_t i = 0; i < 20; ++i)
            bytes[i] = static_cast<std::uint8_t>(std::stoi(hex.substr(i * 2, 2), nullptr, 16));
        EXPECT_EQ(Eip55Address(bytes), expected);
    }
}

// A fixed coin key gives fixed addresses, different per user and chain, each in its chain's form.
TEST(CoinAddresses, DepositAddressesFollowFromTheCoinKey) {
    const std::string key = "tilestack-test-coin-key-32-bytes";
    struct Case {
        std::int64_t user;
        const char* chain;
        const char* address;
    };
    const Case cases[] = {
        {2, "TRX", "TRZ9nCQvcJVhyfveD34q7gGBV9K541uETG"},
        {2, "ETH", "0x64a85035C6d22Ea82E35F74f5B582356A429d963"},
        {2, "BTC", "1JpxKjhXYtfc4LCRSm81vP5sMZeAvExuGR"},
        {3, "TRX", "TXwmRTGhTaC4kftLaXkZykVUw7R9LX4uSW"},
    };
    std::set<std::string> seen;
    for (const Case& c : cases) {
        auto derived = DeriveDepositKey(key, c.user, c.chain);
        ASSERT_TRUE(derived.ok()) << derived.error();
        EXPECT_EQ(derived->address, c.address) << c.user << " " << c.chain;
        EXPECT_EQ(*AddressOfKey(c.chain, derived->key), derived->address) << "the operator's key spends it";
        EXPECT_TRUE(AppUtil::IsTrueWalletAddress(c.chain, derived->address));
        EXPECT_TRUE(IsPayableAddress(c.chain, derived->address));
        EXPECT_TRUE(seen.insert(derived->address).second);
    }
    // Many users: every BTC address has the 34 characters the form check wants.
    for (std::int64_t user = 1; user <= 200; ++user) {
        auto derived = DeriveDepositKey(key, user, "BTC");
        ASSERT_TRUE(derived.ok());
        EXPECT_TRUE(AppUtil::IsTrueWalletAddress("BTC", derived->address)) << derived->address;
    }
    EXPECT_FALSE(DeriveDepositKey("short", 2, "TRX").ok());
}

TEST(CoinAddresses, PayoutCheckIsStricterThanTheFormCheck) {
    const std::string trx = *AddressOfKey("TRX", KeyOf(1));
    const std::string btc = *AddressOfKey("BTC", KeyOf(1));
    struct Case {
        const char* chain;
        std::string address;
        bool form;    // AppUtil::IsTrueWalletAddress
        bool payout;  // IsPayableAddress
    };
    std::string badChecksum = trx;
    badChecksum[10] = badChecksum[10] == 'a' ? 'b' : 'a';
    const Case cases[] = {
        {"TRX", trx, true, true},
        {"trx", trx, true, true},
        {"TRX", trx + "extra", true, false},
        {"TRX", badChecksum, true, false},
        {"TRX", btc, false, false},
        {"BTC", btc, true, true},
        {"BTC", "3J98t1WpEZ73CNmQviecrnyiWrnqRhWNLy", true, true},
        {"BTC", "1" + std::string(33, 'z'), true, false},
        {"BTC", "bc1qar0srrr7xfkvy5l643lydnw9re59gtzzwf5mdq", false, false},
        {"ETH", "0x7E5F4552091A69125d5DfCb7b8C2659029395Bdf", true, true},
        {"ETH", "0x7e5f4552091a69125d5dfcb7b8c2659029395bdf", true, true},
        {"ETH", "0x7E5F4552091A69125d5DfCb7b8C2659029395BdF", true, false},
        {"ETH", "0X7E5F4552091A69125d5DfCb7b8C2659029395Bdf", false, false},
        {"USDT", trx, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AppUtil::IsTrueWalletAddress(c.chain, c.address), c.form) << c.chain << " " << c.address;
        EXPECT_EQ(IsPayableAddress(c.chain, c.address), c.payout) << c.chain << " " << c.address;
    }
}

}  // namespace
}  // namespace ts::server
