/*
 * Plays a sound by creating a short-lived object: Playing builds it, its Awake starts the clip,
 * and ClipLength decides when it is destroyed.
 */
#include "ui/AudioHelper.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/core/Engine.h"
#include "engine/resources/AssetManifest.h"
#include "engine/scene/GameObject.h"
#include "ui/ControlUtils.h"
#include "ui/UiSprites.h"

namespace ts {
namespace {

std::string_view ClipName(std::string_view clip) {
    // "Sound/ui/dialog_open" gives "dialog_open"; a path without a slash is returned whole.
    const size_t slash = clip.rfind('/');
    return slash == std::string_view::npos ? clip : clip.substr(slash + 1);
}

}  // namespace

void OneShotSound::Awake() {
    AudioPlayer::Shared().PlayOneShot(clip, volume);
    Destroy(gameObject(), AudioHelper::ClipLength(clip));
}

GameObject* AudioHelper::Playing(std::string_view clip, float volume, bool checkEnable) {
    if (clip.empty()) return nullptr;
    if (checkEnable && !ControlUtils::IsUiMusicEnable()) return nullptr;
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    Scene* scene = engine->activeScene();
    if (!scene) scene = &engine->persistentScene();
    GameObject* object = nullptr;
    {
        // Awake reads clip and volume, so both are filled in while the build scope is still open.
        Engine::BuildScope build(*engine);
        object = scene->CreateGameObject("Sound_" + std::string(ClipName(clip)));
        auto* sound = object->AddComponent<OneShotSound>();
        sound->clip = std::string(clip);
        sound->volume = volume;
    }
    return object;
}

float AudioHelper::ClipLength(std::string_view clip) {
    const AssetEntry* entry = UiSprites::Manifest().Find(clip);
    if (!entry || entry->kind != AssetEntry::Kind::Sound || entry->width <= 0) return 0.0f;
    // For a sound entry, height over width is the length in seconds: 22050 over 44100 gives 0.5.
    // The check above keeps out a zero divisor.
    return static_cast<float>(entry->height) / static_cast<float>(entry->width);
}

}  // namespace ts
