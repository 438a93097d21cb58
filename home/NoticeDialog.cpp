/*
 * Shows a short list of notices as HTML pages in a web view, with the date of each. Show hands
 * over the data, then InitView builds the web view and connects the page dots. From then on the
 * buttons only move the dots, whose change callback loads the page, so dots and page keep in step.
 */
#include "home/NoticeDialog.h"

#include <utility>

#include "core/DateTimeUtils.h"
#include "engine/graphics/Text.h"
#include "engine/scene/RectTransform.h"
#include "engine/webview/WebView.h"
#include "home/PointCtrolSc.h"
#include "ui/DialogWebView.h"

namespace ts {

namespace {

constexpr Color kPageBackground = Color::FromBytes(0xE5, 0xE5, 0xE5);

// Searching again from the cut also catches a repeat right behind it: "xababy" without "ab"
// becomes "xaby", then "xy". `piece` must not be empty, as find would match it at the same place
// forever.
std::string WithoutAll(std::string text, std::string_view piece) {
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at))
        text.erase(at, piece.size());
    return text;
}

}  // namespace

NoticeDialog* NoticeDialog::Show(std::vector<NoticeItemsItem> data, std::function<void(bool)> onClick,
                                 std::string_view parentTag) {
    if (data.empty()) return nullptr;
    if (data.size() > kMaxNotices) data.resize(kMaxNotices);
    auto* dialog = Create<NoticeDialog>(kTemplate, parentTag);
    if (!dialog) return nullptr;
    // The data must be in place before InitView, which counts the dots and loads the first page
    // from it.
    dialog->data = std::move(data);
    dialog->onClick = std::move(onClick);
    dialog->InitView();
    return dialog;
}

std::string NoticeDialog::PageHtml(const NoticeItemsItem& notice) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"UTF-8\">\n"
        "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n"
        "<title>Document</title>\n</head>\n<body>\n";
    html += WithoutAll(notice.NoticeContent, kEmptyOfficeSpan);
    html += "\n</body>\n</html>\n";
    return html;
}

void NoticeDialog::InitView() {
    PlayOpenSound();
    DateTextView->SetText("");
    webView = MakeDialogWebView(*webViewArea, kPageBackground);  // shown when the open animation ends
    pointCtrolSc->OnChange = [this](PointCtrolSc&, int index) { ShowPage(index); };
    pointCtrolSc->SetData(static_cast<int>(data.size()), 0);
    // Loads the first page directly, without relying on SetData to report index 0 as a change.
    ShowPage(0);
}

void NoticeDialog::ShowPage(int index) {
    // An index outside the list leaves the page, the date and shownPage_ as they were.
    if (index < 0 || index >= static_cast<int>(data.size())) return;
    const NoticeItemsItem& notice = data[static_cast<size_t>(index)];
    if (WebView* view = webView.Get()) view->LoadHtml(PageHtml(notice));
    DateTextView->SetText(DateTimeUtils::MillsToString(notice.ReleaseTimestamp, DateTimeUtils::YMD_));
    shownPage_ = index;
}

void NoticeDialog::OnOpenAnimationRunEnd() {
    if (WebView* view = webView.Get()) view->gameObject()->SetActive(true);
}

void NoticeDialog::LateUpdate() {
    // Runs each frame because the placeholder's size can change after opening; fittedSize_ carries
    // the last fitted size between calls.
    if (WebView* view = webView.Get()) FitDialogWebView(*view, *webViewArea, fittedSize_);
}

void NoticeDialog::NextPage() {
    pointCtrolSc->PostNext();
}

void NoticeDialog::PreviousPage() {
    pointCtrolSc->PostPrevious();
}

void NoticeDialog::OnConfirm() {
    // Set before closing, since InvokeCallback reads it later.
    result = true;
    CloseDialog();
}

void NoticeDialog::OnCancel() {
    result = false;
    CloseDialog();
}

void NoticeDialog::InvokeCallback() {
    if (onClick) onClick(result);
}

}  // namespace ts
