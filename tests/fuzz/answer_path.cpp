// Fuzz target: a server answer from the body text to the caller's record — envelope JSON, the
// Base64 "data", Triple DES decryption, and the payload JSON read into records.
//
// The first byte picks what the rest is. Even: the answer body as received. Odd: a payload
// text, which is encrypted and wrapped in a well-formed envelope first, so that the mutations
// reach the record reader behind the cipher. On the way it checks that decryption gives back
// what was encrypted and that every record it reads writes out, reads back and writes out the
// same text again.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/JsonHelper.h"
#include "net/EncryptionUtils.h"
#include "records/base.h"
#include "records/game.h"

namespace {

struct ExactText {
    std::string text = "0";
    static ts::Result<ExactText> FromNumberText(std::string_view t) {
        if (!ts::JsonValue::IsNumberText(t)) return ts::Fail("not a number");
        return ExactText{std::string(t)};
    }
    std::string ToNumberText() const { return text; }
};

struct Mixed {
    bool Flag = false;
    std::int64_t Big = 0;
    std::uint16_t Small = 0;
    float Ratio = 0;
    double Rate = 0;
    std::string Text;
    ExactText Amount;
    std::optional<int> Maybe;
    std::map<std::string, std::vector<int>> Table;
    std::unique_ptr<Mixed> Next;
    ts::JsonValue Raw;
    TS_RECORD(Mixed, Flag, Big, Small, Ratio, Rate, Text, Amount, Maybe, Table, Next, Raw)
};

const ts::CryptoSettings& Settings() {
    static const ts::CryptoSettings settings =
        ts::CryptoSettings::Create("AQIDBAUGBwgJCgsMDQ4PEBESExQVFhcY", "0102030405060708").value();
    return settings;
}

void Check(bool condition) {
    if (!condition) std::abort();
}

// Reading T, then writing and reading again, must be stable.
template <typename T>
void ReadStable(const std::string& json) {
    ts::Result<T> first = ts::JsonHelper::FromJson<T>(json);
    if (!first) return;
    const std::string written = ts::JsonHelper::ToJson(*first);
    ts::Result<T> second = ts::JsonHelper::FromJson<T>(written);
    Check(second.ok());
    Check(ts::JsonHelper::ToJson(*second) == written);
}

void Answer(std::string_view body, const std::string* expectedPlain) {
    using Envelope = ts::BaseBean<std::optional<std::string>>;
    ts::Result<Envelope> envelope = ts::JsonHelper::FromJson<Envelope>(body);
    if (!envelope || !envelope->IsSuccess() || !envelope->data) return;
    ts::Result<ts::Bytes> cipher = ts::Base64Decode(*envelope->data);
    if (!cipher) return;
    ts::Result<std::string> plain = ts::EncryptionUtils::Des3DecodeCBC(Settings(), *cipher);
    if (expectedPlain) Check(plain.ok() && *plain == *expectedPlain);
    if (!plain) return;
    ReadStable<ts::GameLevelDataBean>(*plain);
    ReadStable<ts::BasePageBean<ts::LayerItemsItem>>(*plain);
    ReadStable<Mixed>(*plain);
    ReadStable<std::vector<Mixed>>(*plain);
    ReadStable<std::map<std::string, std::string>>(*plain);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        Answer(rest, nullptr);
        return 0;
    }
    const std::string payload(rest);
    ts::Result<std::string> encrypted = ts::EncryptionUtils::Des3EncodeCBC(Settings(), payload);
    Check(encrypted.ok());
    {
        ts::BaseBean<std::optional<std::string>> envelope;
        envelope.data = *encrypted;
        envelope.success = 200;
        Answer(ts::JsonHelper::ToJson(envelope), &payload);
    }
    return 0;
}
