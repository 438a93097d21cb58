#include "ui/AudioHelper.h"

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "ui/ControlUtils.h"

namespace ts {
namespace {

std::shared_ptr<UiSoundOutput>& OutputSlot() {
    static std::shared_ptr<UiSoundOutput> output;
    return output;
}

std::string_view ClipName(std::string_view clip) {
    const size_t slash = clip.rfind('/');
    return slash == std::string_view::npos ? clip : clip.substr(slash + 1);
}

}  // namespace

float RecordingSoundOutput::PlayOneShot(std::string_view clip, float volume) {
    played.push_back({std::string(clip), volume});
    return length;
}

void OneShotSound::Awake() {
    float length = 0.0f;
    if (UiSoundOutput* output = AudioHelper::Output()) length = output->PlayOneShot(clip, volume);
    Destroy(gameObject(), length > 0.0f ? length : 0.0f);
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
        Engine::BuildScope build(*engine);
        object = scene->CreateGameObject("Sound_" + std::string(ClipName(clip)));
        auto* sound = object->AddComponent<OneShotSound>();
        sound->clip = std::string(clip);
        sound->volume = volume;
    }
    return object;
}

void AudioHelper::SetOutput(std::shared_ptr<UiSoundOutput> output) {
    OutputSlot() = std::move(output);
}
UiSoundOutput* AudioHelper::Output() {
    return OutputSlot().get();
}

}  // namespace ts
