/*
 * Registers the kit's component types in one registry: the listed classes directly, the dropdown
 * and form parts through their own functions. The overload without a registry forwards to the
 * other one, so both register the same set.
 */
#include "ui/UiKit.h"

#include "core/IconHandler.h"
#include "core/LangHandler.h"
#include "engine/graphics/Text.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/widgets/Button.h"
#include "ui/BaseDialog.h"
#include "ui/CopyManager.h"
#include "ui/DropdownEx.h"
#include "ui/FormWidgets.h"
#include "ui/HorizontalScrollTextView.h"
#include "ui/LoadImageHelper.h"
#include "ui/LoadMoreListView.h"
#include "ui/LoadMoreSlot.h"
#include "ui/Loading.h"
#include "ui/PortraitColumn.h"
#include "ui/QrCode.h"
#include "ui/ScaleEffects.h"
#include "ui/SingleTextDialog.h"
#include "ui/TextDialog.h"
#include "ui/Toast.h"
#include "ui/VerticalScrollTextView.h"

namespace ts {

void RegisterUiKit(ComponentRegistry& registry) {
    // A new kit component has to join this list, or one of the two helpers below, before a
    // template that names it is instantiated.
    RegisterComponents<BaseDialog, TextDialog, SingleTextDialog, Toast, Loading, UIBtnScaleEffect,
                       IconScaleEffect, LangHandler, IconHandler, VerticalScrollTextView,
                       HorizontalScrollTextView, LoadImageHelper, AsyncImageDownload, LoadMoreSlot,
                       LoadMoreListView, PortraitColumn, CopyManager, QrCode>(registry);
    RegisterDropdownParts(registry);
    RegisterFormWidgets(registry);
}

void RegisterUiKit() {
    RegisterUiKit(ComponentRegistry::Global());
}

}  // namespace ts
