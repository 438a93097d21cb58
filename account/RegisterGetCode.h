#pragma once
// RegisterGetCode: the picture code of the registration form. Each time it is shown it fetches a
// fresh picture from the server (one at a time); a tap on the picture, or a failed registration,
// clears it and fetches the next. The server keeps the code for this device only, and every
// registration attempt uses it up.

#include "engine/graphics/Image.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "net/HttpRestful.h"

namespace ts {

class RegisterGetCode : public Component {
public:
    Ref<Image> imageCode;

    void GetNewImageCode();
    void RefreshCodeImg();
    bool loading() const { return static_cast<bool>(GetTask); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    TS_COMPONENT(RegisterGetCode, Component)
    TS_REQUIRED(imageCode)
    TS_HANDLERS(RefreshCodeImg)

private:
    PostHandle GetTask;
};

}  // namespace ts
