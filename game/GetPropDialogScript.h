#pragma once
// GetPropDialogScript: the confirmation dialog of a prop use ("Prefer/Slot/闯关界面/GetPropPanel"),
// a BaseDialog (see there for the life cycle).
//
// The show operations create the dialog under the host found by its tag and fill it for the
// prop. Buy answers true, cancel and the back key false; the answer reaches `resultAction` after
// the close animation, once.

#include <functional>
#include <string>
#include <string_view>

#include "core/Decimal.h"
#include "engine/render/Sprite.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "ui/BaseDialog.h"

namespace ts {

class Button;
class Image;
class Text;

class GetPropDialogScript final : public BaseDialog {
public:
    static constexpr const char* kTemplate = "Prefer/Slot/闯关界面/GetPropPanel";

    Ref<Text> titleText;
    Ref<Text> propAmount;
    Ref<Text> contentText;
    Ref<Image> iconView;
    Ref<Button> buyButton;     // ActionBuy()
    Ref<Button> cancelButton;  // ActionCancel()

    using Action = std::function<void(bool)>;
    static GetPropDialogScript* ShowGetRevokePropPropDialog(const Decimal& data, Action action,
                                                            std::string_view parentTag);
    static GetPropDialogScript* ShowGetMoveOutPropDialog(const Decimal& data, Action action,
                                                         std::string_view parentTag);
    static GetPropDialogScript* ShowGetUpSetPropDialog(const Decimal& data, Action action,
                                                       std::string_view parentTag);

    void InitDialogData(const std::string& title, const std::string& content, const std::string& amount,
                        SpritePtr icon, Action action);

    void ActionBuy();
    void ActionCancel();

    TS_COMPONENT(GetPropDialogScript, BaseDialog)
    TS_REQUIRED(titleText, propAmount, contentText, iconView, buyButton, cancelButton)
    TS_HANDLERS(ActionBuy, ActionCancel)

protected:
    void InvokeCallback() override;

private:
    static GetPropDialogScript* Show(const Decimal& price, Action action, std::string_view parentTag,
                                     const char* icon, const char* titleKey, const char* textKey);
    Action resultAction;
    bool result_ = false;
};

}  // namespace ts
