#include "ui/UiKit.h"

#include "core/IconHandler.h"
#include "core/LangHandler.h"
#include "engine/scene/ComponentRegistry.h"
#include "ui/BaseDialog.h"
#include "ui/Loading.h"
#include "ui/ScaleEffects.h"
#include "ui/SingleTextDialog.h"
#include "ui/TextDialog.h"
#include "ui/Toast.h"

namespace ts {

void RegisterUiKit(ComponentRegistry& registry) {
    BaseDialog::Register(registry);
    TextDialog::Register(registry);
    SingleTextDialog::Register(registry);
    Toast::Register(registry);
    Loading::Register(registry);
    UIBtnScaleEffect::Register(registry);
    IconScaleEffect::Register(registry);
    registry.Register<LangHandler>("LangHandler").Field("LangKey", &LangHandler::LangKey);
    registry.Register<IconHandler>("IconHandler")
        .Field("IconName", &IconHandler::IconName)
        .Field("FolderName", &IconHandler::FolderName);
}

void RegisterUiKit() {
    RegisterUiKit(ComponentRegistry::Global());
}

}  // namespace ts
