#pragma once
// ShareHelper: shares a text through the platform's share sheet.
//
// On a phone the sheet opens over the game (on Android: an ACTION_SEND chooser of "text/plain"
// with the text and the subject), and whether the player really shared is known only when the
// game has the focus again. A desktop has no share sheet: the text goes to the clipboard and a
// toast tells the player to paste it wherever they want to share it; on the desktop that copy is
// the share, so it counts at once (ShareOutcome::kCopied) and no focus change is awaited.
//
//     if (ShareHelper::ShareTextAndroid(title, subject, AppUtil::GetLangUrl(url)) == ShareOutcome::kCopied)
//         ReportShare();
//
// The text is passed as it is; callers give the language link of the address (AppUtil::GetLangUrl).

#include <string_view>

namespace ts {

enum class ShareOutcome {
    kNothing,      // nothing to share (an empty text): nothing happened
    kSheetOpened,  // a share sheet is open; the share is done when the game has the focus again
    kCopied,       // the text is on the clipboard, a toast said so: the share is done
};

class ShareHelper {
public:
    // The toast after a desktop share: the text is on the clipboard, paste it anywhere.
    static constexpr std::string_view kCopiedKey = "20152";
    static constexpr std::string_view kToastHost = "DialogCanvas";

    // `title` is the subject line, `subTitle` the chooser's title, `shareUrl` the text shared.
    static ShareOutcome ShareTextAndroid(std::string_view title, std::string_view subTitle,
                                         std::string_view shareUrl);
    // The same with the texts of the keys `titleKey` and `subTitleKey`.
    static ShareOutcome ShareByKeys(std::string_view titleKey, std::string_view subTitleKey,
                                    std::string_view shareUrl);
};

}  // namespace ts
