#include "core/AppUtil.h"

#include <openssl/evp.h>

#include <exception>
#include <regex>

#include "core/Gb2312.h"
#include "core/LangConst.h"
#include "core/NumberText.h"
#include "core/UserUtils.h"
#include "core/Utf8Chars.h"
#include "engine/Encoding.h"
#include "engine/Log.h"
#include "engine/platform/Platform.h"

namespace ts {
namespace {

constexpr std::string_view kShareTextKey = "10350";
constexpr std::string_view kEllipsis = "\u2026";

std::string UpperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

}  // namespace

// The scaled-integer form (d × 10^n through a 32-bit integer, then ÷ 10^n) is the same cut for
// every amount that fits 32 bits; cutting the decimal directly gives it for larger amounts too,
// where the integer conversion would overflow.
Decimal AppUtil::formatMoney(const Decimal& d, int n) {
    return d.Truncate(n).WithoutTrailingZeros();
}

std::string AppUtil::formatMoneyStr(const Decimal& d, int n) {
    return formatMoney(d, n).ToString();
}

Decimal AppUtil::CutDecimalWithN(const Decimal& d, int n) {
    const std::string text = d.ToString();
    const size_t point = text.find('.');
    std::string_view kept = text;
    n = std::max(n, 0);
    if (d.HasFraction()) {  // a fraction means there is a point
        const size_t length = n == 0 ? point : point + n + 1;
        if (length < text.size()) kept = kept.substr(0, length);
    } else if (point != std::string::npos && text.size() - point - 1 >= static_cast<size_t>(n)) {
        kept = kept.substr(0, point);
    }
    // The kept text is a prefix of a decimal's own text, so it always reads back.
    return Decimal::Parse(kept).value_or(d);
}

Decimal AppUtil::CutDecimalUnuseZero(const Decimal& d) {
    // Every decimal is within the range that a double of it converts back from.
    return Decimal::FromDouble(d.ToDouble()).value_or(d.WithoutTrailingZeros());
}

std::string AppUtil::trimZero(std::string_view text) {
    const size_t point = text.find('.');
    if (point == std::string_view::npos) return std::string(text);
    // Split at "."; only the piece between the first and a second point is kept.
    std::string_view fraction = text.substr(point + 1);
    fraction = fraction.substr(0, fraction.find('.'));
    while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
    std::string result(text.substr(0, point));
    if (!fraction.empty()) {
        result.push_back('.');
        result.append(fraction);
    }
    return result;
}

std::string AppUtil::trimZero(float value) {
    return trimZero(ShortestText(value));
}

std::string AppUtil::TextWithEllipsis(std::string_view text, const CharacterFit& visibleCharacters) {
    const size_t visible = visibleCharacters ? visibleCharacters(text) : utf8::CodePointCount(text);
    if (visible > 3 && visible < utf8::CodePointCount(text)) {
        std::string cut(utf8::Prefix(text, visible - 3));
        cut.append(kEllipsis);
        return cut;
    }
    return std::string(text);
}

void AppUtil::SetTextWithEllipsis(const EllipsisLabel& label, std::string_view text) {
    if (label.setText) label.setText(TextWithEllipsis(text, label.visibleCharacters));
}

std::string AppUtil::GetLangUrl(std::string_view url) {
    return GetLangUrl(url, UserUtils::GetLanguageSetting(), LangConst::GetValue(kShareTextKey));
}

std::string AppUtil::GetLangUrl(std::string_view url, std::string_view languageCode,
                                std::string_view shareText) {
    std::string result(url);
    result.append(url.find('?') != std::string_view::npos ? "&lang=" : "?lang=");
    result.append(languageCode);
    result.append("\n\n");
    result.append(shareText);
    return result;
}

std::string AppUtil::PasteboardHandling(std::string_view CopyInfor) {
    const std::optional<AppInformationResp>& information = UserUtils::GetAppInformation();
    return information ? PasteboardHandling(CopyInfor, information->InviteCodePrefix) : "";
}

std::string AppUtil::PasteboardHandling(std::string_view CopyInfor, std::string_view prefixes) {
    const std::string_view pasted = utf8::TrimWhiteSpace(CopyInfor);
    while (true) {
        const size_t comma = prefixes.find(',');
        const std::string_view prefix = utf8::TrimWhiteSpace(prefixes.substr(0, comma));
        // A prefix at index 0 does not count: the code is expected after some leading text.
        const size_t at = prefix.empty() ? std::string_view::npos : pasted.find(prefix);
        if (at != std::string_view::npos && at > 0) {
            const size_t underscore = CopyInfor.find('_');
            const std::string_view code =
                underscore == std::string_view::npos ? CopyInfor : CopyInfor.substr(underscore + 1);
            // Pasted text often ends in a line break or blank, which is never part of a code.
            return std::string(utf8::TrimWhiteSpace(code));
        }
        if (comma == std::string_view::npos) return "";
        prefixes.remove_prefix(comma + 1);
    }
}

void AppUtil::OpenUrlWithSystemWebView(std::string_view url) {
    if (Status opened = Platform::Current().Browser().OpenUrl(url); !opened)
        Log::Warning("OpenUrlWithSystemWebView: " + opened.error());
}

std::string AppUtil::MD5Encrypt(std::string_view str) {
    const std::string bytes = EncodeGb2312(str);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) {
        Log::Error("MD5Encrypt: the MD5 digest failed");
        return "";
    }
    return ToHex(std::span<const std::uint8_t>(digest, length));
}

bool AppUtil::IsTrueWalletAddress(std::string_view chainName, std::string_view coinAddress) {
    // ECMAScript "$" matches only at the very end, so a trailing line break fails.
    static const std::regex btcP2pkh("^(1){1}[0-9a-zA-Z]{33}$");
    static const std::regex btcP2sh("^(3){1}[0-9a-zA-Z]{33}$");
    static const std::regex eth("^(0x){1}[0-9a-fA-F]{40}$");
    static const std::regex trx("^(T){1}[0-9a-zA-Z]{33}");  // anchored at the start only
    const std::string chain = UpperAscii(chainName);
    const auto matches = [&](const std::regex& pattern) {
        return std::regex_search(coinAddress.begin(), coinAddress.end(), pattern);
    };
    if (chain == "BTC") return matches(btcP2pkh) || matches(btcP2sh);
    if (chain == "ETH") return matches(eth);
    if (chain == "TRX") return matches(trx);
    return false;
}

}  // namespace ts
