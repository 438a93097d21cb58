/*
 * Checks the triple DES, digest, Base64, hex and text-encoding helpers against fixed vectors,
 * round trips and malformed input. The cipher tests get their key and IV from Settings(), which
 * passes through the same CryptoSettings::Create that a later test feeds with bad keys. Encryption
 * returns Base64 text while decryption takes raw bytes, so the tests put Base64Decode between the
 * two. The fault test redirects the log into gLogged and has to put the sink and the debug switch
 * back, because both are shared by the whole process.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "net/EncryptionUtils.h"
#include "net/TextEncoding.h"

namespace ts {
namespace {

// Key bytes 01..18 and IV 01..08; the cipher texts were made with
// `openssl enc -des-ede3-cbc -K 0102...18 -iv 0102030405060708`.
constexpr std::string_view kDesKey = "AQIDBAUGBwgJCgsMDQ4PEBESExQVFhcY";
// Sixteen hexadecimal digits make 8 bytes, the size of one DES block.
constexpr std::string_view kIv = "0102030405060708";

// EXPECT_TRUE is used because the ASSERT macros return without a value and so don't compile in a
// function that returns one.
CryptoSettings Settings() {
    Result<CryptoSettings> settings = CryptoSettings::Create(kDesKey, kIv);
    EXPECT_TRUE(settings) << settings.error();
    return settings.value();
}

// The JSON text has 29 bytes. Three bytes of fill bring it to 32, four blocks, and Base64 turns
// these into 44 characters.
TEST(EncryptionUtils, TripleDesMatchesTheOpensslTool) {
    const CryptoSettings settings = Settings();
    const std::string plain = R"({"LevelNum":3,"Amount":12.50})";
    const std::string cipher = "05zhzQi8ts1VJZmr4rETyz7EfvIr3IeqFlR0zkn9Ns8=";

    Result<std::string> encrypted = EncryptionUtils::Des3EncodeCBC(settings, plain);
    ASSERT_TRUE(encrypted) << encrypted.error();
    EXPECT_EQ(*encrypted, cipher);

    // Des3DecodeCBC wants the cipher bytes themselves, so the Base64 layer comes off first.
    Result<Bytes> bytes = Base64Decode(cipher);
    ASSERT_TRUE(bytes);
    Result<std::string> decrypted = EncryptionUtils::Des3DecodeCBC(settings, *bytes);
    ASSERT_TRUE(decrypted) << decrypted.error();
    EXPECT_EQ(*decrypted, plain);

    // Five plain bytes in one block: exactly five come back, no zero characters from the fill.
    const Bytes hello = {0xf3, 0x6d, 0xcb, 0x96, 0xdb, 0xd1, 0x11, 0x4a};
    Result<std::string> short_ = EncryptionUtils::Des3DecodeCBC(settings, hello);
    ASSERT_TRUE(short_);
    EXPECT_EQ(*short_, "hello");
    EXPECT_EQ(short_->size(), 5u);

    // The empty text is one block of fill.
    Result<std::string> empty = EncryptionUtils::Des3EncodeCBC(settings, "");
    ASSERT_TRUE(empty);
    EXPECT_EQ(*Base64Decode(*empty), (Bytes{0xe1, 0xb3, 0xcb, 0xf7, 0xc1, 0x10, 0xe9, 0x34}));
}

TEST(EncryptionUtils, TripleDesRoundTripsUtf8) {
    const CryptoSettings settings = Settings();
    // The lengths probe the fill: "12345678" is exactly one block and still gets a second block of
    // fill, and the 1000 letters grow to 1008 bytes. The mixed text has characters of more than
    // one byte, which may be split between blocks.
    for (const std::string& text :
         std::vector<std::string>{"x", "12345678", "中文 and é", std::string(1000, 'z')}) {
        Result<std::string> cipher = EncryptionUtils::Des3EncodeCBC(settings, text);
        ASSERT_TRUE(cipher);
        Result<std::string> plain = EncryptionUtils::Des3DecodeCBC(settings, *Base64Decode(*cipher));
        ASSERT_TRUE(plain) << plain.error();
        EXPECT_EQ(*plain, text);
    }
}

// Kept outside the test so that the sink lambda can reach it without a capture.
std::vector<std::string> gLogged;

TEST(EncryptionUtils, CipherFaultsAreFailuresAndLogLines) {
    // The line arrives as a view, so a std::string copy is stored that stays valid after the call.
    Log::SetSink([](Log::Level, std::string_view line) { gLogged.emplace_back(line); });
    const CryptoSettings settings = Settings();
    const Bytes good = *Base64Decode("05zhzQi8ts1VJZmr4rETyz7EfvIr3IeqFlR0zkn9Ns8=");
    Bytes flipped = good;
    // In CBC a change in the last cipher block garbles that whole block of plain text, fill
    // included. Key, IV and data are fixed, so the outcome is the same on every run.
    flipped.back() ^= 0x01;  // the last block no longer ends in valid fill
    // The overload tested below takes plain byte vectors, which lets the table pass sizes that
    // CryptoSettings would refuse.
    const Bytes key(settings.key.begin(), settings.key.end());
    const Bytes iv(settings.keyiv.begin(), settings.keyiv.end());

    struct Case {
        Bytes key, iv, data;
        const char* message;
    };
    // Each row breaks one thing: 31 bytes of data, no data, damaged fill, a 16-byte key where 24
    // are needed, and a 7-byte IV.
    const Case cases[] = {
        {key, iv, Bytes(good.begin(), good.end() - 1), "Length of the data to decrypt is invalid."},
        {key, iv, Bytes{}, "Length of the data to decrypt is invalid."},
        {key, iv, flipped, "Padding is invalid and cannot be removed."},
        {Bytes(16, 1), iv, good, "Specified key is not a valid size for this algorithm."},
        {key, Bytes(7, 0), good, "initialization vector"},
    };
    // Like every line of the client's log, the errors are written in debug builds only.
    Log::SetDebugEnabled(false);
    // With debugging off the call must still fail; only the log line goes away.
    EXPECT_FALSE(EncryptionUtils::Des3DecodeCBC(key, iv, Bytes{}));
    EXPECT_TRUE(gLogged.empty());
    Log::SetDebugEnabled(true);
    for (const Case& c : cases) {
        // Emptied for each row, so that the size check below proves exactly one line per failure.
        gLogged.clear();
        Result<Bytes> plain = EncryptionUtils::Des3DecodeCBC(c.key, c.iv, c.data);
        ASSERT_FALSE(plain);
        EXPECT_NE(plain.error().find(c.message), std::string::npos) << plain.error();
        ASSERT_EQ(gLogged.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(gLogged[0].rfind("A Cryptographic error occurred: ", 0), 0u) << gLogged[0];
    }
    gLogged.clear();
    EXPECT_FALSE(EncryptionUtils::Des3DecodeCBC(settings, flipped));
    // The overload that takes settings logs the bare message, without the prefix that the byte
    // overload puts in front. Comparing the whole vector also proves that there is just one line.
    EXPECT_EQ(gLogged, std::vector<std::string>{"Padding is invalid and cannot be removed."});
    // Later tests in the same process would otherwise go on writing to gLogged.
    Log::SetSink(nullptr);
    Log::SetDebugEnabled(false);
}

TEST(CryptoSettings, ChecksKeyAndIv) {
    struct Case {
        std::string_view key, iv;
        const char* message;
    };
    // The first key has 31 characters, one short of a whole group of four, and the second has 28,
    // which decode to 21 bytes. Equal neighbouring parts are refused because triple DES encrypts,
    // decrypts and encrypts again: two equal steps in a row cancel out and leave single DES. DES
    // ignores the lowest bit of each key byte, so parts that differ only there count as equal.
    const Case cases[] = {
        {"AQIDBAUGBwgJCgsMDQ4PEBESExQVFhc", kIv, "not valid Base64"},
        {"AQIDBAUGBwgJCgsMDQ4PEBESExQV", kIv, "24 bytes, not of 21"},
        {"AQIDBAUGBwgBAgMEBQYHCBESExQVFhcY", kIv, "weak"},  // first part equals the second
        {"AQIDBAUGBwgJCgsMDQ4PEAgLCg0MDw4R", kIv,
         "weak"},  // second part equals the third (parity bits aside)
        {kDesKey, "01020304050607", "8 bytes"},
        {kDesKey, "010203040506070g", "not a hexadecimal byte"},
    };
    for (const Case& c : cases) {
        Result<CryptoSettings> settings = CryptoSettings::Create(c.key, c.iv);
        ASSERT_FALSE(settings) << c.key;
        EXPECT_NE(settings.error().find(c.message), std::string::npos) << settings.error();
        // This matters for the two rows with a bad IV, where the key passed in is the full
        // kDesKey.
        EXPECT_EQ(settings.error().find(std::string(kDesKey)), std::string::npos);  // no secret in messages
    }
    // DES_KEY keeps the Base64 text as it was given; the decoded bytes are in key.
    EXPECT_EQ(Settings().DES_KEY, kDesKey);
}

TEST(EncryptionUtils, Digests) {
    EXPECT_EQ(EncryptionUtils::StringToMD5Hash(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(EncryptionUtils::StringToMD5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // "é" counts as "?": the digest of "caf?" (the UTF-8 digest of "café" is 07117fe4...).
    EXPECT_EQ(EncryptionUtils::StringToMD5Hash("caf\xC3\xA9"), "333027b148fc48b3494f9b895f9c857a");
    EXPECT_EQ(EncryptionUtils::StringToMD5Hash("caf\xC3\xA9"), EncryptionUtils::StringToMD5Hash("caf?"));
    EXPECT_EQ(EncryptionUtils::SHA1Encode(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(EncryptionUtils::SHA1Encode("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(EncryptionUtils::SHA1Encode("\xC3\xA9"), "bf15be717ac1b080b4f1c456692825891ff5073d");
    EXPECT_EQ(EncryptionUtils::Sha1("\xC3\xA9"), EncryptionUtils::SHA1Encode("\xC3\xA9"));
}

TEST(Base64, EncodesAndDecodesStrictly) {
    // The lengths cover each kind of ending: three bytes need no "=", two need one and a single
    // byte needs two.
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\xfe", "//4="}};
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Base64Encode(std::string_view(plain)), encoded);
        Result<Bytes> back = Base64Decode(encoded);
        ASSERT_TRUE(back);
        EXPECT_EQ(BytesToString(*back), plain);
    }
    // 100 bytes become 136 characters, beyond the 76 at which MIME encoders break the line.
    EXPECT_EQ(Base64Encode(std::string(100, 'a')).find('\n'), std::string::npos);
    // White space is skipped wherever it stands, so wrapped text decodes too.
    EXPECT_EQ(BytesToString(*Base64Decode(" Zm9v\r\nYg==\n")), "foob");
    // Refused are incomplete groups, fill that is misplaced or too long, the "-" of the URL
    // alphabet, bytes beyond ASCII, and two encoded texts joined together.
    for (const char* bad : {"Zm9", "Zm9v=", "Zg=a", "Z===", "Zm-v", "Zm9v\x80", "====", "Zg==Zg=="}) {
        EXPECT_FALSE(Base64Decode(bad)) << bad;
    }
}

TEST(Hex, LowerCaseOutAndEitherCaseIn) {
    const Bytes bytes = {0x00, 0x0f, 0xa5, 0xff};
    // Each byte gives two digits, so the leading zeros stay: 0x00 is "00" and 0x0f is "0f".
    EXPECT_EQ(ToHex(bytes), "000fa5ff");
    EXPECT_EQ(ToHex(std::string_view("")), "");
    EXPECT_EQ(*FromHex("000FA5ff"), bytes);
    EXPECT_EQ(HexDigitValue('b'), 11);
    EXPECT_EQ(HexDigitValue('G'), -1);
    // An odd number of digits, a blank and a "0x" prefix are errors; nothing is trimmed or filled
    // up.
    for (const char* bad : {"0", "0g", "abc", " 0a", "0x0a"}) EXPECT_FALSE(FromHex(bad)) << bad;
}

TEST(EncryptionUtils, Base64InNamedEncodings) {
    struct Case {
        const char* encoding;
        const char* text;
        const char* base64;
    };
    // The same two characters take 6 bytes in UTF-8 and 4 in GB2312. The name "utf-16" means low
    // byte first with no byte order mark: "A" and "é" become 41 00 E9 00.
    const Case cases[] = {
        {"utf-8", "\xE4\xB8\xAD\xE6\x96\x87", "5Lit5paH"},
        {"GB2312", "\xE4\xB8\xAD\xE6\x96\x87", "1tDOxA=="},
        {"utf-16", "A\xC3\xA9", "QQDpAA=="},
        {"iso-8859-1", "\xC3\xA9", "6Q=="},
    };
    for (const Case& c : cases) {
        Result<std::string> encoded = EncryptionUtils::EncodeBase64(c.encoding, c.text);
        ASSERT_TRUE(encoded) << c.encoding << ": " << encoded.error();
        EXPECT_EQ(*encoded, c.base64) << c.encoding;
        Result<std::string> decoded = EncryptionUtils::DecodeBase64(c.encoding, c.base64);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, c.text) << c.encoding;
    }
    // A character the encoding cannot hold becomes "?".
    EXPECT_EQ(*EncryptionUtils::EncodeBase64("ascii", "caf\xC3\xA9"), Base64Encode(std::string_view("caf?")));
    // Encoding reports an unknown charset as a failure, unlike decoding below, so callers can't
    // treat the two alike.
    EXPECT_FALSE(EncryptionUtils::EncodeBase64("no-such-charset", "x"));
    // Decoding: unknown encodings and undecodable bytes give the input back; bad Base64 fails.
    EXPECT_EQ(*EncryptionUtils::DecodeBase64("no-such-charset", "Zm9v"), "Zm9v");
    // The bytes are FF FE, which never occur in UTF-8. What comes back is the Base64 text, not the
    // decoded bytes.
    EXPECT_EQ(*EncryptionUtils::DecodeBase64("utf-8", "//4="), "//4=");
    EXPECT_FALSE(EncryptionUtils::DecodeBase64("utf-8", "Zm9"));
}

TEST(TextEncoding, AsciiBytesAndWhiteSpace) {
    EXPECT_EQ(ToAsciiBytes("a\xC3\xA9z\xE4\xB8\xAD\xF0\x9F\x98\x80!"),
              "a?z??"
              "!");
    EXPECT_EQ(ToAsciiBytes("\xFF"), "?");
    // The last three are the no-break space, the ideographic space and the em space, so the check
    // has to decode UTF-8 rather than look at single bytes.
    for (const char* blank : {"", " ", "\t\r\n", "\xC2\xA0", "\xE3\x80\x80", "\xE2\x80\x83 "})
        EXPECT_TRUE(IsNullOrWhiteSpace(blank)) << blank;
    // The last text is the zero-width space, which Unicode does not class as white space.
    for (const char* text : {"a", " a ", "\xC3\xA9", "\xE2\x80\x8B"})
        EXPECT_FALSE(IsNullOrWhiteSpace(text)) << text;
}

}  // namespace
}  // namespace ts
