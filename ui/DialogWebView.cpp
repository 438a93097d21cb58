/*
 * Makes the view on a holder scaled by kWebCssPixel and sizes it in page pixels, so that scale and
 * size together cover the area. The same fit runs at creation and whenever the area changes.
 */
#include "ui/DialogWebView.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/webview/WebView.h"

namespace ts {

WebView* MakeDialogWebView(RectTransform& area, const Color& background) {
    GameObject* holder = area.gameObject()->AddChild("WebView");
    RectTransform* rt = holder->transform();
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition({0, 0});
    rt->SetLocalScale({kWebCssPixel, kWebCssPixel});
    auto* view = holder->AddComponent<WebView>();
    view->SetBackgroundColor(background);
    Vector2 fitted;
    FitDialogWebView(*view, area, fitted);
    holder->SetActive(false);
    return view;
}

void FitDialogWebView(WebView& view, const RectTransform& area, Vector2& fitted) {
    const Vector2 size = area.rect().size();
    if (size == fitted) return;
    fitted = size;
    // Divided because the holder's scale multiplies it back: an area 1000 units wide gives a view
    // of 400, drawn 2.5 times larger.
    view.transform()->SetSizeDelta({size.x / kWebCssPixel, size.y / kWebCssPixel});
}

}  // namespace ts
