// Fuzz target: the payout address a player types, as the server checks it before a coin
// withdrawal (the form check, Base58Check and EIP-55). Nothing may crash, a Base58Check text that
// decodes must encode back to itself, and an address that passes must decode to its chain's form.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/CoinAddresses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static constexpr std::string_view kChains[] = {"TRX", "ETH", "BTC", "trx", "SOL"};
    const std::string_view chain = kChains[data[0] % 5];
    const std::string_view address(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (auto payload = ts::server::Base58CheckDecode(address)) {
        if (ts::server::Base58CheckEncode(*payload) != address) std::abort();
    }
    if (ts::server::IsPayableAddress(chain, address)) {
        if (chain == "SOL") std::abort();
        if (chain != "ETH" && (address.size() != 34 || !ts::server::Base58CheckDecode(address))) std::abort();
        if (chain == "ETH" && address.size() != 42) std::abort();
    }
    return 0;
}
