#pragma once
// The two components that put a picture named by URL into an image, through LoadImageMgr.
//
// LoadImageHelper (sprite images): loads only while it is shown, and a picture that arrives
// after it was hidden or destroyed changes nothing (the load is its routine and ends with it).
// AsyncImageDownload (raw images): always loads; while it is hidden the load runs on the
// manager's host instead, and the picture goes to the raw image if that still exists.
// An empty URL loads `defaultUrl`; a failed load leaves the image as it was.

#include <string>

#include "engine/graphics/Image.h"
#include "engine/graphics/RawImage.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"

namespace ts {

class LoadImageHelper : public Component {
public:
    std::string defaultUrl;  // shown for an empty URL; empty: such a call does nothing

    void LoadImage(Image* rawImage, std::string url);
    // A sprite covering the whole texture, its pivot in the centre.
    static SpritePtr TextureToSprite(TexturePtr tex);

    TS_COMPONENT(LoadImageHelper, Component)
    TS_FIELDS(defaultUrl)
};

class AsyncImageDownload : public Component {
public:
    std::string defaultUrl;

    void LoadImage(RawImage* rawImage, std::string url);

    TS_COMPONENT(AsyncImageDownload, Component)
    TS_FIELDS(defaultUrl)
};

}  // namespace ts
