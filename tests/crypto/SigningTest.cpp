/*
 * Checks how a request is signed and verified, along with the helpers around it. SignedText joins
 * the request's pairs, Sign digests that text with the secret, and Authorization appends the
 * signature and the remaining pairs and wraps it all in Base64. Verify takes the header apart
 * again, so the tests feed it both real headers and altered ones. The other tests cover the
 * joining and filling of objects from name and value pairs, the JSON form of the signing command,
 * URL encoding, and the masking of secrets in log text.
 */
#include <gtest/gtest.h>

#include <map>
#include <unordered_map>

#include "core/JsonHelper.h"
#include "engine/Encoding.h"
#include "net/CreateSignCmd.h"
#include "net/DictionaryExtensions.h"
#include "net/LogMask.h"
#include "net/RequestSignature.h"
#include "net/URLEncoder.h"

namespace ts {
namespace {

constexpr std::string_view kSecret = "AQIDBAUGBwgJCgsMDQ4PEBESExQVFhcY";

// Expected values computed independently (MD5 and Base64 of the texts shown).
TEST(RequestSignature, AuthorizationVectors) {
    // The joined text and the sign are given apart, so a failure shows whether the joining or the
    // digest went wrong. A null header skips only the comparison with a literal; the decoded
    // header is still checked.
    struct Case {
        std::string_view token;
        const char* joined;
        const char* sign;
        const char* header;
    };
    // The pairs stand in alphabetical order of their names, and "key" holds the token. A blank
    // token removes the whole pair instead of leaving "key=", which is why the last two rows share
    // one signature.
    const Case cases[] = {
        {"tok123",
         "client=android&device=google&key=tok123&method=POST&timestamp=1700000000123&version=1.0.3",
         "0F62A5434D99E4B893477C3FC8EE61E0",
         "Y2xpZW50PWFuZHJvaWQmZGV2aWNlPWdvb2dsZSZrZXk9dG9rMTIzJm1ldGhvZD1QT1NUJnRpbWVzdGFtcD0xNzAwMDAwMDAwMTI"
         "zJnZl"
         "cnNpb249MS4wLjMmc2lnbj0wRjYyQTU0MzREOTlFNEI4OTM0NzdDM0ZDOEVFNjFFMCZpbWVpPWRldi00MiZjaGFubmVsPTE="},
        {"", "client=android&device=google&method=POST&timestamp=1700000000123&version=1.0.3",
         "9A65F877FDA8C868ACDDBB9B09CC68E2",
         "Y2xpZW50PWFuZHJvaWQmZGV2aWNlPWdvb2dsZSZtZXRob2Q9UE9TVCZ0aW1lc3RhbXA9MTcwMDAwMDAwMDEyMyZ2ZXJzaW9uPTE"
         "uMC4z"
         "JnNpZ249OUE2NUY4NzdGREE4Qzg2OEFDRERCQjlCMDlDQzY4RTImaW1laT1kZXYtNDImY2hhbm5lbD0x"},
        // A token of blanks is left out like an empty one.
        {"  ", "client=android&device=google&method=POST&timestamp=1700000000123&version=1.0.3",
         "9A65F877FDA8C868ACDDBB9B09CC68E2", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RequestSignature::SignedText(c.token, "1.0.3", 1700000000123), c.joined);
        EXPECT_EQ(RequestSignature::Sign(c.joined, kSecret), c.sign);
        const std::string header =
            RequestSignature::Authorization(c.token, "1.0.3", 1700000000123, "dev-42", kSecret);
        if (c.header) {
            EXPECT_EQ(header, c.header);
        }
        // The sign, imei and channel pairs come after the signed text and are not part of what
        // Sign digests.
        EXPECT_EQ(BytesToString(*Base64Decode(header)),
                  std::string(c.joined) + "&sign=" + c.sign + "&imei=dev-42&channel=1");
    }
}

TEST(RequestSignature, VerifyAcceptsWhatTheClientSignsAndNothingElse) {
    const std::string header =
        RequestSignature::Authorization("tok123", "1.0.3", 1700000000123, "dev-42", kSecret);
    Result<SignedRequest> request = RequestSignature::Verify(header, kSecret);
    ASSERT_TRUE(request) << request.error();
    EXPECT_EQ(request->key, "tok123");
    EXPECT_EQ(request->version, "1.0.3");
    EXPECT_EQ(request->timestamp, 1700000000123);
    EXPECT_EQ(request->client, "android");
    EXPECT_EQ(request->imei, "dev-42");
    EXPECT_EQ(request->channel, "1");

    // Logged out means an empty token: the header then has no "key" pair, and Verify accepts that
    // and leaves the field empty.
    Result<SignedRequest> loggedOut =
        RequestSignature::Verify(RequestSignature::Authorization("", "1.0.3", 5, "d", kSecret), kSecret);
    ASSERT_TRUE(loggedOut) << loggedOut.error();
    EXPECT_EQ(loggedOut->key, "");

    // Wraps a text in Base64 without signing it, so the caller decides what stands in the sign
    // pair.
    const auto forge = [](std::string plain) { return Base64Encode(std::string_view(plain)); };
    const std::string plain = BytesToString(*Base64Decode(header));
    std::string otherToken = plain;
    // Only the token changes. The signature made for "tok123" stays in place and no longer fits
    // the text.
    otherToken.replace(otherToken.find("tok123"), 6, "tok999");
    struct Case {
        std::string header;
        std::string_view secret;
        const char* message;
    };
    // The messages also pin the order of the checks. Pairs out of order and unknown names are
    // reported as such although their signature "X" is wrong too, so the layout is checked before
    // the signature. The timestamp row is signed properly, which leaves the number as the only
    // thing to fail.
    const Case cases[] = {
        {header, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "does not match"},
        {forge(otherToken), kSecret, "does not match"},
        {forge("client=android&sign=X"), kSecret, "does not match"},
        {forge("version=1&client=android&sign=X"), kSecret, "not in order"},
        {forge("admin=1&sign=X"), kSecret, "unknown pair"},
        {forge("client=android"), kSecret, "no signature"},
        {"%%%", kSecret, "not valid Base64"},
        {forge("timestamp=soon&sign=" + RequestSignature::Sign("timestamp=soon", kSecret)), kSecret,
         "not a number"},
    };
    for (const Case& c : cases) {
        Result<SignedRequest> r = RequestSignature::Verify(c.header, c.secret);
        ASSERT_FALSE(r) << c.header;
        EXPECT_NE(r.error().find(c.message), std::string::npos) << r.error();
    }
}

TEST(DictionaryExtensions, ToAsciiOrdersAndSkipsBlankValues) {
    // The blank "c" disappears together with its separator, so no "&" is left at the end.
    EXPECT_EQ(DictionaryExtensions::ToASCII(
                  std::map<std::string, std::string>{{"b", "2"}, {"a", "1"}, {"c", " "}}, "&"),
              "a=1&b=2");
    EXPECT_EQ(DictionaryExtensions::ToASCII(std::map<std::string, std::string>{{"a", " "}, {"b", "\t"}}, "&"),
              "");
    EXPECT_EQ(DictionaryExtensions::ToASCII(std::map<std::string, std::string>{}, "&"), "");
    // Ordinal order: upper case before lower case, "key" before "method"; absent values dropped.
    const std::unordered_map<std::string, std::optional<std::string>> mixed = {
        {"method", "POST"}, {"key", "t"}, {"Key", "T"}, {"absent", std::nullopt}, {"a", ""}};
    // Two of the five entries drop out, the absent one and the empty one. An unordered_map has no
    // order of its own, so this result proves that ToASCII sorts: "K" is 0x4B, "k" 0x6B and "m"
    // 0x6D.
    EXPECT_EQ(DictionaryExtensions::ToASCII(mixed, "&"), "Key=T&key=t&method=POST");
    // A vector of pairs works as well as a map, numbers are written in decimal, and the separator
    // may be longer than one character.
    const std::vector<std::pair<std::string, std::int64_t>> numbers = {{"z", -1}, {"y", 1700000000123}};
    EXPECT_EQ(DictionaryExtensions::ToASCII(numbers, ", "), "y=1700000000123, z=-1");
}

TEST(DictionaryExtensions, ToObjectSetsMembersByNameInAnyCase) {
    // "PUBLICKEY" and "timestamp" find their members in spite of the case, the timestamp text
    // becomes a number, and a name without a member is ignored rather than refused.
    const std::map<std::string, std::string> dic = {{"PUBLICKEY", "pub"},
                                                    {"timestamp", "1700000000123"},
                                                    {"Version", "1.2"},
                                                    {"unknown", "x"},
                                                    {"method", "POST"}};
    Result<CreateSignCmd> cmd = DictionaryExtensions::ToObject<CreateSignCmd>(dic);
    ASSERT_TRUE(cmd) << cmd.error();
    EXPECT_EQ(cmd->PublicKey, "pub");
    EXPECT_EQ(cmd->Timestamp, 1700000000123);
    EXPECT_EQ(cmd->Version, "1.2");
    EXPECT_EQ(cmd->Method, "POST");
    // Members that the map doesn't mention keep their default value.
    EXPECT_EQ(cmd->Client, "");

    // A small record with a bool and an int, to test conversions that CreateSignCmd has no members
    // for.
    struct Flags {
        bool On = false;
        int Count = 0;
        TS_RECORD(Flags, On, Count)
    };
    Result<Flags> flags =
        DictionaryExtensions::ToObject<Flags>(std::map<std::string, std::string>{{"on", "True"}});
    ASSERT_TRUE(flags);
    EXPECT_TRUE(flags->On);
    // One value that can't be converted fails the whole call.
    Result<Flags> bad =
        DictionaryExtensions::ToObject<Flags>(std::map<std::string, std::string>{{"count", "many"}});
    ASSERT_FALSE(bad);
    // The message names the member as declared, "Count", and not the key "count" from the map;
    // find tells the two apart.
    EXPECT_NE(bad.error().find("Count"), std::string::npos);
    Result<Flags> none = DictionaryExtensions::ToObject<Flags>(std::map<std::string, std::string>{});
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Count, 0);
}

TEST(CreateSignCmd, ConstructorOrderAndJson) {
    // Six of the seven arguments are strings, so the compiler would not notice two that were
    // swapped. The different values make a swap show up in the JSON, which lists the members in
    // the same order.
    const CreateSignCmd cmd("pub", "priv", 12, "1.0", "android", "google", "POST");
    EXPECT_EQ(JsonHelper::ToJson(cmd),
              R"({"PublicKey":"pub","PrivateKey":"priv","Timestamp":12,"Version":"1.0","Client":"android",)"
              R"("Device":"google","Method":"POST"})");
}

TEST(URLEncoder, Encode) {
    // Letters, digits, "-", "." and "_" stay as they are and a blank becomes "+". Everything else
    // is escaped byte by byte in upper-case hex, so "ü" with its two UTF-8 bytes gives two
    // escapes. "~" is escaped as well, though RFC 3986 lets it stand.
    const std::pair<const char*, const char*> cases[] = {
        {"abcXYZ019-._", "abcXYZ019-._"},
        {"a b&c", "a+b%26c"},
        {"\xC3\xBC", "%C3%BC"},
        {"~*'()!/?=%+", "%7E%2A%27%28%29%21%2F%3F%3D%25%2B"},
        {"", ""},
    };
    for (const auto& [plain, encoded] : cases) EXPECT_EQ(URLEncoder::Encode(plain), encoded) << plain;
    // With a named encoding the call can fail, so it returns a Result that has to be unwrapped.
    // The character takes two bytes in GB2312, against three in UTF-8.
    EXPECT_EQ(*URLEncoder::Encode("\xE4\xB8\xAD", "gb2312"), "%D6%D0");
    EXPECT_EQ(*URLEncoder::Encode("\xC3\xBC", "utf-8"), "%C3%BC");
    EXPECT_FALSE(URLEncoder::Encode("x", "no-such-charset"));
    EXPECT_TRUE(URLEncoder::IsSafeChar('_'));
    EXPECT_FALSE(URLEncoder::IsSafeChar('~'));
    EXPECT_FALSE(URLEncoder::IsSafeChar(' '));
    // Takes a value from 0 to 15 and gives one upper-case digit, while ToHex writes lower case.
    EXPECT_EQ(URLEncoder::IntToHex(9), '9');
    EXPECT_EQ(URLEncoder::IntToHex(10), 'A');
    EXPECT_EQ(URLEncoder::IntToHex(15), 'F');
}

TEST(LogMask, MasksSecretValuesOnly) {
    // Names match in any case and also as part of a longer name, such as "IdToken" or "Tokens",
    // but "Token" as a value is left alone. A number, null or a whole object is replaced by the
    // string "***". To find the end of a value the masking must see past an escaped quote and a
    // "}" inside a string. A text cut off in the middle of a secret is masked too and gets a
    // closing quote. In a URL the value ends at the next "&" or at the end of the text.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"Phone":"123","Password":"hunter2","PassWord":"x"})",
         R"({"Phone":"123","Password":"***","PassWord":"***"})"},
        {R"({"AccessToken" : "a\"b", "n":1})", R"({"AccessToken" : "***", "n":1})"},
        {R"({"data":{"Token":"abc","UserId":7},"token":12345,"IdToken":null})",
         R"({"data":{"Token":"***","UserId":7},"token":"***","IdToken":"***"})"},
        {R"({"Token":{"nested":["a","}"]},"after":true})", R"({"Token":"***","after":true})"},
        {R"([{"Password":"p1"},{"Password":"p2"}])", R"([{"Password":"***"},{"Password":"***"}])"},
        {R"({"Note":"Token","Tokens":"none"})", R"({"Note":"Token","Tokens":"***"})"},
        {R"({"Password":"cut off)", R"({"Password":"***")"},
        {"https://h/api/v1/tool/ValidationImg?Authorization=QUJD&imei=d",
         "https://h/api/v1/tool/ValidationImg?Authorization=***&imei=d"},
        {"url?a=1&token=zz", "url?a=1&token=***"},
        {"no secrets here", "no secrets here"},
        {"", ""},
    };
    // Comparing the whole text also proves that the rest is untouched, down to the blanks around a
    // colon.
    for (const auto& [text, masked] : cases) EXPECT_EQ(MaskSecrets(text), masked) << text;
}

}  // namespace
}  // namespace ts
