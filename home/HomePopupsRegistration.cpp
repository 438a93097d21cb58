/*
 * Makes the home pop-ups known to the component registry in one call. A new pop-up component needs
 * its header above and its name in the list below.
 */
#include "home/HomePopupsRegistration.h"

// The field types of the declarations must be complete here, where they are registered.
#include "engine/graphics/GraphicsRegistration.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/RectTransform.h"
#include "engine/webview/WebView.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/LoopListView.h"
#include "home/HighIncomeDialog.h"
#include "home/NoticeDialog.h"
#include "home/PassGameNoticeDialog.h"
#include "home/PointCtrolSc.h"
#include "home/SharSuccDialog.h"
#include "home/TaskDialog.h"
#include "home/TodaysBonesDialog.h"

namespace ts {

void RegisterHomePopups(ComponentRegistry& registry) {
    // PassGameNoticeItemSc is a type of its own in the list, though no header here carries its
    // name; it comes in through another include.
    RegisterComponents<PointCtrolSc, NoticeDialog, TodaysBonesDialog, TaskDialog, SharSuccDialog,
                       HighIncomeDialog, PassGameNoticeDialog, PassGameNoticeItemSc>(registry);
}

}  // namespace ts
