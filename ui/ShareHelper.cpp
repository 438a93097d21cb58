/*
 * Passes a text to the platform's share sheet and tells the caller whether the share is already
 * done or still open.
 */
#include "ui/ShareHelper.h"

#include <string>

#include "core/LangConst.h"
#include "engine/Log.h"
#include "engine/platform/Platform.h"
#include "ui/Toast.h"

namespace ts {

ShareOutcome ShareHelper::ShareTextAndroid(std::string_view title, std::string_view subTitle,
                                           std::string_view shareUrl) {
    // Only the shared text decides: a title without it opens nothing.
    if (shareUrl.empty()) {
        Log::Warning("ShareHelper: nothing to share");
        return ShareOutcome::kNothing;
    }
    ShareSheet& sheet = Platform::Current().ShareSheet();
    ShareRequest request;
    request.text = std::string(shareUrl);
    request.subject = std::string(title);
    request.chooserTitle = std::string(subTitle);
    sheet.ShareText(request);
    // With a real sheet the result is not known yet, so the toast is kept for the clipboard case,
    // where the copy has already been made.
    if (!sheet.SharesByClipboard()) return ShareOutcome::kSheetOpened;
    Toast::Show(LangConst::GetValue(kCopiedKey), kToastHost);
    return ShareOutcome::kCopied;
}

ShareOutcome ShareHelper::ShareByKeys(std::string_view titleKey, std::string_view subTitleKey,
                                      std::string_view shareUrl) {
    return ShareTextAndroid(LangConst::GetValue(titleKey), LangConst::GetValue(subTitleKey), shareUrl);
}

}  // namespace ts
