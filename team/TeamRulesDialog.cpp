#include "team/TeamRulesDialog.h"

#include "core/Utils.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/webview/WebView.h"
#include "ui/DialogWebView.h"

namespace ts {

TeamRulesDialog* TeamRulesDialog::Show(std::string_view url, std::string_view parentTag) {
    if (url.empty()) return nullptr;
    auto* dialog = Create<TeamRulesDialog>(kTemplate, parentTag);
    if (!dialog) return nullptr;
    dialog->Load(std::string(url));
    return dialog;
}

void TeamRulesDialog::Load(const std::string& url) {
    PlayOpenSound();
    WebView* view = MakeDialogWebView(*webViewArea, Color::White());  // shown when the open animation ends
    // The game's own server may be signed by an authority of its own (a local server's).
    view->caBundle = Utils::BuildSettings().CaBundle();
    webView = view;
    view->LoadUrl(url);
}

void TeamRulesDialog::OnOpenAnimationRunEnd() {
    LateUpdate();
    if (WebView* view = webView.Get()) view->gameObject()->SetActive(true);
}

void TeamRulesDialog::LateUpdate() {
    if (WebView* view = webView.Get()) FitDialogWebView(*view, *webViewArea, fittedSize_);
}

void TeamRulesDialog::OnConfirm() {
    result = true;
    CloseDialog();
}

void TeamRulesDialog::OnCancel() {
    CloseDialog();
}

}  // namespace ts
