#pragma once
// TeamRulesDialog: the team rules, a page the server serves, shown in the engine's web view on a
// white page area. The view is fitted to the placeholder once the open animation has ended (and
// again whenever the placeholder's size changes, as on a turn of the screen); back, cancel and
// confirm close it. An empty address opens nothing.

#include <string>
#include <string_view>

#include "engine/math/Vector2.h"
#include "engine/scene/Ref.h"
#include "ui/BaseDialog.h"

namespace ts {

class RectTransform;
class WebView;

class TeamRulesDialog : public BaseDialog {
public:
    static constexpr std::string_view kTemplate = "Prefer/Slot/团队奖励/TeamRulesDialogSlot";

    Ref<RectTransform> webViewArea;  // the placeholder the page fills
    Ref<WebView> webView;            // made by the dialog
    bool result = false;

    // The dialog, or null when `url` is empty (or the dialog cannot be made).
    static TeamRulesDialog* Show(std::string_view url, std::string_view parentTag);

    void OnConfirm();
    void OnCancel();
    void OnOpenAnimationRunEnd() override;
    void LateUpdate() override;

    TS_COMPONENT(TeamRulesDialog, BaseDialog)
    TS_REQUIRED(webViewArea)
    TS_HANDLERS(OnConfirm, OnCancel)

private:
    void Load(const std::string& url);

    Vector2 fittedSize_;
};

}  // namespace ts
