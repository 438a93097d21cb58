/*
 * Gives an Escape press to a sub-page only while that page is active and no dialog is found under
 * the dialog canvas.
 */
#include "home/SubPageKeys.h"

#include "engine/core/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "ui/BaseDialog.h"

namespace ts {

bool BackKeyForSubPage(const Component& page) {
    Engine& engine = page.engine();
    if (!engine.input().GetKeyDown(Key::Escape) || !page.gameObject()->activeInHierarchy()) return false;
    GameObject* dialogs = engine.FindWithTag("DialogCanvas");
    // Without a canvas there is no dialog to compete for the key.
    return !dialogs || !dialogs->GetComponentInChildren<BaseDialog>();
}

}  // namespace ts
