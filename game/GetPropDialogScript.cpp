/*
 * Builds a confirmation dialog for one of three props and hands the player's answer to a callback.
 * Each public show operation picks an icon and two text keys and leaves the rest to Show, which
 * creates the dialog and fills it through InitDialogData. A button press stores its answer in
 * result_ and starts the close; InvokeCallback later reads that answer, so result_ has to be set
 * before CloseDialog.
 */
#include "game/GetPropDialogScript.h"

#include "core/LangConst.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "engine/resources/TextureCache.h"
#include "engine/widgets/Button.h"
#include "game/NumberConerSc.h"

namespace ts {

GetPropDialogScript* GetPropDialogScript::ShowGetRevokePropPropDialog(const Decimal& data, Action action,
                                                                      std::string_view parentTag) {
    return Show(data, std::move(action), parentTag, "Image/图标/2022-11-12/撤回道具", "10100", "10101");
}

GetPropDialogScript* GetPropDialogScript::ShowGetMoveOutPropDialog(const Decimal& data, Action action,
                                                                   std::string_view parentTag) {
    return Show(data, std::move(action), parentTag, "Image/图标/2022-11-12/移出道具", "10102", "10103");
}

GetPropDialogScript* GetPropDialogScript::ShowGetUpSetPropDialog(const Decimal& data, Action action,
                                                                 std::string_view parentTag) {
    return Show(data, std::move(action), parentTag, "Image/图标/2022-11-12/洗牌道具", "10104", "10105");
}

GetPropDialogScript* GetPropDialogScript::Show(const Decimal& price, Action action,
                                               std::string_view parentTag, const char* icon,
                                               const char* titleKey, const char* textKey) {
    auto* dialog = Create<GetPropDialogScript>(kTemplate, parentTag);
    // When no dialog could be created the caller gets null, and the action is dropped without
    // being called.
    if (!dialog) return nullptr;
    // The minus sign is joined to the text of key 10219 before formatting, so it stands in front
    // of whatever that text makes of the price.
    dialog->InitDialogData(LangConst::GetValue(titleKey), LangConst::GetValue(textKey),
                           FormatText("-" + LangConst::GetValue("10219"), price.ToString()),
                           TextureCache::Shared().LoadSprite(icon), std::move(action));
    return dialog;
}

void GetPropDialogScript::InitDialogData(const std::string& title, const std::string& content,
                                         const std::string& amount, SpritePtr icon, Action action) {
    PlayOpenSound();
    titleText->SetText(title);
    contentText->SetText(content);
    propAmount->SetText(amount);
    iconView->SetSprite(std::move(icon));
    resultAction = std::move(action);
}

void GetPropDialogScript::ActionBuy() {
    // Once closing has begun the first answer stands; a later press can't overwrite result_ before
    // the callback reads it.
    if (isClosing()) return;
    result_ = true;
    CloseDialog();
}

void GetPropDialogScript::ActionCancel() {
    if (isClosing()) return;
    result_ = false;
    CloseDialog();
}

void GetPropDialogScript::InvokeCallback() {
    if (!resultAction) return;
    Action action = std::move(resultAction);  // once, and safe if it opens another dialog
    action(result_);
}

}  // namespace ts
