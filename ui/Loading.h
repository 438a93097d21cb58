#pragma once
// Loading: the full-screen wait overlay ("Prefer/Base/LoadingDialogSlot"). There is at most one:
// Show reuses the live overlay (moving it under the host asked for) or makes it; one Hide
// removes it, however many Shows came before. Pages show it before a server request and hide it
// on every completion path; Hide without an overlay does nothing.

#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"

namespace ts {

class ComponentRegistry;

class Loading : public Component {
public:
    static constexpr std::string_view kTemplate = "Prefer/Base/LoadingDialogSlot";

    Ref<GameObject> spinner;  // turned while the overlay shows (may be absent)
    float spinDegreesPerSecond = -300.0f;

    static Loading* Show(std::string_view parentTag);
    static Loading* ShowOnDialog(std::string_view parentTag) { return Show(parentTag); }
    static void Hide();
    // The overlay on screen, or null.
    static Loading* Current();

    void Update() override;

    TS_COMPONENT(Loading, Component)
    TS_REQUIRED(spinner)
    TS_FIELDS(spinDegreesPerSecond)

private:
    static Ref<Loading> loading;
};

}  // namespace ts
