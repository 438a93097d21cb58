/*
 * Keeps an image in step with the current language. Awake subscribes to the icon notice, Start
 * loads the first picture, and both paths, like a name change, end in Refresh.
 */
#include "core/IconHandler.h"

#include <exception>

#include "core/GameManagerle.h"
#include "core/LangConst.h"
#include "core/UserUtils.h"
#include "engine/Log.h"
#include "engine/graphics/Image.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/GameObject.h"

namespace ts {

void IconHandler::Awake() {
    // Passing this as owner ties the subscription to the component, since the lambda captures it.
    listener_ =
        GameManagerle::onIconChanged.AddListener([this](const std::string& lang) { Refresh(lang); }, this);
}

void IconHandler::Start() {
    Refresh(UserUtils::GetLanguageSetting());
}

void IconHandler::OnDestroy() {
    if (listener_) GameManagerle::onIconChanged.RemoveListener(listener_);
    // Zero means no subscription, so a second call removes nothing.
    listener_ = 0;
}

void IconHandler::UpdateIconName(std::string newName) {
    IconName = std::move(newName);
    Refresh(UserUtils::GetLanguageSetting());
}

void IconHandler::Refresh(const std::string& langName) {
    auto* image = GetComponent<Image>();
    if (!image) return;
    SpritePtr sprite;
    try {
        sprite = TextureCache::Shared().LoadSprite(LangConst::IconPath(langName, FolderName, IconName));
    } catch (const std::exception& e) {
        // The sprite stays null after a failure, so the previous language's picture is cleared
        // below.
        Log::Error(e.what());
    }
    // Without a sprite an image draws a plain rectangle, so an empty picture is hidden instead.
    image->SetSprite(sprite);
    image->SetEnabled(sprite != nullptr);
}

}  // namespace ts
