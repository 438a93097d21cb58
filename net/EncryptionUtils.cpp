/*
 * Runs Triple DES in CBC mode, MD5 and SHA-1 through OpenSSL, and Base64 over named text
 * encodings. Both cipher directions and both key forms end in one local pass, Des3, which checks
 * sizes before OpenSSL sees a pointer and returns the bytes or a message. The settings forms are
 * not mirror images: encryption ends in Base64 text, while decryption starts from raw bytes, so
 * its caller undoes the Base64 first. Nothing is kept between calls.
 */
#include "net/EncryptionUtils.h"

#include <openssl/evp.h>

#include <limits>
#include <memory>

#include "engine/Log.h"
#include "net/TextEncoding.h"

namespace ts {
namespace {

constexpr std::size_t kBlock = 8;

// Lets unique_ptr free the context on every return path of Des3, failures included.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// One Triple DES CBC pass. The messages are those the platform's cipher gives for the same faults.
Result<Bytes> Des3(bool encrypt, std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                   std::span<const std::uint8_t> data) {
    // OpenSSL reads 24 and 8 bytes through bare pointers. The settings' arrays have these sizes by
    // type, but the raw span forms can bring any length.
    if (key.size() != 24) return Fail("Specified key is not a valid size for this algorithm.");
    if (iv.size() != kBlock)
        return Fail("Specified initialization vector (IV) does not match the block size for this algorithm.");
    // Encryption takes any length, zero included, because padding fills the last block. Cipher
    // text is whole blocks and at least one, so 0 or 12 bytes stop here while 8 or 16 go on.
    if (!encrypt && (data.empty() || data.size() % kBlock != 0)) {
        return Fail("Length of the data to decrypt is invalid.");
    }
    // OpenSSL counts lengths in int; a larger input would be cut short without a word.
    if (data.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) - kBlock)
        return Fail("the data is too large for the Triple DES cipher");
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_des_ede3_cbc(), nullptr, key.data(), iv.data(),
                                  encrypt ? 1 : 0) != 1) {
        return Fail("the Triple DES cipher is not available");
    }
    // Padding adds 1 to 8 bytes, so one spare block is enough: 5 bytes encrypt to 8, and 8 bytes
    // to 16.
    Bytes out(data.size() + kBlock);
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, data.data(), static_cast<int>(data.size())) != 1) {
        return Fail("the Triple DES cipher failed");
    }
    int last = 0;
    // Encrypting, this writes the padded last block; decrypting, it checks and strips the padding,
    // so a wrong key or damaged data usually surfaces here.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1) {
        return Fail("Padding is invalid and cannot be removed.");
    }
    // Cuts the buffer to the real length. Decrypting 16 bytes that hold 11 of text, Update keeps
    // back the last block and writes 8, Final writes 3, and 24 shrinks to 11.
    out.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(last));
    return out;
}

std::string Digest(const EVP_MD* md, std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // Sets size to the digest's length, 16 for MD5 and 20 for SHA-1, hence 32 or 40 hex digits.
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, md, nullptr);
    return ToHex(std::span<const std::uint8_t>(digest, size));
}

}  // namespace

Result<std::string> EncryptionUtils::Des3DecodeCBC(const CryptoSettings& settings,
                                                   std::span<const std::uint8_t> data) {
    Result<Bytes> plain = Des3(false, settings.key, settings.keyiv, data);
    if (!plain) {
        Log::DebugError(plain.error());
        return Fail(plain.error());
    }
    return BytesToString(*plain);
}

Result<std::string> EncryptionUtils::Des3EncodeCBC(const CryptoSettings& settings, std::string_view mData) {
    Result<Bytes> cipher = Des3(true, settings.key, settings.keyiv, AsBytes(mData));
    if (!cipher) {
        Log::DebugError(cipher.error());
        return Fail(cipher.error());
    }
    return Base64Encode(*cipher);
}

Result<Bytes> EncryptionUtils::Des3DecodeCBC(std::span<const std::uint8_t> key,
                                             std::span<const std::uint8_t> iv,
                                             std::span<const std::uint8_t> data) {
    Result<Bytes> plain = Des3(false, key, iv, data);
    if (!plain) Log::DebugError("A Cryptographic error occurred: " + plain.error());
    return plain;
}

Result<Bytes> EncryptionUtils::Des3EncodeCBC(std::span<const std::uint8_t> key,
                                             std::span<const std::uint8_t> iv,
                                             std::span<const std::uint8_t> data) {
    Result<Bytes> cipher = Des3(true, key, iv, data);
    if (!cipher) Log::DebugError("A Cryptographic error occurred: " + cipher.error());
    return cipher;
}

std::string EncryptionUtils::StringToMD5Hash(std::string_view inputString) {
    return Digest(EVP_md5(), ToAsciiBytes(inputString));
}

std::string EncryptionUtils::SHA1Encode(std::string_view data) {
    return Digest(EVP_sha1(), data);
}

Result<std::string> EncryptionUtils::EncodeBase64(std::string_view code_type, std::string_view code) {
    Result<std::string> bytes = EncodeText(code, code_type);
    if (!bytes) return Fail(bytes.error());
    return Base64Encode(*bytes);
}

Result<std::string> EncryptionUtils::DecodeBase64(std::string_view code_type, std::string_view code) {
    Result<Bytes> bytes = Base64Decode(code);
    if (!bytes) return Fail(bytes.error());
    Result<std::string> text = DecodeText(BytesToString(*bytes), code_type);
    if (!text) return std::string(code);
    return std::move(text).value();
}

}  // namespace ts
