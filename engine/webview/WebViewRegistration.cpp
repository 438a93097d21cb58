/*
 * Makes WebView creatable by name, inheriting Graphic's registered fields from the same registry.
 */
#include "engine/webview/WebViewRegistration.h"

#include "engine/webview/WebView.h"

namespace ts {

void RegisterWebViewComponents(ComponentRegistry& registry) {
    registry.Register<WebView>("WebView").Inherit<Graphic>(registry);
}

}  // namespace ts
