#pragma once
// OtherLoginButton: one button of the social sign-in strip under the login and registration
// forms (an icon over the platform's name). CreateOtherLoginBtns fills a strip from the
// platforms the login scene's controller was handed, and shows the strip only when one is open.

#include <functional>
#include <string>
#include <string_view>

#include "engine/graphics/GraphicsRegistration.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"

namespace ts {

class Button;
class LoginSceneHost;

class OtherLoginButton : public Component {
public:
    static constexpr std::string_view kTemplate = "Prefer/Slot/登录注册/第三方登录";

    int type = 0;
    SpritePtr src;
    std::string text;
    Ref<Image> imageView;
    Ref<Text> textView;
    Ref<GameObject> buttonPanel;  // the object that carries the clickable button

    // A new button from the template under `parent` showing `sprite` and `title`; a tap calls
    // `call`. Null when the template cannot be made.
    static Button* CreateButton(SpritePtr sprite, std::string title, GameObject& parent,
                                std::function<void()> call);
    void UpdateInfo(SpritePtr newSrc, std::string newText, int newType);
    int GetLoginType() const { return type; }

    void Start() override;

    TS_COMPONENT(OtherLoginButton, Component)
    TS_REQUIRED(imageView, textView, buttonPanel)
    TS_FIELDS(type, src, text)

private:
    void Show();
};

// Rebuilds the strip `list` from the controller's open platforms (google and facebook get a
// button; another open name is counted without one) and shows `panel` when any is open.
// Nothing happens without the strip's objects.
void CreateOtherLoginBtns(LoginSceneHost* host, GameObject* panel, GameObject* list);

}  // namespace ts
