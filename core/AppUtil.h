#pragma once
// AppUtil: the stateless helpers every page shares.
//
//   money text      formatMoney, formatMoneyStr, CutDecimalWithN, CutDecimalUnuseZero, trimZero
//   labels          SetTextWithEllipsis
//   sharing         GetLangUrl, PasteboardHandling, OpenUrlWithSystemWebView
//   checks, hashes  IsTrueWalletAddress, MD5Encrypt
//
// Everything is static and runs on the UI thread. The operations that need other parts of the
// app read them where they live: the language setting (UserUtils), the localised texts
// (LangConst), the app information received at start-up (UserUtils; no invitation prefixes
// before it came) and the system browser (Platform).

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/Decimal.h"

namespace ts {

class AppUtil {
public:
    AppUtil() = delete;

    // ---- Money text
    // d cut (not rounded) toward zero to n decimals, without trailing zeros (12.999, 2 → 12.99;
    // 12.00, 2 → 12; -1.239, 2 → -1.23). n ≤ 0 cuts to a whole number.
    static Decimal formatMoney(const Decimal& d, int n);
    // The text form of formatMoney(d, n).
    static std::string formatMoneyStr(const Decimal& d, int n);
    // d cut after n decimals by editing its text: 3.14159, 2 → 3.14; 5.00, 2 → 5; 5.0, 2 → 5.0.
    static Decimal CutDecimalWithN(const Decimal& d, int n);
    // d through a 64-bit float: no trailing zeros, at most 15 significant digits.
    static Decimal CutDecimalUnuseZero(const Decimal& d);
    // A number text without trailing zeros after its point ("12.50" → "12.5", "12.00" → "12");
    // a text without a point is returned unchanged.
    static std::string trimZero(std::string_view text);
    // The float's shortest text, trimmed the same way.
    static std::string trimZero(float value);

    // ---- Labels
    // How many characters of `text` a label shows in its rectangle with its own text settings.
    using CharacterFit = std::function<size_t(std::string_view text)>;
    // What SetTextWithEllipsis needs of a label: its fit query and its text setter.
    struct EllipsisLabel {
        CharacterFit visibleCharacters;
        std::function<void(const std::string& text)> setText;
    };
    // The text to show: with c visible characters, 3 < c < length, the first c - 3 characters and
    // "…"; otherwise the whole text.
    static std::string TextWithEllipsis(std::string_view text, const CharacterFit& visibleCharacters);
    static void SetTextWithEllipsis(const EllipsisLabel& label, std::string_view text);

    // ---- Sharing
    // The share text of a link: url + ("&lang=" or "?lang=") + language + "\n\n" + text of "10350".
    static std::string GetLangUrl(std::string_view url);
    static std::string GetLangUrl(std::string_view url, std::string_view languageCode,
                                  std::string_view shareText);
    // The invitation code in a clipboard text, or "": the first of the comma-separated prefixes
    // that the trimmed text contains after its first character selects the text after the first
    // "_" (the whole text when there is none).
    static std::string PasteboardHandling(std::string_view CopyInfor);
    static std::string PasteboardHandling(std::string_view CopyInfor, std::string_view prefixes);
    // Opens the address in the system browser, outside the app.
    static void OpenUrlWithSystemWebView(std::string_view url);

    // ---- Checks and hashes
    // 32 lower-case hex digits of the MD5 of the text's GB2312 bytes (see EncodeGb2312).
    static std::string MD5Encrypt(std::string_view str);
    // The form test of a coin address for the chain (compared in upper case): BTC, ETH or TRX.
    static bool IsTrueWalletAddress(std::string_view chainName, std::string_view coinAddress);
};

}  // namespace ts
