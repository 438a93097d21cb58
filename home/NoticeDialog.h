#pragma once
// NoticeDialog: the server's notices, one HTML page at a time in the engine's web view, with
// page dots, previous and next buttons (both wrap around) and the notice's release date.
//
//     NoticeDialog::Show(page.Items, [](bool confirmed) { ... }, "DialogCanvas");
//
// The web view is made as a child covering the placeholder `webViewArea` and refitted whenever
// the placeholder's size changes; it is shown once the open animation ended. Pages are laid out
// as a phone's browser does for a "device-width" page: one CSS pixel is kWebCssPixel canvas units
// (ui/DialogWebView). The callback runs after the close animation: true after confirm, false after cancel and
// back.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "records/home.h"
#include "ui/BaseDialog.h"

namespace ts {

class PointCtrolSc;
class RectTransform;
class Text;
class WebView;

class NoticeDialog : public BaseDialog {
public:
    static constexpr std::string_view kTemplate = "Prefer/Slot/首页弹窗/公告/NoticeDialogSlot";
    // The word-processor residue some notice bodies carry, removed before display.
    static constexpr std::string_view kEmptyOfficeSpan = "<span><o:p></o:p></span>";
    // The notices shown at most, one dot each (the home page asks for a page of three).
    static constexpr size_t kMaxNotices = 3;

    Ref<Text> DateTextView;
    Ref<RectTransform> webViewArea;  // the placeholder the page fills
    Ref<PointCtrolSc> pointCtrolSc;
    Ref<WebView> webView;  // made by the dialog
    std::vector<NoticeItemsItem> data;
    bool result = false;
    std::function<void(bool result)> onClick;

    // Nothing (no dialog, no callback) for an empty list; the first kMaxNotices of a longer one.
    static NoticeDialog* Show(std::vector<NoticeItemsItem> data, std::function<void(bool)> onClick,
                              std::string_view parentTag);
    // The page loaded for a notice: its body without kEmptyOfficeSpan in a minimal HTML document.
    static std::string PageHtml(const NoticeItemsItem& notice);

    void NextPage();
    void PreviousPage();
    void OnConfirm();
    void OnCancel();
    // The notice shown, or -1.
    int shownPage() const { return shownPage_; }

    void OnOpenAnimationRunEnd() override;
    void LateUpdate() override;

    TS_COMPONENT(NoticeDialog, BaseDialog)
    TS_REQUIRED(DateTextView, webViewArea, pointCtrolSc)
    TS_HANDLERS(NextPage, PreviousPage, OnConfirm, OnCancel)

protected:
    void InvokeCallback() override;

private:
    void InitView();
    void ShowPage(int index);

    int shownPage_ = -1;
    Vector2 fittedSize_;
};

}  // namespace ts
