/*
 * Keeps the wait overlay behind the static `loading` reference. Show finds or instantiates it,
 * places it under the host, activates it and records it; Update turns its spinner, and Hide
 * destroys it.
 */
#include "ui/Loading.h"

#include "engine/core/Engine.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "ui/BaseDialog.h"
#include "ui/PopupTemplates.h"

namespace ts {

Ref<Loading> Loading::loading;

Loading* Loading::Current() {
    Loading* current = loading.Get();
    // An overlay hidden this frame is still in the tree until the frame ends; it is gone already.
    return current && !current->gameObject()->isDestroying() ? current : nullptr;
}

Loading* Loading::Show(std::string_view parentTag) {
    GameObject* host = BaseDialog::FindHost(parentTag);
    if (!host) return nullptr;
    // Null after a Hide in the same frame, so a new tree is made instead of reusing one about to
    // be destroyed.
    Loading* overlay = Current();
    GameObject* root = overlay ? overlay->gameObject() : PopupTemplates::Instantiate(kTemplate, *host);
    if (!root) return nullptr;
    if (root->parent() != host)
        root->SetParent(host, KeepWorld::No);
    else
        root->SetAsLastSibling();  // above whatever was shown since
    // Reset on both paths, because a reused overlay may come from another host.
    root->transform()->SetLocalScale(1.0f);
    root->transform()->SetLocalPosition({0, 0});
    root->SetActive(true);
    overlay = root->GetComponent<Loading>();
    // Hide reaches just the overlay recorded in `loading`, so a root without this component is
    // destroyed here.
    if (!overlay) {
        Destroy(root);
        return nullptr;
    }
    loading = overlay;
    return overlay;
}

void Loading::Hide() {
    if (Loading* overlay = Current()) Destroy(overlay->gameObject());
    loading.Reset();
}

void Loading::Update() {
    if (GameObject* s = spinner.Get()) {
        RectTransform* rt = s->transform();
        rt->SetLocalRotation(rt->localRotation() + spinDegreesPerSecond * engine().time().deltaTime());
    }
}

}  // namespace ts
