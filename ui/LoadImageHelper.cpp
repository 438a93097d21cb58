/*
 * Turns a URL into a picture on an image by starting the manager's load routine with a callback
 * that fills the target. The callbacks hold Refs, not pointers, since the target can be destroyed
 * while the load is under way.
 */
#include "ui/LoadImageHelper.h"

#include <utility>

#include "ui/LoadImageMgr.h"

namespace ts {

void LoadImageHelper::LoadImage(Image* rawImage, std::string url) {
    if (url.empty()) url = defaultUrl;
    if (url.empty() || !rawImage || !isActiveAndEnabled()) return;
    Ref<LoadImageHelper> self = this;
    Ref<Image> target = rawImage;
    StartCoroutine(LoadImageMgr::instance(engine()).LoadImage(std::move(url), [self, target](TexturePtr tex) {
        LoadImageHelper* helper = self.Get();
        Image* image = target.Get();
        // Checked again on arrival: what held when the load began may have changed since.
        if (!helper || !image || !helper->isActiveAndEnabled()) return;
        image->SetSprite(TextureToSprite(std::move(tex)));
    }));
}

SpritePtr LoadImageHelper::TextureToSprite(TexturePtr tex) {
    return Sprite::FromTexture(std::move(tex));
}

void AsyncImageDownload::LoadImage(RawImage* rawImage, std::string url) {
    if (url.empty()) url = defaultUrl;
    if (url.empty() || !rawImage) return;
    Ref<RawImage> target = rawImage;
    LoadImageMgr& mgr = LoadImageMgr::instance(engine());
    Routine load = mgr.LoadImage(std::move(url), [target](TexturePtr tex) {
        if (RawImage* image = target.Get()) image->SetTexture(std::move(tex));
    });
    // The manager's host stands in because the load must go on without this component being
    // active.
    if (isActiveAndEnabled())
        StartCoroutine(std::move(load));
    else
        mgr.StartCoroutine(std::move(load));
}

}  // namespace ts
