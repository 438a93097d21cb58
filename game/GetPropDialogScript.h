#pragma once
// GetPropDialogScript: the confirmation dialog of a prop use ("Prefer/Slot/闯关界面/GetPropPanel").
//
// The show operations create the dialog under the host found by its tag, fill it for the prop
// and open it. The answer goes to `resultAction` at the press (true for buy, false for cancel);
// the dialog then plays its close animation and removes itself at its end.

#include <functional>
#include <string>
#include <string_view>

#include "core/Decimal.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"

namespace ts {

class CanvasGroup;
class Image;
class PressTarget;
class RectTransform;
class Text;

class GetPropDialogScript final : public Component {
public:
    static constexpr const char* kTemplate = "Prefer/Slot/闯关界面/GetPropPanel";

    Text* titleText = nullptr;
    Text* propAmount = nullptr;
    Text* contentText = nullptr;
    Image* iconView = nullptr;
    std::function<void(bool)> resultAction;
    // The template's pieces the animations and buttons use.
    RectTransform* panel = nullptr;
    CanvasGroup* group = nullptr;
    PressTarget* buyButton = nullptr;
    PressTarget* cancelButton = nullptr;

    using Action = std::function<void(bool)>;
    static GetPropDialogScript* ShowGetRevokePropPropDialog(const Decimal& data, Action action,
                                                            std::string_view parentTag);
    static GetPropDialogScript* ShowGetMoveOutPropDialog(const Decimal& data, Action action,
                                                         std::string_view parentTag);
    static GetPropDialogScript* ShowGetUpSetPropDialog(const Decimal& data, Action action,
                                                       std::string_view parentTag);

    // Null when there is no host with that tag.
    static GetPropDialogScript* CreateDialog(std::string_view parentTag);
    void InitDialogData(const std::string& title, const std::string& content, const std::string& amount,
                        SpritePtr icon, Action action);

    void Awake() override;
    void OnEnable() override;
    void ActionBuy();
    void ActionCancel();
    void CloseDialog();
    void Dissmiss();
    void OnOpenAnimationRunEnd() {}
    void OnCloseAnimationRunEnd() { Dissmiss(); }

    bool isClosing() const { return closing_; }

    TS_COMPONENT(GetPropDialogScript, Component)
    TS_REQUIRED(titleText, propAmount, contentText, iconView, panel, group, buyButton, cancelButton)
    TS_HANDLERS(ActionBuy, ActionCancel, OnOpenAnimationRunEnd, OnCloseAnimationRunEnd)

private:
    static GetPropDialogScript* Show(const Decimal& price, Action action, std::string_view parentTag,
                                     const char* icon, const char* titleKey, const char* textKey);
    bool closing_ = false;
};

}  // namespace ts
