#pragma once
// SharSuccDialog: today's share task after a share: its progress and a button to share again.
//
// Every time the dialog becomes active it asks the server for the share task (under the loading
// overlay) and shows it: the prompt of the reward per share while shares remain, the done
// prompt and picture once they are used up, and "shares done / allowed" on the button. The
// share button opens the platform's share sheet with the language link of `shareUrl` (the
// task's own address when none was given); when the app has the focus again (on a desktop: at
// once, the copy to the clipboard being the share) the share is reported, `onClick(true)` runs after every
// report and a successful one counts one more share. Cancel and back close it without a callback.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "records/home.h"
#include "ui/BaseDialog.h"

namespace ts {

class Image;
class Text;

class SharSuccDialog : public BaseDialog {
public:
    static constexpr std::string_view kTemplate = "Prefer/Slot/首页弹窗/分享成功/SharingSuccess";
    static constexpr std::string_view kShareTaskCode = "TandleChance_Share";

    Ref<Text> PromptText;
    Ref<Text> butText;
    Ref<Image> icon;
    std::vector<SpritePtr> src;  // [0] shares remain, [1] today's shares done
    std::optional<TandleTaskDataBean> stItem;
    bool ToShow = false;
    std::string shareUrl;
    std::function<void(bool)> onClick;

    static SharSuccDialog* Show(std::string shareUrl, std::function<void(bool)> onClick,
                                std::string_view parentTag);

    void ShareUser();
    void OnCancel();

    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationFocus(bool hasFocus) override;

    TS_COMPONENT(SharSuccDialog, BaseDialog)
    TS_REQUIRED(PromptText, butText, icon)
    TS_FIELDS(src)
    TS_HANDLERS(ShareUser, OnCancel)

private:
    void GetTaskData();
    void ReportShare();
    void ShowTask();
    void ShowProgress();
    void SetIcon(size_t index);
    void ShowOverlay();
    void HideOverlay();

    int overlays_ = 0;  // the loading overlays this dialog's requests hold
};

}  // namespace ts
