#pragma once
// InvitWPDialog: the invite-with-prize dialog. Type 0 invites friends, type 1 shares the game;
// both show today's task from the server (the reward per invite or share, today's progress) and
// a share button that shares the language link of `shareUrl` (the task's own address when none
// was given).
//
// A phone's share sheet takes the player out of the game: when the game has the focus again a
// share of type 1 is reported to the server ("/api/v1/tandleuserregistergiverecord/ActivityCallback")
// and the dialog closes, leaving the loading overlay up for the dialog that follows (losing the
// focus to the sheet does nothing); type 0 closes at the first change of focus.
// On a desktop the text goes to the clipboard with a toast, and that copy is the share: it is
// reported (type 1) or closes the dialog (type 0) at once. A failed report leaves the dialog open.
// After the close animation `onClick(shared, type)` runs. Type 0 also offers a way to the
// invitation rewards page (the FriendsPageOpener service).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "records/home.h"
#include "ui/BaseDialog.h"

namespace ts {

class Image;
class Text;

class InvitWPDialog : public BaseDialog {
public:
    static constexpr std::string_view kTemplate = "Prefer/Slot/首页弹窗/邀请有奖/InvitationWithPrize";
    static constexpr int kInvite = 0;
    static constexpr int kShare = 1;

    Ref<Image> ShowImage;
    Ref<Text> TitleText;
    Ref<Text> PromptText;
    Ref<Text> butText;
    Ref<GameObject> friendsButton;        // the way to the invitation rewards page (type 0; may be absent)
    std::vector<SpritePtr> moneySprites;  // by dialog type
    std::optional<TandleTaskDataBean> stItem;
    int DialogType = kInvite;
    bool ToShow = false;
    std::string shareUrl;
    std::function<void(bool shared, int type)> onClick;

    // Shows the dialog of `Type` (0 or 1) under the host tagged `parentTag`.
    static InvitWPDialog* Show(int Type, std::string shareUrl, std::function<void(bool, int)> onClick,
                               std::string_view parentTag);

    void ShareUser();
    void OnCancel() { CloseDialog(); }
    void OnConfirm() { CloseDialog(); }
    void OpenFriendsPage();

    void OnDisable() override;
    void OnApplicationFocus(bool hasFocus) override;

    TS_COMPONENT(InvitWPDialog, BaseDialog)
    TS_REQUIRED(ShowImage, TitleText, PromptText, butText)
    TS_FIELDS(friendsButton, moneySprites)
    TS_HANDLERS(ShareUser, OnCancel, OnConfirm, OpenFriendsPage)

protected:
    void InvokeCallback() override;

private:
    void Fill();
    void GetTaskData();
    void ShowTask();
    void ShareDone();
    void ReportShare();
    void ShowOverlay();
    void HideOverlay();

    int overlays_ = 0;           // the loading overlays this dialog's requests hold
    bool shareHandled_ = false;  // the share's outcome is being reported or closed on
};

}  // namespace ts
