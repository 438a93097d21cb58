#include "team/TeamRulesDialog.h"

#include "core/Utils.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/webview/WebView.h"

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
    GameObject* holder = webViewArea->gameObject()->AddChild("WebView");
    RectTransform* rt = holder->transform();
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition({0, 0});
    rt->SetLocalScale({kCssPixel, kCssPixel});
    WebView* view = holder->AddComponent<WebView>();
    view->SetBackgroundColor(Color::White());
    // The game's own server may be signed by an authority of its own (a local server's).
    view->caBundle = Utils::BuildSettings().CaBundle();
    webView = view;
    FitWebView();
    holder->SetActive(false);  // shown when the open animation ends
    view->LoadUrl(url);
}

void TeamRulesDialog::OnOpenAnimationRunEnd() {
    FitWebView();
    if (WebView* view = webView.Get()) view->gameObject()->SetActive(true);
}

// The view, scaled up by kCssPixel, covers the placeholder exactly.
void TeamRulesDialog::FitWebView() {
    WebView* view = webView.Get();
    if (!view) return;
    const Vector2 size = webViewArea->rect().size();
    if (size == fittedSize_) return;
    fittedSize_ = size;
    view->transform()->SetSizeDelta({size.x / kCssPixel, size.y / kCssPixel});
}

void TeamRulesDialog::LateUpdate() {
    FitWebView();
}

void TeamRulesDialog::OnConfirm() {
    result = true;
    CloseDialog();
}

void TeamRulesDialog::OnCancel() {
    CloseDialog();
}

}  // namespace ts
